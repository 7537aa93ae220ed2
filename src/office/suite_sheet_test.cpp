// Workbooks and presentations as Excel, PowerPoint and LibreOffice write
// them: chart sheets, ODF charts, column widths as the suites show them,
// quoted sheet names, whole numbers, slightly damaged packages, tables on
// slides, and notes that name the sheet and say the type in Chinese.
#include <gtest/gtest.h>

#include "office/testing/suite_cases.h"
#include "office/testing/zip_builder.h"

namespace pingfen::office {
namespace {

using testing::ExpectVerdicts;
using testing::Ooxml;

constexpr const char* kSheetNamespaces =
    " xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

std::string Workbook(const std::string& sheets) {
  return std::string("<workbook") + kSheetNamespaces + "><sheets>" + sheets +
         "</sheets></workbook>";
}

std::string Worksheet(const std::string& inside) {
  return std::string("<worksheet") + kSheetNamespaces + ">" + inside + "</worksheet>";
}

const std::string kPieChart =
    "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"><c:chart>"
    "<c:plotArea><c:pieChart><c:ser><c:cat><c:strRef><c:f>数据!$A$2:$A$4</c:f></c:strRef></c:cat>"
    "<c:val><c:numRef><c:f>数据!$B$2:$B$4</c:f></c:numRef></c:val></c:ser></c:pieChart>"
    "</c:plotArea></c:chart></c:chartSpace>";

// Excel's "move chart to a new sheet": the chart hangs from a chart sheet.
TEST(SuiteSheetTest, ChartsOnAChartSheetAreFound) {
  const std::string xlsx = Ooxml(
      "xl/workbook.xml",
      Workbook("<sheet name=\"数据\" sheetId=\"1\" r:id=\"rId1\"/>"
               "<sheet name=\"图表1\" sheetId=\"2\" r:id=\"rId2\"/>"),
      {{"worksheet", "xl/worksheets/sheet1.xml", Worksheet("<sheetData/>")},
       {"chartsheet", "xl/chartsheets/sheet1.xml",
        std::string("<chartsheet") + kSheetNamespaces + "><drawing r:id=\"rId1\"/></chartsheet>"}},
      {testing::Relationships("xl/chartsheets/sheet1.xml",
                              {{"drawing", "../drawings/drawing1.xml"}}),
       {"xl/drawings/drawing1.xml", "<xdr:wsDr xmlns:xdr=\"urn:x\"/>"},
       testing::Relationships("xl/drawings/drawing1.xml", {{"chart", "../charts/chart1.xml"}}),
       {"xl/charts/chart1.xml", kPieChart}});
  ExpectVerdicts("a.xlsx", xlsx,
                 {
                     {"chart 饼图", ""},
                     {"chart pie 数据!A2:B4", ""},
                     {"chart column", "图表不是柱形图"},
                     {"chart pie A2:B5", "没有基于A2:B5的饼图"},
                 });
}

// LibreOffice's charts: the chart:chart element inside office:chart says
// the class.
TEST(SuiteSheetTest, OdfChartsAreRecognised) {
  const std::string chart =
      std::string("<office:document-content") + testing::kOdfNamespaces +
      "><office:body><office:chart><chart:chart chart:class=\"chart:circle\">"
      "<chart:plot-area table:cell-range-address=\"数据.$A$2:.$B$4\"/></chart:chart>"
      "</office:chart></office:body></office:document-content>";
  const std::string ods = testing::Ods(
      "<table:table table:name=\"数据\"><table:shapes><draw:frame><draw:object "
      "xlink:href=\"./Object 1\"/></draw:frame></table:shapes><table:table-row><table:table-cell "
      "office:value-type=\"float\" office:value=\"1\"/></table:table-row></table:table>",
      "", {{"Object 1/content.xml", chart}});
  ExpectVerdicts("a.ods", ods,
                 {
                     {"chart 饼图", ""},
                     {"chart pie A2:B4", ""},
                     {"chart line", "图表不是折线图"},
                 });
}

// One column reads the same in both formats, as Excel shows it: stored
// widths lose their padding, a column left alone has the sheet's default.
TEST(SuiteSheetTest, ColumnWidthsAsTheSuitesShowThem) {
  const std::string xlsx =
      Ooxml("xl/workbook.xml", Workbook("<sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/>"),
            {{"worksheet", "xl/worksheets/sheet1.xml",
              Worksheet("<cols><col min=\"1\" max=\"1\" width=\"20.7109375\" customWidth=\"1\"/>"
                        "</cols><sheetData/>")}});
  ExpectVerdicts("a.xlsx", xlsx,
                 {
                     {"column A width 20", ""},
                     {"column A width 21", "A列的列宽不是21"},
                     {"column B width 8.43", ""},
                     {"column C width 10", "C列的列宽不是10"},
                 });
  // 20 characters are 145 pixels: 108.75 pt, 3.836 cm.
  const std::string ods = testing::Ods(
      "<table:table table:name=\"S\"><table:table-column table:style-name=\"co1\"/>"
      "<table:table-column/><table:table-row><table:table-cell/></table:table-row></table:table>",
      "<style:style style:name=\"co1\" "
      "style:family=\"table-column\"><style:table-column-properties "
      "style:column-width=\"3.836cm\"/></style:style>");
  ExpectVerdicts("a.ods", ods,
                 {
                     {"column A width 20", ""},
                     {"column A width 21", "A列的列宽不是21"},
                     {"column B width 11.5", ""},
                 });
}

// Sheet names with blanks as the documented form writes them, and notes
// that say which sheet they mean.
TEST(SuiteSheetTest, QuotedSheetNamesAndNotesThatNameTheSheet) {
  const std::string xlsx =
      Ooxml("xl/workbook.xml",
            Workbook("<sheet name=\"Sheet 1\" sheetId=\"1\" r:id=\"rId1\"/>"
                     "<sheet name=\"it's\" sheetId=\"2\" r:id=\"rId2\"/>"),
            {{"worksheet", "xl/worksheets/sheet1.xml",
              Worksheet("<sheetData><row r=\"1\"><c r=\"B1\"><v>5</v></c></row></sheetData>"
                        "<mergeCells count=\"1\"><mergeCell ref=\"A1:C1\"/></mergeCells>")},
             {"worksheet", "xl/worksheets/sheet2.xml",
              Worksheet("<sheetData><row r=\"1\"><c r=\"A1\"><v>7</v></c></row></sheetData>")}});
  ExpectVerdicts("a.xlsx", xlsx,
                 {
                     {"cell 'Sheet 1'!B1 value 5", ""},
                     {"merged 'Sheet 1'!A1:C1", ""},
                     {"cell 'it''s'!A1 value 7", ""},
                     {"cell 'Sheet 1'!B1 value 6", "工作表“Sheet 1”中单元格B1的值不是6"},
                     {"column 'Sheet 1'!A width 30", "工作表“Sheet 1”中A列的列宽不是30"},
                     {"cell B1 value 6", "单元格B1的值不是6"},
                     {"cell 'Sheet 2'!B1 value 5", "工作簿中没有工作表“Sheet 2”"},
                 });
}

// A span from the file is clamped to the sheet, as repeats are: the largest
// number a file can write merges up to the last row and column, no further.
TEST(SuiteSheetTest, SpansAsLargeAsAFileCanWriteEndAtTheSheetsEdge) {
  const std::string ods = testing::Ods(
      "<table:table table:name=\"S\"><table:table-row><table:table-cell "
      "table:number-columns-spanned=\"2147483647\" table:number-rows-spanned=\"2147483647\" "
      "office:value-type=\"float\" office:value=\"5\"><text:p>5</text:p></table:table-cell>"
      "</table:table-row></table:table>");
  ExpectVerdicts("a.ods", ods,
                 {
                     {"cell A1 value 5", ""},
                     {"merged A1:XFD1048576", ""},
                     {"merged A1:B2", "单元格A1:B2没有合并"},
                 });
}

// Whole numbers compare exactly (a phone number one digit off is wrong);
// decimals as the sheet shows them at 15 digits. A workbook Excel opens
// despite a wrong count, an empty value and a local header that disagrees
// with the central directory is read; a shared-string index beyond the list
// (or beyond any integer) is no text.
TEST(SuiteSheetTest, NumbersCompareAsShownAndSlightDamageIsTolerated) {
  std::string xlsx = Ooxml(
      "xl/workbook.xml", Workbook("<sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/>"),
      {{"worksheet", "xl/worksheets/sheet1.xml",
        Worksheet("<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\"><v/></c>"
                  "<c r=\"C1\"><v>2343434343</v></c><c r=\"D1\"><v>0.30000000000000004</v></c>"
                  "<c r=\"E1\"><v>5000</v></c><c r=\"F1\" t=\"s\"><v>4.4e63</v></c>"
                  "<c r=\"G1\" t=\"s\"><v>-1</v></c></row></sheetData>")},
       {"sharedStrings", "xl/sharedStrings.xml",
        std::string("<sst") + kSheetNamespaces +
            " count=\"8876876876876\" uniqueCount=\"9\"><si><t>甲</t></si></sst>"}});
  xlsx[10] ^= 0x20;  // the first local header's time, unlike the central directory's
  ExpectVerdicts("a.xlsx", xlsx,
                 {
                     {"cell A1 value 甲", ""},
                     {"cell C1 value 2343434343", ""},
                     {"cell C1 value 2343434344", "单元格C1的值不是2343434344"},
                     {"cell D1 value 0.3", ""},
                     {"cell E1 value 5000.0", ""},
                     {"cell E1 value 5000.001", "单元格E1的值不是5000.001"},
                     // Shared-string indexes no list holds name no text.
                     {"cell F1 value 甲", "单元格F1的值不是甲"},
                     {"cell G1 value 甲", "单元格G1的值不是甲"},
                 });
}

// Rows a file keeps out of order, and a cell given twice (the later wins,
// as Excel reads it).
TEST(SuiteSheetTest, CellsOutOfOrderAreFound) {
  const std::string xlsx =
      Ooxml("xl/workbook.xml", Workbook("<sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/>"),
            {{"worksheet", "xl/worksheets/sheet1.xml",
              Worksheet("<sheetData><row r=\"3\"><c r=\"A3\"><v>3</v></c></row>"
                        "<row r=\"1\"><c r=\"B1\"><v>1</v></c><c r=\"A1\"><v>9</v></c></row>"
                        "<row r=\"3\"><c r=\"A3\"><v>4</v></c></row></sheetData>")}});
  ExpectVerdicts("a.xlsx", xlsx,
                 {
                     {"cell A1 value 9", ""},
                     {"cell B1 value 1", ""},
                     {"cell A3 value 4", ""},
                     {"cell A2 value 1", "单元格A2的值不是1"},
                 });
}

const char* const kSlideNamespaces =
    " xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\""
    " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// A table on a slide keeps its text in its cells; notes say effects and
// layouts by their Chinese names.
TEST(SuiteSlideTest, TablesOnSlidesAndChineseNamesInNotes) {
  const std::string slide =
      std::string("<p:sld") + kSlideNamespaces +
      "><p:cSld><p:spTree><p:graphicFrame><a:graphic><a:graphicData><a:tbl><a:tr><a:tc><a:txBody>"
      "<a:p><a:r><a:t>表格里的字</a:t></a:r></a:p></a:txBody></a:tc></a:tr></a:tbl></a:graphicData>"
      "</a:graphic></p:graphicFrame></p:spTree></p:cSld><p:transition><p:fade/></p:transition>"
      "</p:sld>";
  const std::string pptx =
      Ooxml("ppt/presentation.xml",
            std::string("<p:presentation") + kSlideNamespaces +
                "><p:sldIdLst><p:sldId id=\"256\" r:id=\"rId1\"/></p:sldIdLst></p:presentation>",
            {{"slide", "ppt/slides/slide1.xml", slide}});
  ExpectVerdicts("a.pptx", pptx,
                 {
                     {"slide 1 text 表格里的字", ""},
                     {"slide 1 transition 淡出", ""},
                     {"slide 1 transition circle", "第1张幻灯片的切换效果不是圆形"},
                     {"slide 1 layout title-content", "第1张幻灯片的版式不是“标题和内容”"},
                 });
}

}  // namespace
}  // namespace pingfen::office
