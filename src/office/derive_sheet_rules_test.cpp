// --derive on a sheet's rules and charts' parts: each answer is a workbook
// LibreOffice saved from our flat sources, its original the same with the
// rules taken out; the derived list names each, the answer passes all and
// the original none.
#include <gtest/gtest.h>

#include "office/testing/derived_pairs.h"

namespace pingfen::office {
namespace {

using testing::Edit;

struct Pair {
  const char* fixture;
  std::vector<Edit> undone;
  std::vector<std::string> checks;
};

const std::vector<Pair> kPairs = {
    {"suite-made/sheet/rules.xlsx",
     {{"xl/styles.xml", "indent=\"2\"", "indent=\"0\""},
      {"xl/worksheets/sheet1.xml", " dxfId=\"0\"", ""},
      {"xl/worksheets/sheet1.xml", "dataValidations", "ignoredValidations"},
      {"xl/worksheets/sheet2.xml", "filterColumn", "ignoredColumn"},
      {"xl/worksheets/sheet4.xml", "outlineLevel=\"1\"", "outlineLevel=\"0\""},
      {"xl/worksheets/sheet4.xml", "outlineLevel=\"2\"", "outlineLevel=\"0\""}},
     {"cell 数据!A2 indent 2", "validation 数据!B2:B8 list 销售部,市场部",
      "validation 数据!C2:C8 whole between 0 100000",
      "validation 数据!D2:D3 decimal greater-equal 1.5", "conditional 数据!C2:C8 fill C6EFCE",
      "conditional 数据!C2:C8 color 006100", "autofilter 筛选!A values 北京,上海",
      "autofilter 筛选!C greater 100", "subtotals sum 汇总!B"}},
    {"suite-made/sheet/rules.ods",
     {{"content.xml", "fo:margin-left=\"0.278in\"", "fo:margin-left=\"0in\""},
      {"content.xml", "calcext:apply-style-name=\"好\"", "calcext:apply-style-name=\"Default\""},
      {"content.xml", "table:content-validation-name", "table:ignored-validation-name"},
      {"content.xml", "table:filter-condition", "table:ignored-condition"},
      {"content.xml", "<table:table-row-group>", ""},
      {"content.xml", "</table:table-row-group>", ""}},
     {"cell 数据!A2 indent 2", "validation 数据!B2:B8 list 销售部,市场部",
      "validation 数据!C2:C8 whole between 0 100000",
      "validation 数据!D2:D3 decimal greater-equal 1.5", "conditional 数据!C2:C8 fill C6EFCE",
      "conditional 数据!C2:C8 color 006100", "autofilter 筛选!A values 北京,上海",
      "autofilter 筛选!C greater 100", "subtotals sum 汇总!B"}},
    // The charts taken out: the first gains its parts, the second (no
    // title, legend or labels) none.
    {"suite-made/sheet/charts.xlsx",
     {{"xl/worksheets/_rels/sheet1.xml.rels", "relationships/drawing", "relationships/none"}},
     {"chart column 销售!A1:C4", "chart pie 销售!A2:B4", "chart 1 title 各月销售额",
      "chart 1 x-title 月份", "chart 1 y-title 金额（万元）", "chart 1 legend bottom",
      "chart 1 series 北京", "chart 1 series 上海", "chart 1 data-labels"}},
    {"suite-made/sheet/charts.ods",
     {{"content.xml", "xlink:href=\"./Object ", "xlink:href=\"./Gone "}},
     {"chart column 销售!A1:C4", "chart pie 销售!A2:B4", "chart 1 title 各月销售额",
      "chart 1 x-title 月份", "chart 1 y-title 金额（万元）", "chart 1 legend bottom",
      "chart 1 series 北京", "chart 1 series 上海", "chart 1 data-labels"}},
};

TEST(DeriveSheetRulesTest, EachPairYieldsItsRulesAndRoundTrips) {
  for (const Pair& pair : kPairs)
    testing::ExpectDerivedPair(pair.fixture, pair.undone, pair.checks);
}

}  // namespace
}  // namespace pingfen::office
