// Row heights and hidden rows and columns as Excel and LibreOffice keep
// them: row 2 is 30 pt high, row 3 and column C are hidden (in the ODF
// sheet, rows 5 to 7 too, one repeated row).
#include <gtest/gtest.h>

#include <variant>

#include "office/derive.h"
#include "office/testing/suite_cases.h"
#include "office/testing/zip_builder.h"

namespace pingfen::office {
namespace {

using testing::Case;

constexpr const char* kSheetNamespaces =
    " xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// The .xlsx form of the sheet. Rows 5 to 7 are three separate empty row elements, so their hiding
// has to be kept even though they hold no cells. Row 4 is left out altogether, and row 8 is past
// the last one written.
std::string Xlsx() {
  return testing::Ooxml(
      "xl/workbook.xml",
      std::string("<workbook") + kSheetNamespaces +
          "><sheets><sheet name=\"表\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>",
      {{"worksheet", "xl/worksheets/sheet1.xml",
        std::string("<worksheet") + kSheetNamespaces +
            "><sheetFormatPr defaultRowHeight=\"15\"/><cols><col min=\"3\" max=\"3\" width=\"9\" "
            "hidden=\"1\"/></cols><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
            "<row r=\"2\" ht=\"30\" customHeight=\"1\"><c r=\"A2\"><v>2</v></c></row>"
            "<row r=\"3\" hidden=\"1\"><c r=\"A3\"><v>3</v></c></row>"
            "<row r=\"5\" hidden=\"1\"/><row r=\"6\" hidden=\"1\"/><row r=\"7\" hidden=\"1\"/>"
            "</sheetData></worksheet>"}});
}

// The .ods form, where position alone gives the numbers. Two repeated columns come first, so the
// collapsed one is the third, C. Four single rows come before the repeated one, so its three
// repeats are rows 5, 6 and 7. Row 2 gets its 30pt through the style ro2, which also turns the
// optimal height off.
std::string Ods() {
  return testing::Ods(
      "<table:table table:name=\"表\"><table:table-column table:number-columns-repeated=\"2\"/>"
      "<table:table-column table:visibility=\"collapse\"/>"
      "<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"1\"/>"
      "</table:table-row><table:table-row table:style-name=\"ro2\"><table:table-cell "
      "office:value-type=\"float\" office:value=\"2\"/></table:table-row>"
      "<table:table-row table:visibility=\"collapse\"><table:table-cell office:value-type=\"float\""
      " office:value=\"3\"/></table:table-row><table:table-row><table:table-cell/></"
      "table:table-row>"
      "<table:table-row table:visibility=\"collapse\" table:number-rows-repeated=\"3\">"
      "<table:table-cell/></table:table-row></table:table>",
      "<style:style style:name=\"ro2\" style:family=\"table-row\"><style:table-row-properties "
      "style:row-height=\"30pt\" style:use-optimal-row-height=\"false\"/></style:style>");
}

// Each case pairs a check line with the verdict expected for it. Row 6 lies in the middle of the
// ODF repeat, so it shows that a repeat is spread over its rows, and row 8 shows that it stops in
// time. A check with "not" in front fails with the wording of the opposite demand, the same as
// "hidden no" gives.
const std::initializer_list<Case> kCases = {
    {"row 2 height 30", ""},
    {"row 表!2 height 30", ""},
    {"row 1 height 30", "第1行的行高不是30磅"},
    {"row 2 height 20", "第2行的行高不是20磅"},
    {"row 3 hidden", ""},
    {"row 6 hidden", ""},
    {"row 2 hidden", "第2行没有隐藏"},
    {"row 2 hidden no", ""},
    {"row 3 hidden no", "第3行不应隐藏"},
    {"row 8 hidden", "第8行没有隐藏"},
    {"column C hidden", ""},
    {"column B hidden", "B列没有隐藏"},
    {"column 表!C hidden", ""},
    {"column C hidden no", "C列不应隐藏"},
    {"row 其他!2 height 30", "工作簿中没有工作表“其他”"},
    {"not row 3 hidden", "第3行不应隐藏"},
    {"not column C hidden", "C列不应隐藏"},
    {"not row 2 height 30", "第2行的行高不应是30磅"},
};

// One list serves both formats, so a verdict that differs between the two readers fails here.
TEST(RowsTest, ExcelAndOdfAlike) {
  testing::ExpectVerdicts("a.xlsx", Xlsx(), kCases);
  testing::ExpectVerdicts("a.ods", Ods(), kCases);
}

// --derive against the same sheet without the heights and hiding.
TEST(RowsTest, DeriveNamesHeightsAndHiding) {
  // Holds the same values in A1:A3 as Xlsx(), so only the heights and the hiding are left to
  // derive.
  const std::string plain = testing::Ooxml(
      "xl/workbook.xml",
      std::string("<workbook") + kSheetNamespaces +
          "><sheets><sheet name=\"表\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>",
      {{"worksheet", "xl/worksheets/sheet1.xml",
        std::string("<worksheet") + kSheetNamespaces +
            "><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\"><c "
            "r=\"A2\"><v>2</v></c></row><row r=\"3\"><c r=\"A3\"><v>3</v></c></row>"
            "</sheetData></worksheet>"}});
  // The plain workbook comes first as the original, the changed one second as the answer.
  auto derived = DeriveCheckList(LoadDocumentBytes(plain, Limits{}), "o",
                                 LoadDocumentBytes(Xlsx(), Limits{}), "a", "a.xlsx");
  // Must be an ASSERT: std::get below would throw if the variant held its other type.
  ASSERT_TRUE(std::holds_alternative<std::string>(derived));
  const std::string& list = std::get<std::string>(derived);
  // Pins the order too: hidden rows, then hidden columns, then heights, so row 2 comes after row
  // 7.
  EXPECT_NE(list.find("row 3 hidden\nrow 5 hidden\nrow 6 hidden\nrow 7 hidden\ncolumn C hidden\n"
                      "row 2 height 30\n"),
            std::string::npos)
      << list;
  // The phrase says that the original already meets a check; no derived line may hold for the
  // plain sheet.
  EXPECT_EQ(list.find("原文档已满足"), std::string::npos) << list;
}

}  // namespace
}  // namespace pingfen::office
