// Checks on a chart's parts: its title, axis titles, legend, series and
// data labels. Charts are counted through the workbook, sheet by sheet.
#include "office/grade_common.h"
#include "office/grade_kinds.h"
#include "textnum/textnum.h"

namespace pingfen::office {
namespace {

using textnum::EqualsNoCase;

const Aliases kLegendPlaces = {{"靠右", "right"},  {"靠左", "left"},      {"顶部", "top"},
                               {"底部", "bottom"}, {"右上", "top-right"}, {"无", "none"}};

// Without a fourth word the title merely has to exist; with one, the texts must agree apart from
// blanks at the ends.
std::string TitleNote(const std::string& chart, const char* what,
                      const std::optional<std::string>& have, const Words& w) {
  if (!have) return chart + "没有" + what;
  if (w.size() < 4 || textnum::Trim(*have) == textnum::Trim(w[3])) return "";
  return chart + "的" + what + "不是" + Quoted(w[3]);
}

}  // namespace

std::string GradeChartParts(const LoadedDocument& doc, const Words& w) {
  // Charts are numbered from 1 across the whole workbook. With two charts on the first sheet and
  // one on the second, 3 names the chart on the second.
  const std::size_t n = static_cast<std::size_t>(w.Count(1));
  const Chart* chart = nullptr;
  std::size_t seen = 0;
  for (const auto& sheet : doc.workbook.sheets) {
    for (const auto& c : sheet.charts) {
      // The loops run on after a match, so `seen` ends as the total, which tells a workbook
      // without charts from a number that is too high.
      if (++seen == n) chart = &c;
    }
  }
  if (!chart) return seen == 0 ? "工作簿中没有图表" : "工作簿中没有第" + w[1] + "个图表";
  const std::string name = "第" + w[1] + "个图表";
  const std::string part = textnum::ToLowerAscii(w[2]);
  if (part == "title") return TitleNote(name, "标题", chart->title, w);
  if (part == "x-title" || part == "y-title" || w[2] == "横坐标轴标题" || w[2] == "纵坐标轴标题") {
    const bool horizontal = part == "x-title" || w[2] == "横坐标轴标题";
    // A bar chart lies on its side: its categories run up the vertical axis.
    const bool category = horizontal != (chart->type == "bar");
    // For a column chart x-title reads category_title; for a bar chart it reads value_title, and
    // y-title the reverse. The note keeps the axis the check named.
    return TitleNote(name, horizontal ? "横坐标轴标题" : "纵坐标轴标题",
                     category ? chart->category_title : chart->value_title, w);
  }
  if (part == "legend") {
    const std::string want = Canonical(w[3], kLegendPlaces);
    // The order of these tests picks the note: an unwanted legend first, then a missing one, and
    // what remains is a legend in the wrong place.
    if (chart->legend == want) return "";
    if (want == "none") return name + "不应显示图例";
    if (chart->legend == "none") return name + "没有图例";
    return name + "的图例位置不是" + ChineseName(want, kLegendPlaces);
  }
  if (part == "series") {
    // One series with the name is enough; its position and the other series do not matter.
    for (const auto& series : chart->series) {
      if (textnum::Trim(series.name) == textnum::Trim(w[3])) return "";
    }
    return name + "中没有名为" + Quoted(w[3]) + "的系列";
  }
  // data-labels [yes|no]
  const bool yes = w.size() < 4 || EqualsNoCase(w[3], "yes");
  if (chart->data_labels == yes) return "";
  return name + (yes ? "没有显示数据标签" : "不应显示数据标签");
}

}  // namespace pingfen::office
