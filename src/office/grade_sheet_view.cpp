// Checks on a sheet's view: frozen panes, an autofilter, the tab's colour.
#include "office/grade_common.h"
#include "office/grade_kinds.h"
#include "office/values.h"
#include "textnum/textnum.h"

namespace pingfen::office {

std::string GradeSheetView(const LoadedDocument& doc, const Words& w) {
  const std::string head = textnum::ToLowerAscii(w[0]);
  if (head == "sheet") {  // sheet NAME tab-color RRGGBB
    for (const Sheet& sheet : doc.workbook.sheets) {
      if (sheet.name != w[1]) continue;
      const std::string name = "工作表" + Quoted(w[1]);
      if (!sheet.tab_color) return name + "没有设置标签颜色";
      return *sheet.tab_color == *ColorHex(w[3]) ? "" : name + "的标签颜色不是" + *ColorHex(w[3]);
    }
    return "工作簿中没有名为" + Quoted(w[1]) + "的工作表";
  }
  std::string rest, named;
  const Sheet* sheet =
      w.size() > 1 ? SheetOf(doc, w[1], &rest, &named) : SheetOf(doc, "A1", &rest, &named);
  if (!sheet) return "工作簿中没有工作表" + Quoted(named);
  const std::string where = named.empty() ? "" : "工作表" + Quoted(sheet->name) + "中";
  if (head == "freeze") {  // freeze REF: the first cell below and right of the split
    const auto [row, column] = *CellAddress(rest);
    if (!sheet->frozen) return where + "没有冻结窗格";
    return sheet->frozen->first == row && sheet->frozen->second == column
               ? ""
               : where + "冻结窗格的位置不是" + CellName(row, column);
  }
  // autofilter [RANGE]
  if (!sheet->autofilter) return where + "没有设置自动筛选";
  if (w.size() < 2) return "";
  const CellRange want = *RangeAddress(rest);
  return *sheet->autofilter == want ? "" : where + "自动筛选的区域不是" + RangeName(want);
}

}  // namespace pingfen::office
