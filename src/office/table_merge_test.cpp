// Merged cells of a text document's table, as Word (w:gridSpan across,
// w:vMerge down) and LibreOffice (number-columns-spanned / -rows-spanned)
// write them: 3 rows of 3 columns, the first row merged across, the first
// column of rows 2 and 3 merged down.
#include <gtest/gtest.h>

#include <variant>

#include "office/derive.h"
#include "office/testing/suite_cases.h"
#include "office/testing/zip_builder.h"

namespace pingfen::office {
namespace {

using testing::Case;

// Row 3 still writes a cell for the merged column: a w:vMerge without a value continues the merge
// begun by "restart" above it. Without that cell, c and d would move one column to the left.
std::string Docx() {
  auto cell = [](const std::string& props, const char* text) {
    return "<w:tc><w:tcPr>" + props + "</w:tcPr><w:p><w:r><w:t>" + text +
           "</w:t></w:r></w:p></w:tc>";
  };
  return testing::DocxWithDocument(
      "<w:document "
      "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
      "<w:tbl><w:tblGrid><w:gridCol/><w:gridCol/><w:gridCol/></w:tblGrid><w:tr>" +
      cell("<w:gridSpan w:val=\"3\"/>", "标题") + "</w:tr><w:tr>" +
      cell("<w:vMerge w:val=\"restart\"/>", "类别") + cell("", "a") + cell("", "b") +
      "</w:tr><w:tr>" + cell("<w:vMerge/>", "") + cell("", "c") + cell("", "d") +
      "</w:tr></w:tbl></w:body></w:document>");
}

// Covered cells fill the places a merge hides, so each row still adds up to three columns: 1 + 2
// covered in the first row, 1 covered + 2 in the last.
std::string Odt() {
  return testing::Odt(
      "<table:table table:name=\"表格1\"><table:table-column table:number-columns-repeated=\"3\"/>"
      "<table:table-row><table:table-cell table:number-columns-spanned=\"3\"><text:p>标题</text:p>"
      "</table:table-cell><table:covered-table-cell table:number-columns-repeated=\"2\"/>"
      "</table:table-row><table:table-row><table:table-cell table:number-rows-spanned=\"2\">"
      "<text:p>类别</text:p></table:table-cell><table:table-cell><text:p>a</text:p></"
      "table:table-cell>"
      "<table:table-cell><text:p>b</text:p></table:table-cell></table:table-row><table:table-row>"
      "<table:covered-table-cell/><table:table-cell><text:p>c</text:p></table:table-cell>"
      "<table:table-cell><text:p>d</text:p></table:table-cell></table:table-row></table:table>");
}

// The numbers are row, column, then rows and columns merged, the last two optional: "1 1 1 3" is
// one row by three columns from the first cell. A size must match in full, so "1 1 1 2" fails on
// that same merge. Cell 2 2 is still "a" and the table still has 3 columns, so merges don't
// renumber the grid.
const std::initializer_list<Case> kCases = {
    {"table 1 merged 1 1", ""},
    {"table 1 merged 1 1 1 3", ""},
    {"table 1 merged 1 1 1 2", "第1个表格第1行第1列起没有合并1行2列单元格"},
    {"table 1 merged 2 1 2", ""},
    {"table 1 merged 2 1 2 1", ""},
    {"table 1 merged 2 2", "第1个表格第2行第2列没有合并单元格"},
    {"table 2 merged 1 1", "文档中没有第2个表格"},
    {"table 1 cell 2 2 a", ""},
    {"table 1 columns 3", ""},
    {"not table 1 merged 1 1", "第1个表格第1行第1列不应合并单元格"},
    {"not table 1 merged 2 2", ""},
};

TEST(TableMergeTest, WordAndOdfAlike) {
  testing::ExpectVerdicts("a.docx", Docx(), kCases);
  testing::ExpectVerdicts("a.odt", Odt(), kCases);
}

// --derive against the same table without the merges (LibreOffice's).
TEST(TableMergeTest, DeriveNamesTheMerges) {
  // The covered cells of Odt() become ordinary empty cells here, with the same words in the same
  // places, so the merges are the only difference left to derive.
  const std::string plain = testing::Odt(
      "<table:table table:name=\"表格1\"><table:table-column table:number-columns-repeated=\"3\"/>"
      "<table:table-row><table:table-cell><text:p>标题</text:p></"
      "table:table-cell><table:table-cell/>"
      "<table:table-cell/></table:table-row><table:table-row><table:table-cell><text:p>类别</"
      "text:p>"
      "</table:table-cell><table:table-cell><text:p>a</text:p></table:table-cell><table:table-cell>"
      "<text:p>b</text:p></table:table-cell></table:table-row><table:table-row><table:table-cell/>"
      "<table:table-cell><text:p>c</text:p></table:table-cell><table:table-cell><text:p>d</text:p>"
      "</table:table-cell></table:table-row></table:table>");
  auto derived = DeriveCheckList(LoadDocumentBytes(plain, Limits{}), "o",
                                 LoadDocumentBytes(Odt(), Limits{}), "a", "a.odt");
  // Stops the test before std::get, which would throw if the result held the other alternative.
  ASSERT_TRUE(std::holds_alternative<std::string>(derived));
  const std::string& list = std::get<std::string>(derived);
  // Both lines must be adjacent and in row order, each with its full size, even where the
  // one-column width could be left out.
  EXPECT_NE(list.find("table 1 merged 1 1 1 3\ntable 1 merged 2 1 2 1\n"), std::string::npos)
      << list;
}

}  // namespace
}  // namespace pingfen::office
