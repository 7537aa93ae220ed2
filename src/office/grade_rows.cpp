// Checks on rows and columns: a row's height, rows and columns hidden.
#include <algorithm>

#include "office/grade_common.h"
#include "office/grade_kinds.h"
#include "office/values.h"
#include "textnum/textnum.h"

namespace pingfen::office {

namespace {

// Grades a row's height or whether a row or column is hidden, by turning the check's word into an
// index and looking it up in the sheet's spans. Spans include both ends, so an index equal to
// either one is inside.
bool Within(const std::vector<std::pair<int, int>>& ranges, int index) {
  return std::any_of(ranges.begin(), ranges.end(),
                     [&](const auto& r) { return r.first <= index && index <= r.second; });
}

}  // namespace

std::string GradeRowsColumns(const LoadedDocument& doc, const Words& w) {
  std::string rest, named;
  const Sheet* sheet = SheetOf(doc, w[1], &rest, &named);
  if (!sheet) return "工作簿中没有工作表" + Quoted(named);
  const std::string where = named.empty() ? "" : "工作表" + Quoted(sheet->name) + "中";
  const bool row = textnum::EqualsNoCase(w[0], "row");
  // Rows are written from 1 and stored from 0. A column's letters become an address by adding a
  // row: "C" is read as "C1", and its column part is taken.
  const int index = row ? w.Count(1) - 1 : CellAddress(rest + "1")->second;
  const std::string name = where + (row ? "第" + rest + "行" : ColumnName(index) + "列");
  if (textnum::EqualsNoCase(w[2], "hidden")) {
    const bool yes = w.size() < 4 || textnum::EqualsNoCase(w[3], "yes");
    const bool hidden = Within(row ? sheet->hidden_rows : sheet->hidden_columns, index);
    if (hidden == yes) return "";
    return name + (yes ? "没有隐藏" : "不应隐藏");
  }
  // The last height given to the row wins.
  double height = sheet->default_row_height;
  // Spans are read in order without stopping, so a later one replaces an earlier one.
  for (const auto& span : sheet->row_heights) {
    if (span.first <= index && index <= span.last) height = span.points;
  }
  const double want = w.Number(3);
  return NearlyEqual(height, want, 0.5) ? "" : name + "的行高不是" + NumberText(want) + "磅";
}

}  // namespace pingfen::office
