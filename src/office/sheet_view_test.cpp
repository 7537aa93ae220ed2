// Frozen panes, an autofilter and a tab colour as Excel keeps them in the
// worksheet and LibreOffice in its database ranges and view settings: the
// sheet 表 has them all (frozen above row 2 and left of column B, a filter
// on A1:C3, a red tab), the sheet 空 none.
#include <gtest/gtest.h>

#include <variant>

#include "office/derive.h"
#include "office/testing/suite_cases.h"
#include "office/testing/zip_builder.h"

namespace pingfen::office {
namespace {

using testing::Case;

// The leading space lets this follow an element name directly, and the r prefix has to be declared
// because the workbook's sheets carry r:id attributes.
constexpr const char* kSheetNamespaces =
    " xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// Only the first sheet carries anything to find. Besides the view it has two conditional formats,
// a cell rule "greater than 100" on B2:B10 and a data bar on C2:C10, which the conditional cases
// below rely on.
std::string Xlsx() {
  auto sheet = [](const std::string& inside) {
    return std::string("<worksheet") + kSheetNamespaces + ">" + inside + "</worksheet>";
  };
  // xSplit and ySplit count the frozen columns and rows, so 1 and 1 put the first scrolling cell
  // at B2. The tab colour is ARGB: FFFF0000 is opaque FF0000, which a check writes without the
  // alpha. The elements keep the order the worksheet schema demands, with autoFilter after
  // sheetData and before conditionalFormatting.
  return testing::Ooxml(
      "xl/workbook.xml",
      std::string("<workbook") + kSheetNamespaces +
          "><sheets><sheet name=\"表\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"空\" "
          "sheetId=\"2\" r:id=\"rId2\"/></sheets></workbook>",
      {{"worksheet", "xl/worksheets/sheet1.xml",
        sheet("<sheetPr><tabColor rgb=\"FFFF0000\"/></sheetPr><sheetViews><sheetView "
              "workbookViewId=\"0\"><pane xSplit=\"1\" ySplit=\"1\" topLeftCell=\"B2\" "
              "state=\"frozen\"/></sheetView></sheetViews><sheetData><row r=\"1\"><c "
              "r=\"A1\"><v>1</v></c></row></sheetData><autoFilter ref=\"A1:C3\"/>"
              "<conditionalFormatting sqref=\"B2:B10\"><cfRule type=\"cellIs\" dxfId=\"0\" "
              "priority=\"1\" operator=\"greaterThan\"><formula>100</formula></cfRule>"
              "</conditionalFormatting><conditionalFormatting sqref=\"C2:C10\"><cfRule "
              "type=\"dataBar\" priority=\"2\"><dataBar><cfvo type=\"min\"/><cfvo type=\"max\"/>"
              "</dataBar></cfRule></conditionalFormatting>")},
       {"worksheet", "xl/worksheets/sheet2.xml", sheet("<sheetData/>")}});
}

// The same facts as Xlsx(), spread over two parts: the panes and tab colours go into settings.xml,
// the conditional formats into the table itself and the filter into the database ranges after the
// tables.
std::string Ods() {
  // The split positions of 1 and 1 match xSplit and ySplit above. TabColor is a decimal RGB
  // number: 16711680 is 255 * 65536, that is FF0000. The -1 on 空 has to read as no colour at all,
  // since a case below expects the note that none is set.
  const std::string settings =
      "<office:document-settings xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
      " xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\"><office:settings>"
      "<config:config-item-set config:name=\"ooo:view-settings\"><config:config-item-map-indexed "
      "config:name=\"Views\"><config:config-item-map-entry><config:config-item-map-named "
      "config:name=\"Tables\"><config:config-item-map-entry config:name=\"表\">"
      "<config:config-item config:name=\"HorizontalSplitMode\" config:type=\"short\">2"
      "</config:config-item><config:config-item config:name=\"VerticalSplitMode\" "
      "config:type=\"short\">2</config:config-item><config:config-item "
      "config:name=\"HorizontalSplitPosition\" config:type=\"int\">1</config:config-item>"
      "<config:config-item config:name=\"VerticalSplitPosition\" config:type=\"int\">1"
      "</config:config-item><config:config-item config:name=\"TabColor\" config:type=\"int\">"
      "16711680</config:config-item></config:config-item-map-entry><config:config-item-map-entry "
      "config:name=\"空\"><config:config-item config:name=\"TabColor\" config:type=\"int\">-1"
      "</config:config-item></config:config-item-map-entry></config:config-item-map-named>"
      "</config:config-item-map-entry></config:config-item-map-indexed></config:config-item-set>"
      "</office:settings></office:document-settings>";
  // The database range stands outside both tables, so only the sheet name in its address 表.A1:表.C3
  // ties the filter to 表. The condition is one string, "&gt;100" once escaped, where the xlsx file
  // has an operator and a formula apart.
  return testing::Ods(
      "<table:table table:name=\"表\"><table:table-row><table:table-cell "
      "office:value-type=\"float\" office:value=\"1\"/></table:table-row>"
      "<calcext:conditional-formats><calcext:conditional-format "
      "calcext:target-range-address=\"表.B2:表.B10\"><calcext:condition "
      "calcext:apply-style-name=\"Bad\" calcext:value=\"&gt;100\"/></calcext:conditional-format>"
      "<calcext:conditional-format calcext:target-range-address=\"表.C2:表.C10\">"
      "<calcext:data-bar calcext:max-length=\"100\"/></calcext:conditional-format>"
      "</calcext:conditional-formats></table:table>"
      "<table:table table:name=\"空\"><table:table-row><table:table-cell/></table:table-row>"
      "</table:table><table:database-ranges><table:database-range "
      "table:name=\"__Anonymous_Sheet_DB__0\""
      " table:target-range-address=\"表.A1:表.C3\" table:display-filter-buttons=\"true\"/>"
      "</table:database-ranges>",
      "", {{"settings.xml", settings}});
}

// Each case is a check and the note it must give, empty when the check passes. The notes tell
// apart a missing sheet, a sheet without the feature and a feature with another value. For
// conditional formats the operator and the operand may each be left out, but those given must both
// hold: "less 100" fails although 100 matches, and "greater 50" although the operator does.
const std::initializer_list<Case> kCases = {
    {"freeze B2", ""},
    {"freeze 表!B2", ""},
    {"freeze A2", "冻结窗格的位置不是A2"},
    {"freeze 空!B2", "工作表“空”中没有冻结窗格"},
    {"freeze 无!B2", "工作簿中没有工作表“无”"},
    {"autofilter", ""},
    {"autofilter A1:C3", ""},
    {"autofilter A1:D9", "自动筛选的区域不是A1:D9"},
    {"autofilter 空!A1:C3", "工作表“空”中没有设置自动筛选"},
    {"sheet 表 tab-color FF0000", ""},
    {"sheet 表 tab-color 00FF00", "工作表“表”的标签颜色不是00FF00"},
    {"sheet 空 tab-color FF0000", "工作表“空”没有设置标签颜色"},
    {"sheet 无 tab-color FF0000", "工作簿中没有名为“无”的工作表"},
    {"not freeze B2", "不应在B2处冻结窗格"},
    {"not autofilter", "不应设置自动筛选"},
    {"not sheet 表 tab-color FF0000", "工作表“表”的标签颜色不应是FF0000"},
    {"not freeze 空!B2", ""},
    {"conditional B2:B10", ""},
    {"conditional B2:B10 greater", ""},
    {"conditional B2:B10 大于 100", ""},
    {"conditional B2:B10 100", ""},
    {"conditional B2:B10 less 100", "区域B2:B10的条件格式不是小于100"},
    {"conditional B2:B10 greater 50", "区域B2:B10的条件格式不是大于50"},
    {"conditional C2:C10 数据条", ""},
    {"conditional C2:C10 color-scale", "区域C2:C10的条件格式不是色阶"},
    {"conditional D2:D10", "区域D2:D10没有设置条件格式"},
    {"conditional 空!B2:B10", "工作表“空”中区域B2:B10没有设置条件格式"},
    {"not conditional B2:B10", "区域B2:B10不应设置条件格式"},
};

// One table serves both files, so the two readers must agree on the wording of each note as well
// as on the verdict.
TEST(SheetViewTest, ExcelAndOdfAlike) {
  testing::ExpectVerdicts("a.xlsx", Xlsx(), kCases);
  testing::ExpectVerdicts("a.ods", Ods(), kCases);
}

// --derive against the same workbook without the view.
TEST(SheetViewTest, DeriveNamesTheView) {
  // Both sheets and the cell value 1 are kept, so that the two workbooks differ in the view and
  // the conditional formats and not in their cells.
  const std::string plain = testing::Ods(
      "<table:table table:name=\"表\"><table:table-row><table:table-cell "
      "office:value-type=\"float\" office:value=\"1\"/></table:table-row></table:table>"
      "<table:table table:name=\"空\"><table:table-row><table:table-cell/></table:table-row>"
      "</table:table>");
  // The plain workbook comes first as the base and the full one second as the answer; the list
  // names what the second one adds.
  auto derived = DeriveCheckList(LoadDocumentBytes(plain, Limits{}), "o",
                                 LoadDocumentBytes(Ods(), Limits{}), "a", "a.ods");
  // The result is a variant, and std::get would throw on another alternative, so the test stops
  // here unless it holds the list.
  ASSERT_TRUE(std::holds_alternative<std::string>(derived));
  const std::string& list = std::get<std::string>(derived);
  // A single search string fixes the order of the five lines and lets nothing come between them,
  // while other text may stand before or after. Derived checks name the sheet and use the English
  // words, greater and data-bar, even where the table above also accepts shorter or Chinese forms.
  EXPECT_NE(list.find("freeze 表!B2\nautofilter 表!A1:C3\nconditional 表!B2:B10 greater 100\n"
                      "conditional 表!C2:C10 data-bar\nsheet 表 tab-color FF0000\n"),
            std::string::npos)
      << list;
}

}  // namespace
}  // namespace pingfen::office
