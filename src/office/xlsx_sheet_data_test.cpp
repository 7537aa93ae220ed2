// A worksheet's cells read a piece at a time must read as the whole tree
// reads them: every value, formula, style, hidden row and height, whatever
// markup stands where a piece is cut, and at the same work budget.
#include "office/xlsx_sheet_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "office/reader.h"
#include "office/testing/zip_builder.h"

namespace pingfen::office {
namespace {

using testing::Ooxml;

// Whole markup-compatibility words in a comment send a part to the tree
// (it is read as before the pieces were).
constexpr const char* kAsTree = "<!-- AlternateContent -->";

std::string Workbook(const std::string& sheet_data, const std::string& before = "",
                     const std::string& prefix = "") {
  const std::string worksheet =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<" + prefix +
      "worksheet xmlns" + (prefix.empty() ? "" : ":x") +
      "=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + before + "<" + prefix +
      "cols><" + prefix + "col min=\"2\" max=\"3\" width=\"20\" hidden=\"1\"/></" + prefix +
      "cols>" + sheet_data + "<" + prefix + "mergeCells><" + prefix +
      "mergeCell ref=\"A1:C1\"/></" + prefix + "mergeCells></" + prefix + "worksheet>";
  return Ooxml("xl/workbook.xml",
               "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
               "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
               "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>",
               {{"worksheet", "xl/worksheets/sheet1.xml", worksheet}});
}

// Rows enough for several pieces, each of them something the reader could
// get wrong across a cut: rows and cells without references, inline
// strings with phonetic runs, a shared formula whose first cell is in the
// first piece, hidden rows, heights, outline levels, styles.
std::string Rows(int count, const std::string& prefix = "", const std::string& extra = "") {
  const std::string p = prefix;
  std::string rows;
  for (int r = 1; r <= count; ++r) {
    const std::string n = std::to_string(r);
    std::string attributes = r % 7 == 0 ? "" : " r=\"" + n + "\"";
    if (r % 11 == 0) attributes += " hidden=\"1\"";
    if (r % 13 == 0) attributes += " customHeight=\"1\" ht=\"" + std::to_string(10 + r % 5) + "\"";
    if (r % 17 == 0) attributes += " outlineLevel=\"1\"";
    rows += "<" + p + "row" + attributes + ">";
    rows += "<" + p + "c r=\"A" + n + "\" t=\"inlineStr\"><" + p + "is><" + p + "t>项目" + n +
            "</" + p + "t><" + p + "rPh><" + p + "t>xiang</" + p + "t></" + p + "rPh></" + p +
            "is></" + p + "c>";
    rows += "<" + p + "c s=\"1\"><" + p + "v>" + n + "</" + p + "v></" + p + "c>";  // no r
    rows += "<" + p + "c r=\"C" + n + "\"><" + p + "f t=\"shared\" si=\"0\"" +
            (r == 1 ? " ref=\"C1:C9999\">A1&amp;B1" : ">") + "</" + p + "f><" + p + "v>x</" + p +
            "v></" + p + "c>";
    rows += extra + "</" + p + "row>";
  }
  return rows;
}

std::string SheetData(const std::string& rows, const std::string& prefix = "") {
  return "<" + prefix + "sheetData>" + rows + "</" + prefix + "sheetData>";
}

void ExpectSameSheets(const Sheet& a, const Sheet& b) {
  ASSERT_EQ(a.cells.size(), b.cells.size());
  auto left = a.cells.InOrder().begin();
  for (const auto& [place, cell] : b.cells.InOrder()) {
    SCOPED_TRACE(std::to_string(place.first) + "," + std::to_string(place.second));
    EXPECT_EQ(left->first, place);
    EXPECT_EQ(left->second.text, cell.text);
    EXPECT_EQ(left->second.number, cell.number);
    EXPECT_EQ(left->second.formula, cell.formula);
    EXPECT_EQ(left->second.format, cell.format);
    EXPECT_EQ(left->second.style, cell.style);
    ++left;
  }
  EXPECT_EQ(a.hidden_rows, b.hidden_rows);
  EXPECT_EQ(a.hidden_columns, b.hidden_columns);
  EXPECT_EQ(a.grouped_rows, b.grouped_rows);
  ASSERT_EQ(a.row_heights.size(), b.row_heights.size());
  for (std::size_t i = 0; i < a.row_heights.size(); ++i) {
    EXPECT_EQ(a.row_heights[i].first, b.row_heights[i].first);
    EXPECT_EQ(a.row_heights[i].points, b.row_heights[i].points);
  }
  EXPECT_EQ(a.merged, b.merged);
  EXPECT_EQ(a.column_widths, b.column_widths);
}

LoadedDocument Load(const std::string& bytes, std::uint64_t work = Limits().max_work_bytes) {
  Limits limits;
  limits.max_work_bytes = work;
  return LoadDocumentBytes(bytes, limits);
}

TEST(SheetDataPiecesTest, CutsAfterRowsAndTilesTheContent) {
  const std::string part =
      "<?xml version=\"1.0\"?><worksheet><!-- <sheetData> -->"
      "<sheetPr a=\"<>\"/><sheetData>" +
      Rows(300) + "</sheetData ><pageMargins/></worksheet>";
  const auto pieces = FindSheetDataPieces(part);
  ASSERT_TRUE(pieces);
  EXPECT_EQ(part.substr(pieces->begin - 11, 11), "<sheetData>");
  EXPECT_EQ(part.substr(pieces->end, 13), "</sheetData >");
  EXPECT_EQ(pieces->depth, 2);
  std::vector<std::size_t> ends;
  for (std::size_t start = pieces->begin; start < pieces->end; start = ends.back()) {
    ends.push_back(PieceEnd(part, *pieces, start, 4096));
    ASSERT_GT(ends.back(), start);
  }
  ASSERT_GT(ends.size(), 3u);
  EXPECT_EQ(ends.back(), pieces->end);
  for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
    EXPECT_EQ(part.substr(ends[i] - 6, 6), "</row>");
  }
}

TEST(SheetDataPiecesTest, LeavesToTheTreeWhatItCannotCut) {
  const std::string rows = Rows(3);
  const std::string cases[] = {
      "<worksheet><sheetData/></worksheet>",
      "<worksheet><sheetData></sheetData></worksheet>",
      "<!DOCTYPE worksheet [<!ENTITY a \"b\">]><worksheet><sheetData>" + rows +
          "</sheetData></worksheet>",
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><worksheet><sheetData>" + rows +
          "</sheetData></worksheet>",
      std::string("\xFF\xFE<\0w\0", 6),
      "<worksheet><sheetData>" + rows,                                              // never ends
      "<worksheet><other><sheetData>" + rows + "</sheetData></other></worksheet>",  // not a child
  };
  for (const std::string& part : cases) {
    EXPECT_FALSE(FindSheetDataPieces(part)) << part;
  }
}

TEST(SheetDataPiecesTest, ReadsAsTheWholeTreeReads) {
  struct Case {
    const char* what;
    std::string rows, before, prefix;
  };
  const Case cases[] = {
      {"plain rows", Rows(2000), "", ""},
      {"prefixed names", Rows(2000, "x:"), "", "x:"},
      // Row end tags inside markup where a cut could fall: the pieces that
      // do not parse send the part to the tree.
      {"end tags in comments", Rows(2000, "", "<!-- </row> -->"), "", ""},
      {"end tags in CDATA",
       Rows(2000, "", "<c r=\"D1\" t=\"inlineStr\"><is><t><![CDATA[a</row>b]]></t></is></c>"), "",
       ""},
      {"a sheetData end in a comment", Rows(2000, "", "<!-- </sheetData> -->"), "", ""},
      {"a second sheetData",
       Rows(2000) + "</sheetData><sheetData><row r=\"1\"><c r=\"A1\"><v>9</v></c></row>", "", ""},
      {"a row within a row", Rows(1000) + "<row r=\"5000\"><row/></row>" + Rows(1000), "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LoadedDocument pieces = Load(Workbook(SheetData(c.rows, c.prefix), c.before, c.prefix));
    const LoadedDocument tree =
        Load(Workbook(SheetData(c.rows, c.prefix), c.before + kAsTree, c.prefix));
    ASSERT_EQ(pieces.problem, tree.problem);
    if (tree.problem != Problem::kNone) continue;
    ASSERT_EQ(pieces.workbook.sheets.size(), 1u);
    ExpectSameSheets(pieces.workbook.sheets[0], tree.workbook.sheets[0]);
  }
  // What the reader makes of the rows, once: a row without r follows the
  // one before, a cell without r the one left of it, the shared formula
  // moves down, the phonetic run is no text.
  const LoadedDocument read = Load(Workbook(SheetData(Rows(2000))));
  ASSERT_EQ(read.problem, Problem::kNone);
  const Sheet& sheet = read.workbook.sheets[0];
  ASSERT_TRUE(sheet.cells.Find(6, 1));
  EXPECT_EQ(sheet.cells.Find(6, 1)->text, "7");
  EXPECT_EQ(sheet.cells.Find(1999, 0)->text, "项目2000");
  EXPECT_EQ(sheet.cells.Find(1999, 1)->style, 1);
  EXPECT_EQ(sheet.cells.Find(1999, 2)->formula, "=A2000&B2000");
  EXPECT_EQ(sheet.hidden_rows.size(), 2000u / 11);
  EXPECT_EQ(sheet.grouped_rows, 2000 / 17);
  EXPECT_EQ(sheet.row_heights.size(), 2000u / 13);
  const LoadedDocument cdata =
      Load(Workbook(SheetData(Rows(2000, "",
                                   "<c r=\"D1\" t=\"inlineStr\"><is><t><![CDATA[a</row>b]]>"
                                   "</t></is></c>"))));
  ASSERT_EQ(cdata.problem, Problem::kNone);
  EXPECT_EQ(cdata.workbook.sheets[0].cells.Find(0, 3)->text, "a</row>b");
}

// A broken row is refused whichever way the part is read.
TEST(SheetDataPiecesTest, RefusesWhatTheTreeRefuses) {
  const std::string rows = Rows(1000);
  const std::string cases[] = {
      rows + "<row><c></row>" + rows,
      rows + "<row r=\"1\"><c r=\"A1\" t=\"x></c></row>" + rows,
      rows + "</row>" + rows,
  };
  for (const std::string& bad : cases) {
    EXPECT_EQ(Load(Workbook(SheetData(bad))).problem, Problem::kBadXml);
  }
  std::string deep;
  for (int i = 0; i < 300; ++i) deep += "<is>";
  EXPECT_EQ(Load(Workbook(SheetData(rows + "<row><c>" + deep + "</c></row>"))).problem,
            Problem::kBadXml);
  std::string nested = "<row><c t=\"inlineStr\">" + deep;
  for (int i = 0; i < 300; ++i) nested += "</is>";
  EXPECT_EQ(Load(Workbook(SheetData(rows + nested + "</c></row>" + rows))).problem,
            Problem::kTooDeep);
}

// The least work budget a hostile sheet of empty cells is read under is the
// one the whole tree needed: the comment that sends a part to the tree
// costs its bytes and one node more, nothing else differs.
TEST(SheetDataPiecesTest, SpendsTheWorkTheTreeSpent) {
  std::string rows;
  for (int r = 1; r <= 300; ++r) {
    rows += "<row>";
    for (int c = 0; c < 50; ++c) rows += "<c/>";
    rows += "</row>";
  }
  auto least = [](const std::string& bytes) {
    std::uint64_t low = 0, high = 64 << 20;  // refused at low, read at high
    while (high - low > 1) {
      const std::uint64_t middle = (low + high) / 2;
      (Load(bytes, middle).problem == Problem::kNone ? high : low) = middle;
    }
    EXPECT_EQ(Load(bytes, low).problem, Problem::kTooLarge);
    return high;
  };
  const std::uint64_t pieces = least(Workbook(SheetData(rows)));
  const std::uint64_t tree = least(Workbook(SheetData(rows), kAsTree));
  EXPECT_EQ(tree - pieces, std::string(kAsTree).size() + 64);
}

}  // namespace
}  // namespace pingfen::office
