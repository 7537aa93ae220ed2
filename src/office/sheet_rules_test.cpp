// A sheet's rules and a chart's parts on workbooks LibreOffice saved from
// our flat sources (tests/office/suite-made/sheet), in both formats, and
// on the shapes Excel writes where LibreOffice writes otherwise or cannot.
#include <gtest/gtest.h>

#include "office/testing/suite_cases.h"
#include "office/testing/zip_builder.h"

namespace pingfen::office {
namespace {

using testing::ExpectVerdicts;
using testing::FixtureBytes;
using testing::Ooxml;

// Every case holds for the .ods and the .xlsx LibreOffice made alike.
void ExpectBoth(const std::string& name, std::initializer_list<testing::Case> cases) {
  for (const char* extension : {".ods", ".xlsx"}) {
    SCOPED_TRACE(name + extension);
    ExpectVerdicts(name + extension, FixtureBytes("suite-made/sheet/" + name + extension), cases);
  }
}

TEST(SheetRulesTest, IndentOfACell) {
  ExpectBoth("rules", {
                          {"cell 数据!A2 indent 2", ""},
                          {"cell 数据!A2 indent 1", "工作表“数据”中单元格A2的缩进不是1"},
                          {"cell 数据!A3 indent 1", "工作表“数据”中单元格A3没有设置缩进"},
                      });
}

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

TEST(SheetRulesTest, SortedBySeveralKeys) {
  ExpectBoth("rules",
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
             });
}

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

TEST(SheetRulesTest, Subtotals) {
  ExpectBoth("rules", {
                          {"subtotals", ""},
                          {"subtotals 求和", ""},
                          {"subtotals sum 汇总!B", ""},
                          {"subtotals average", "分类汇总的汇总方式不是平均值"},
                          {"subtotals sum 汇总!A", "工作表“汇总”中A列没有分类汇总"},
                      });
  ExpectBoth("charts", {{"subtotals", "工作簿中没有分类汇总"}});
}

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
  ExpectBoth("rules", {{"chart 1 title", "工作簿中没有图表"}});
}

}  // namespace
}  // namespace pingfen::office
