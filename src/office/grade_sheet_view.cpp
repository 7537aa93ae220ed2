// Checks on a sheet's view and rules: frozen panes, an autofilter, the
// tab's colour, conditional formats.
#include <algorithm>

#include "office/grade_common.h"
#include "office/grade_kinds.h"
#include "office/values.h"
#include "textnum/textnum.h"

namespace pingfen::office {

// Each pair holds the Chinese word and then the canonical rule. GradeSheetView looks for a check's
// rule among the second halves, so a rule missing here would be read as a value instead.
const Aliases kConditionalAliases = {{"大于", "greater"},          {"小于", "less"},
                                     {"介于", "between"},          {"等于", "equal"},
                                     {"不等于", "not-equal"},      {"大于或等于", "greater-equal"},
                                     {"小于或等于", "less-equal"}, {"公式", "formula"},
                                     {"数据条", "data-bar"},       {"色阶", "color-scale"},
                                     {"图标集", "icon-set"},       {"前几项", "top"},
                                     {"重复值", "duplicate"}};

// Returns an empty string when the check holds and a Chinese note when it fails. A first word
// other than sheet, conditional or freeze ends up at the autofilter check.
std::string GradeSheetView(const LoadedDocument& doc, const Words& w) {
  const std::string head = textnum::ToLowerAscii(w[0]);
  if (head == "sheet") {  // sheet NAME tab-color RRGGBB
    for (const Sheet& sheet : doc.workbook.sheets) {
      if (sheet.name != w[1]) continue;
      const std::string name = "工作表" + Quoted(w[1]);
      if (!sheet.tab_color) return name + "没有设置标签颜色";
      return *sheet.tab_color == w.Color(3) ? "" : name + "的标签颜色不是" + w.Color(3);
    }
    return "工作簿中没有名为" + Quoted(w[1]) + "的工作表";
  }
  std::string rest, named;
  // A check without a second word still needs a sheet, so "A1" stands in for the reference. When
  // `named` stays empty, the notes leave the sheet's name out.
  const Sheet* sheet =
      w.size() > 1 ? SheetOf(doc, w[1], &rest, &named) : SheetOf(doc, "A1", &rest, &named);
  if (!sheet) return "工作簿中没有工作表" + Quoted(named);
  const std::string where = named.empty() ? "" : "工作表" + Quoted(sheet->name) + "中";
  if (head == "conditional") {  // conditional RANGE [RULE] [V]
    const CellRange range = *RangeAddress(rest);
    const std::string name = where + "区域" + RangeName(range);
    bool any = false;
    // The rule word may be left out before the value.
    std::string rule = w.size() > 2 ? Canonical(w[2], kConditionalAliases) : "";
    // This bool hides the outer string `named` and tells whether word 2 is a known rule.
    // Canonical's result alone can't tell, because it may be a value.
    const bool named = std::any_of(kConditionalAliases.begin(), kConditionalAliases.end(),
                                   [&](const auto& alias) { return rule == alias.second; });
    // For "conditional A1:A9 60", "60" is no known rule, so it becomes the value and `rule` is
    // cleared, which lets a format with any rule match. For "conditional A1:A9 大于 60" the rule is
    // "greater" and the value is word 3.
    const std::string value_word = w.size() > 3 ? w[3] : (w.size() > 2 && !named ? w[2] : "");
    if (!named) rule.clear();
    // Several formats may cover the same range. One match is enough, so a mismatch moves on to the
    // next format instead of failing.
    for (const auto& c : sheet->conditionals) {
      if (!(c.range == range)) continue;
      any = true;
      if (!rule.empty() && c.rule != rule) continue;
      if (value_word.empty()) return "";
      // The conditional expression makes a temporary string, which the const reference keeps alive
      // to the end of the loop body. Only the format's first value is compared.
      const std::string& value = c.values.empty() ? "" : c.values[0];
      const bool same =
          textnum::IsNumeric(value) && textnum::IsNumeric(value_word)
              ? SameNumber(textnum::LeadingNumber(value), textnum::LeadingNumber(value_word))
              : textnum::Trim(value) == textnum::Trim(value_word);
      if (same) return "";
    }
    // `any` separates a range with no format at all from one whose formats differ in rule or
    // value, so the note names the right problem.
    if (!any) return name + "没有设置条件格式";
    return name + "的条件格式不是" + (rule.empty() ? "" : ChineseName(rule, kConditionalAliases)) +
           value_word;
  }
  if (head == "freeze") {  // freeze REF: the first cell below and right of the split
    const auto [row, column] = *CellAddress(rest);
    if (!sheet->frozen) return where + "没有冻结窗格";
    return sheet->frozen->first == row && sheet->frozen->second == column
               ? ""
               : where + "冻结窗格的位置不是" + CellName(row, column);
  }
  // autofilter [RANGE]
  if (!sheet->autofilter) return where + "没有设置自动筛选";
  // Without a range, any autofilter on the sheet passes.
  if (w.size() < 2) return "";
  const CellRange want = *RangeAddress(rest);
  return *sheet->autofilter == want ? "" : where + "自动筛选的区域不是" + RangeName(want);
}

}  // namespace pingfen::office
