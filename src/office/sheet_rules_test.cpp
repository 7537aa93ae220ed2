// A sheet's rules and a chart's parts on workbooks LibreOffice saved from
// our flat sources (tests/office/suite-made/sheet), in both formats, and
// on the shapes Excel writes where LibreOffice writes otherwise or cannot.
#include <gtest/gtest.h>

#include "office/grade.h"
#include "office/testing/suite_cases.h"
#include "office/testing/zip_builder.h"

namespace pingfen::office {
namespace {

using testing::ExpectVerdicts;
using testing::FixtureBytes;
using testing::Ooxml;

// Every case holds for the .ods and the .xlsx LibreOffice made alike.
void ExpectBoth(const std::string& name, std::initializer_list<testing::Case> cases) {
  // The same cases run on both files, so an expectation here cannot depend on one format. "rules"
  // stands for suite-made/sheet/rules.ods and rules.xlsx.
  for (const char* extension : {".ods", ".xlsx"}) {
    // Without the trace a failure would not tell which of the two files it came from, as both go
    // through the same call.
    SCOPED_TRACE(name + extension);
    ExpectVerdicts(name + extension, FixtureBytes("suite-made/sheet/" + name + extension), cases);
  }
}

// A wrong indent and a missing one have different messages: A2 is indented by 2 and fails for 1 by
// number, while A3 has no indent at all.
TEST(SheetRulesTest, IndentOfACell) {
  ExpectBoth("rules", {
                          {"cell 数据!A2 indent 2", ""},
                          {"cell 数据!A2 indent 1", "工作表“数据”中单元格A2的缩进不是1"},
                          {"cell 数据!A3 indent 1", "工作表“数据”中单元格A3没有设置缩进"},
                      });
}

// A cell style of styles.xml (not an automatic one of the content) is read
// from a part the reader keeps as long as the styles.
TEST(SheetRulesTest, NamedCellStyleOfTheStylesPart) {
  // Fill and font colour are both asked for, since each is a separate property of the style that
  // D1 names.
  ExpectBoth("rules", {
                          {"cell 数据!D1 fill C6EFCE", ""},
                          {"cell 数据!D1 color 006100", ""},
                      });
}

// A range passes when it lies inside a validation, so B3:B4 is accepted within B2:B8. B1:B8 sticks
// out by one row and gets the same message as a range with no validation. Type, operator and
// bounds must each agree: C2:C8 is whole between 0 and 100000, so 1 to 100 fails, and so does
// decimal. For D2:D3, greater than 1.5 is not taken for greater or equal. Chinese and English
// words for a rule mean the same.
TEST(SheetRulesTest, DataValidation) {
  ExpectBoth("rules",
             {
                 {"validation 数据!B2:B8", ""},
                 {"validation 数据!B2:B8 list", ""},
                 {"validation 数据!B2:B8 序列 销售部,市场部", ""},
                 {"validation 数据!B3:B4 list 市场部，销售部", ""},  // any order, a Chinese comma
                 {"validation 数据!B2:B8 list 北京,上海",
                  "工作表“数据”中区域B2:B8的序列来源不是“北京,上海”"},
                 {"validation 数据!C2:C8 whole between 0 100000", ""},
                 {"validation 数据!C2:C8 整数 介于 0 100000", ""},
                 {"validation 数据!C2:C8 whole between 1 100",
                  "工作表“数据”中区域C2:C8的数据验证不是整数介于1和100"},
                 {"validation 数据!C2:C8 decimal", "工作表“数据”中区域C2:C8的数据验证不是小数"},
                 {"validation 数据!D2:D3 decimal greater-equal 1.5", ""},
                 {"validation 数据!D2:D3 小数 大于 1.5",
                  "工作表“数据”中区域D2:D3的数据验证不是小数大于1.5"},
                 // Cells outside every validation, and a range only partly inside one.
                 {"validation 数据!A2:A8", "工作表“数据”中区域A2:A8没有设置数据验证"},
                 {"validation 数据!B1:B8 list", "工作表“数据”中区域B1:B8没有设置数据验证"},
             });
}

// The look is checked apart from the condition. A format with another fill names the colour that
// was asked for, while B2:B8, which no conditional format covers, is reported as having none.
TEST(SheetRulesTest, ConditionalFormatsLook) {
  ExpectBoth("rules",
             {
                 {"conditional 数据!C2:C8 fill C6EFCE", ""},
                 {"conditional 数据!C2:C8 color 006100", ""},
                 {"conditional 数据!C2:C8 fill FF0000",
                  "工作表“数据”中区域C2:C8的条件格式的填充颜色不是FF0000"},
                 {"conditional 数据!B2:B8 fill C6EFCE", "工作表“数据”中区域B2:B8没有设置条件格式"},
             });
}

// A later key counts only among rows equal in the keys before it. The data has such ties in B,
// because turning C from descending to ascending makes the check fail. Swapping the two keys fails
// as well, so their order matters. A third key on A still holds after the first two.
TEST(SheetRulesTest, SortedBySeveralKeys) {
  ExpectBoth(
      "rules",
      {
          {"range 数据!A2:C6 sorted B ascending then C descending", ""},
          {"range 数据!A2:C6 sorted B 升序 then C 降序", ""},
          // Empty rows at the end sort last either way.
          {"range 数据!A2:C8 sorted B ascending then C descending", ""},
          {"range 数据!A2:C6 sorted B ascending then C ascending",
           "工作表“数据”中区域A2:C6没有按B列升序、C列升序排序"},
          {"range 数据!A2:C6 sorted C descending then B ascending",
           "工作表“数据”中区域A2:C6没有按C列降序、B列升序排序"},
          {"range 数据!A2:C6 sorted B ascending then C descending then A ascending", ""},
          // By pinyin (财 cai, 人 ren, 行 xing), as Excel sorts Chinese; not by code.
          {"range 排序!A2:B5 sorted A 升序 then B 降序", ""},
          {"range 排序!A2:B5 sorted A", ""},
          {"range 排序!A2:B5 sorted A descending", "工作表“排序”中区域A2:B5没有按A列降序排序"},
          {"range 排序!A2:B5 sorted A descending then B descending",
           "工作表“排序”中区域A2:B5没有按A列降序、B列降序排序"},
      });
}

// The refusals are told apart: a criterion that differs (A, C), a column inside the filter without
// a criterion (B), a column outside its range (D), and a sheet with no autofilter (前十). A list of
// values must match as a whole, so 北京 alone fails where 北京 and 上海 are both shown. A "top 2" check
// also fails against C's greater than 100, since the kinds differ.
TEST(SheetRulesTest, AutofilterCriteria) {
  ExpectBoth("rules",
             {
                 {"autofilter 筛选!A values 北京,上海", ""},
                 {"autofilter 筛选!A values 北京", "工作表“筛选”中A列的筛选条件不是只显示“北京”"},
                 {"autofilter 筛选!C greater 100", ""},
                 {"autofilter 筛选!C 大于 200", "工作表“筛选”中C列的筛选条件不是大于200"},
                 {"autofilter 筛选!C top 2", "工作表“筛选”中C列的筛选条件不是最大的2项"},
                 {"autofilter 筛选!B values 一店", "工作表“筛选”中B列没有设置筛选条件"},
                 {"autofilter 筛选!D values 一店", "工作表“筛选”中D列不在自动筛选的区域中"},
                 {"autofilter 前十!B top 2", "工作表“前十”中没有设置自动筛选"},
             });
}

// The bare check accepts any function in any column; naming a function or a column narrows it.
// 汇总!A fails although its sheet has subtotals, because they stand in B.
TEST(SheetRulesTest, Subtotals) {
  ExpectBoth("rules", {
                          {"subtotals", ""},
                          {"subtotals 求和", ""},
                          {"subtotals sum 汇总!B", ""},
                          {"subtotals average", "分类汇总的汇总方式不是平均值"},
                          {"subtotals sum 汇总!A", "工作表“汇总”中A列没有分类汇总"},
                      });
  // A workbook without subtotals has a message of its own, apart from the wrong function or column
  // above.
  ExpectBoth("charts", {{"subtotals", "工作簿中没有分类汇总"}});
}

// Chart 1 has every part asked about and chart 2 lacks them, so each check is seen both met and
// missed. A part that is absent reads differently from one with another text or place: chart 1's
// legend is not on the right, while chart 2 has no legend. Asking for "none" or "no" turns the
// demand round. Chart 3 is past the last chart, which is reported before any of its parts.
TEST(SheetRulesTest, ChartParts) {
  ExpectBoth("charts", {
                           {"chart 1 title 各月销售额", ""},
                           {"chart 1 title", ""},
                           {"chart 1 title 销售统计", "第1个图表的标题不是“销售统计”"},
                           {"chart 2 title", "第2个图表没有标题"},
                           {"chart 1 x-title 月份", ""},
                           {"chart 1 纵坐标轴标题 金额（万元）", ""},
                           {"chart 1 横坐标轴标题 年份", "第1个图表的横坐标轴标题不是“年份”"},
                           {"chart 2 x-title", "第2个图表没有横坐标轴标题"},
                           {"chart 1 legend bottom", ""},
                           {"chart 1 legend 底部", ""},
                           {"chart 1 legend right", "第1个图表的图例位置不是靠右"},
                           {"chart 1 legend none", "第1个图表不应显示图例"},
                           {"chart 2 legend none", ""},
                           {"chart 2 legend top", "第2个图表没有图例"},
                           {"chart 1 series 北京", ""},
                           {"chart 1 series 上海", ""},
                           {"chart 1 series 广州", "第1个图表中没有名为“广州”的系列"},
                           {"chart 1 data-labels", ""},
                           {"chart 2 data-labels", "第2个图表没有显示数据标签"},
                           {"chart 2 data-labels no", ""},
                           {"chart 3 title", "工作簿中没有第3个图表"},
                       });
  // With no chart in the workbook at all, the message says so and does not speak of a first chart.
  ExpectBoth("rules", {{"chart 1 title", "工作簿中没有图表"}});
}

// The x14 and xm prefixes are needed for the extension list's validations; without them declared
// the markup would use unbound prefixes. Being constexpr, the pointer is set before kExcelRules is
// built at start-up.
constexpr const char* kSheetNamespaces =
    " xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
    " xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\""
    " xmlns:xm=\"http://schemas.microsoft.com/office/excel/2006/main\"";

// Puts the namespaces on the root of each part, so `inside` can use any of the prefixes without
// declaring them. `inside` goes in unescaped and must be well-formed markup already.
std::string Element(const char* name, const std::string& inside) {
  return std::string("<") + name + kSheetNamespaces + ">" + inside + "</" + name + ">";
}

// What Excel writes that LibreOffice does not: a list taken from another
// sheet kept in the extension list, wildcards for "contains", a bottom 10
// percent filter, a differential format with a font colour only, SUBTOTAL
// typed in by hand (no outline), an indent in the cell format.
const std::string kExcelRules = Ooxml(
    "xl/workbook.xml",
    Element("workbook",
            "<sheets><sheet name=\"数据\" sheetId=\"1\" r:id=\"rId1\"/>"
            "<sheet name=\"参数\" sheetId=\"2\" r:id=\"rId2\"/></sheets>"),
    {{"worksheet", "xl/worksheets/sheet1.xml",
      Element("worksheet",
              "<sheetData>"
              "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>城市</t></is></c></row>"
              "<row r=\"2\"><c r=\"A2\" s=\"1\" t=\"inlineStr\"><is><t>北京</t></is></c>"
              "<c r=\"C2\"><v>5</v></c></row>"
              "<row r=\"3\"><c r=\"C3\"><v>7</v></c></row>"
              "<row r=\"4\"><c r=\"C4\"><f>SUBTOTAL(109,C2:C3)</f><v>12</v></c></row>"
              "</sheetData>"
              "<autoFilter ref=\"A1:C4\"><filterColumn colId=\"0\"><customFilters>"
              "<customFilter val=\"*北*\"/></customFilters></filterColumn>"
              "<filterColumn colId=\"2\"><top10 top=\"0\" percent=\"1\" val=\"10\"/>"
              "</filterColumn></autoFilter>"
              "<conditionalFormatting sqref=\"C2:C4\"><cfRule type=\"cellIs\" dxfId=\"0\" "
              "priority=\"1\" operator=\"lessThan\"><formula>6</formula></cfRule>"
              "</conditionalFormatting>"
              "<dataValidations count=\"1\"><dataValidation type=\"textLength\" "
              "operator=\"lessThanOrEqual\" allowBlank=\"1\" sqref=\"A2:A4\"><formula1>4</formula1>"
              "</dataValidation></dataValidations>"
              "<extLst><ext uri=\"{CCE6A557-97BC-4b89-ADB6-D9C93CAAB3DF}\"><x14:dataValidations "
              "count=\"1\"><x14:dataValidation type=\"list\" allowBlank=\"1\"><x14:formula1>"
              "<xm:f>参数!$A$1:$A$3</xm:f></x14:formula1><xm:sqref>B2:B4</xm:sqref>"
              "</x14:dataValidation></x14:dataValidations></ext></extLst>")},
     {"worksheet", "xl/worksheets/sheet2.xml", Element("worksheet", "<sheetData/>")},
     {"styles", "xl/styles.xml",
      Element("styleSheet",
              "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"等线\"/></font></fonts>"
              "<fills count=\"1\"><fill><patternFill patternType=\"none\"/></fill></fills>"
              "<borders count=\"1\"><border/></borders>"
              "<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
              "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" applyAlignment=\"1\">"
              "<alignment horizontal=\"left\" indent=\"3\"/></xf></cellXfs>"
              "<dxfs count=\"1\"><dxf><font><color rgb=\"FF9C0006\"/></font></dxf></dxfs>")}});

// The column ids count from the filter's first column, A, so colId 2 is C. top="0" with
// percent="1" and val="10" means the bottom 10 percent, and a check for the bottom 10 items fails.
// A2 has style 1, the second xf, whose indent is 3. The list source needs its sheet: 参数!A1:A3
// passes with the dollar signs dropped, plain A1:A3 does not. Colour FF9C0006 matches 9C0006
// without its leading alpha byte. SUBTOTAL(109) is found as a sum, yet both subtotal checks fail
// for want of an outline.
TEST(SheetRulesTest, ExcelShapes) {
  ExpectVerdicts("a.xlsx", kExcelRules,
                 {
                     {"cell A2 indent 3", ""},
                     {"validation B2:B4 list 参数!A1:A3", ""},
                     {"validation B2:B4 list A1:A3", "区域B2:B4的序列来源不是“A1:A3”"},
                     {"validation A2:A4 文本长度 小于或等于 4", ""},
                     {"autofilter A contains 北", ""},
                     {"autofilter A begins 北", "A列的筛选条件不是开头是北"},
                     {"autofilter C bottom 10 percent", ""},
                     {"autofilter C 最小 10", "C列的筛选条件不是最小的10项"},
                     {"conditional C2:C4 color 9C0006", ""},
                     {"conditional C2:C4 fill FFC7CE", "区域C2:C4的条件格式没有设置填充颜色"},
                     {"subtotals sum C", "C列的分类汇总没有分级显示"},
                     {"subtotals", "分类汇总没有分级显示"},
                 });
}

// A workbook of one sheet, 数据 (`cells` its sheetData's rows), with one
// chart drawn on it.
std::string WorkbookWithChart(const std::string& cells, const std::string& chart) {
  // The chart is reached in steps: the sheet's relationships lead to the drawing, and the
  // drawing's to the chart. The drawing part is an empty root, so nothing but its relationships
  // points to the chart. The r:id on the sheet's drawing element belongs to the sheet's own
  // relationships and does not clash with the workbook's rId1.
  return Ooxml(
      "xl/workbook.xml",
      Element("workbook", "<sheets><sheet name=\"数据\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"),
      {{"worksheet", "xl/worksheets/sheet1.xml",
        Element("worksheet", "<sheetData>" + cells + "</sheetData><drawing r:id=\"rId1\"/>")}},
      {testing::Relationships("xl/worksheets/sheet1.xml",
                              {{"drawing", "../drawings/drawing1.xml"}}),
       {"xl/drawings/drawing1.xml", "<xdr:wsDr xmlns:xdr=\"urn:x\"/>"},
       testing::Relationships("xl/drawings/drawing1.xml", {{"chart", "../charts/chart1.xml"}}),
       {"xl/charts/chart1.xml", chart}});
}

// Excel's bar chart: categories up the vertical axis, the title deleted, a
// legend without a place (on the right), a series named in the chart and
// one by a cell it keeps no text of, labels asked for on the chart type.
TEST(SheetRulesTest, ExcelChartShapes) {
  // The category axis sits at the left (axPos l), so its title 门店 has to be found as the y-title,
  // not the x-title. The value axis at the bottom has no title. showVal has no val attribute,
  // which the schema reads as true.
  const std::string chart =
      "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
      "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><c:chart>"
      "<c:autoTitleDeleted val=\"1\"/><c:plotArea><c:barChart><c:barDir val=\"bar\"/>"
      "<c:grouping val=\"clustered\"/>"
      "<c:ser><c:idx val=\"0\"/><c:order val=\"0\"/><c:tx><c:v>销量</c:v></c:tx>"
      "<c:val><c:numRef><c:f>数据!$B$2:$B$3</c:f></c:numRef></c:val></c:ser>"
      "<c:ser><c:idx val=\"1\"/><c:order val=\"1\"/><c:tx><c:strRef><c:f>数据!$C$1</c:f>"
      "</c:strRef></c:tx><c:val><c:numRef><c:f>数据!$C$2:$C$3</c:f></c:numRef></c:val></c:ser>"
      "<c:dLbls><c:showLegendKey val=\"0\"/><c:showVal/></c:dLbls>"
      "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>"
      "<c:catAx><c:axId val=\"1\"/><c:axPos val=\"l\"/><c:title><c:tx><c:rich><a:bodyPr/>"
      "<a:p><a:r><a:t>门店</a:t></a:r></a:p></c:rich></c:tx></c:title><c:crossAx val=\"2\"/>"
      "</c:catAx><c:valAx><c:axId val=\"2\"/><c:axPos val=\"b\"/><c:crossAx val=\"1\"/></c:valAx>"
      "</c:plotArea><c:legend><c:overlay val=\"0\"/></c:legend></c:chart></c:chartSpace>";
  // C1 holds the name of the second series. The chart gives only the reference 数据!$C$1 with no
  // cached text, so 目标 can come from nowhere but this cell.
  const std::string xlsx = WorkbookWithChart(
      "<row r=\"1\"><c r=\"C1\" t=\"inlineStr\"><is><t>目标</t></is></c></row>", chart);
  // The x-title case guards against taking the category axis for the horizontal one in a bar chart
  // lying on its side.
  ExpectVerdicts("a.xlsx", xlsx,
                 {
                     {"chart 1 title", "第1个图表没有标题"},
                     {"chart 1 y-title 门店", ""},
                     {"chart 1 x-title", "第1个图表没有横坐标轴标题"},
                     {"chart 1 legend right", ""},
                     {"chart 1 series 销量", ""},
                     {"chart 1 series 目标", ""},
                     {"chart 1 data-labels", ""},
                 });
}

// A title element of no text: Excel shows a lone series' name.
TEST(SheetRulesTest, ExcelAutomaticTitleIsTheSeriesName) {
  // The title has an overlay setting but no text, and autoTitleDeleted is 0, so the title is shown
  // and must be worked out. There is just one series, and its name 利润 is in the chart's own cache.
  const std::string chart =
      "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"><c:chart>"
      "<c:title><c:overlay val=\"0\"/></c:title><c:autoTitleDeleted val=\"0\"/><c:plotArea>"
      "<c:lineChart><c:ser><c:tx><c:strRef><c:f>数据!$B$1</c:f><c:strCache><c:pt idx=\"0\">"
      "<c:v>利润</c:v></c:pt></c:strCache></c:strRef></c:tx></c:ser></c:lineChart></c:plotArea>"
      "</c:chart></c:chartSpace>";
  // The sheet is left without rows on purpose: the name cannot come from B1, only from the cache.
  const std::string xlsx = WorkbookWithChart("", chart);
  // The chart has neither a legend nor a labels element, and both must count as absent, not as
  // unknown.
  ExpectVerdicts("a.xlsx", xlsx,
                 {
                     {"chart 1 title 利润", ""},
                     {"chart 1 legend none", ""},
                     {"chart 1 data-labels no", ""},
                 });
}

// What LibreOffice reads but does not write from a flat source of ours: a
// top-values filter, a text filter, validations by text length and from a
// range, labels on one data point only.
TEST(SheetRulesTest, OdfShapes) {
  // The label setting is in style p1, which only a data point uses and the series does not, and
  // that is enough for the chart to have data labels. The legend gives no position and counts as
  // being on the right. The series is named by the address of B1, so its text comes from the
  // sheet.
  const std::string chart =
      std::string("<office:document-content") + testing::kOdfNamespaces +
      "><office:automatic-styles><style:style style:name=\"p1\" style:family=\"chart\">"
      "<style:chart-properties chart:data-label-number=\"percentage\"/></style:style>"
      "</office:automatic-styles><office:body><office:chart><chart:chart "
      "chart:class=\"chart:circle\"><chart:legend/><chart:plot-area "
      "table:cell-range-address=\"数据.A1:.B3\"><chart:series "
      "chart:values-cell-range-address=\"数据.B2:.B3\" chart:label-cell-address=\"数据.B1\">"
      "<chart:data-point chart:style-name=\"p1\"/></chart:series></chart:plot-area></chart:chart>"
      "</office:chart></office:body></office:document-content>";
  // The second table row is repeated twice, so it stands for rows 2 and 3. Its first cell puts v1
  // on A2:A3, and its second, repeated over two columns, puts v2 on B2:C3. Field numbers count
  // from the database range's first column, A, so field 1 is B and field 0 is A.
  const std::string ods = testing::Ods(
      "<table:content-validations><table:content-validation table:name=\"v1\" "
      "table:condition=\"of:cell-content-text-length-is-between(2;8)\"/>"
      "<table:content-validation table:name=\"v2\" "
      "table:condition=\"of:cell-content-is-in-list([.$D$1:.$D$3])\"/>"
      "</table:content-validations>"
      "<table:table table:name=\"数据\"><table:shapes><draw:frame><draw:object "
      "xlink:href=\"./Object 1\"/></draw:frame></table:shapes>"
      "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>门店</text:p>"
      "</table:table-cell><table:table-cell office:value-type=\"string\"><text:p>销量</text:p>"
      "</table:table-cell></table:table-row>"
      "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell "
      "table:content-validation-name=\"v1\"/><table:table-cell "
      "table:content-validation-name=\"v2\" table:number-columns-repeated=\"2\"/>"
      "</table:table-row></table:table>"
      "<table:database-ranges><table:database-range table:name=\"__Anonymous_Sheet_DB__0\" "
      "table:target-range-address=\"数据.A1:数据.C3\" table:display-filter-buttons=\"true\">"
      "<table:filter><table:filter-and><table:filter-condition table:field-number=\"1\" "
      "table:operator=\"top percent\" table:value=\"25\" table:data-type=\"number\"/>"
      "<table:filter-condition table:field-number=\"0\" table:operator=\"begins\" "
      "table:value=\"北\"/></table:filter-and></table:filter></table:database-range>"
      "</table:database-ranges>",
      "", {{"Object 1/content.xml", chart}});
  // The filter on B is top 25 percent, so a check for the top 25 items must fail, as must
  // "contains" against "begins" on A. A2:C3 fails though each of its cells has a validation: it
  // spans two of them and neither covers it whole. The condition's dollar signs and brackets are
  // gone from the source D1:D3.
  ExpectVerdicts("a.ods", ods,
                 {
                     {"autofilter B top 25 percent", ""},
                     {"autofilter B top 25", "B列的筛选条件不是最大的25项"},
                     {"autofilter A 开头是 北", ""},
                     {"autofilter A contains 北", "A列的筛选条件不是包含北"},
                     {"validation A2:A3 text-length between 2 8", ""},
                     {"validation B2:C3 list D1:D3", ""},
                     {"validation A2:C3", "区域A2:C3没有设置数据验证"},
                     {"chart 1 series 销量", ""},
                     {"chart 1 legend right", ""},
                     {"chart 1 data-labels", ""},
                     {"chart 1 title", "第1个图表没有标题"},
                 });
}

// A validation's cells listed one by one cost what they take: a short file
// cannot buy a long list of ranges.
TEST(SheetRulesTest, ValidationRangesCountAgainstTheWork) {
  // The sheet itself is empty, so next to nothing but the validation's sqref can use up the
  // budget.
  auto workbook = [](const std::string& cells) {
    return Ooxml(
        "xl/workbook.xml",
        Element("workbook", "<sheets><sheet name=\"数据\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"),
        {{"worksheet", "xl/worksheets/sheet1.xml",
          Element("worksheet",
                  "<sheetData/><dataValidations><dataValidation type=\"whole\" sqref=\"" + cells +
                      "\"><formula1>1</formula1></dataValidation>"
                      "</dataValidations>")}});
  };
  // Both lists come to 900000 characters, 300000 entries of 3, so the two workbooks differ only in
  // whether an entry parses as a range.
  std::string many, none;
  for (int i = 0; i < 300000; ++i) {
    many += "A1 ";
    none += "?? ";  // as long, and no range in it
  }
  Limits limits;
  // 4 << 20 is 4194304 bytes, which leaves less than 14 bytes for each of the 300000 ranges.
  limits.max_work_bytes = 4 << 20;
  // The control: text of this length fits the budget by itself, so the failure below comes from
  // the ranges kept and not from the size of the part.
  EXPECT_EQ(LoadDocumentBytes(workbook(none), limits).problem, Problem::kNone);
  // The same cell named again is charged each time; repeats do not make the list cheaper.
  EXPECT_EQ(LoadDocumentBytes(workbook(many), limits).problem, Problem::kTooLarge);
}

}  // namespace
}  // namespace pingfen::office
