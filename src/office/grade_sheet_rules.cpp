// Checks on a sheet's rules: data validation, the autofilter's criteria,
// the look a conditional format applies, sorting by several keys and
// subtotals.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <set>

#include "office/grade_common.h"
#include "office/grade_kinds.h"
#include "office/sheet_rules.h"
#include "office/text_order.h"
#include "office/values.h"
#include "textnum/textnum.h"

namespace pingfen::office {
namespace {

using textnum::EqualsNoCase;

// Grades the rules a sheet carries and the traces they leave: validations, filter criteria,
// conditional looks, sorting by several keys and subtotals. GradeSheetRules resolves the sheet
// once and hands it on with the rest of the reference and a prefix for notes; subtotals resolve
// their own, since their words are optional. The graders search for one rule that fits, and
// remember how far the closest came so that the note names the first thing missing. Range and
// column words are used without a test, so they must be valid before they get here.
const Aliases kValidationTypes = {
    {"整数", "whole"}, {"小数", "decimal"},         {"序列", "list"},    {"日期", "date"},
    {"时间", "time"},  {"文本长度", "text-length"}, {"自定义", "custom"}};
// The operators of validations and custom filters, first the Chinese names
// Excel's dialogs show.
const Aliases kOperators = {{"介于", "between"},
                            {"未介于", "not-between"},
                            {"等于", "equal"},
                            {"不等于", "not-equal"},
                            {"大于", "greater"},
                            {"小于", "less"},
                            {"大于或等于", "greater-equal"},
                            {"小于或等于", "less-equal"},
                            {"包含", "contains"},
                            {"不包含", "not-contains"},
                            {"开头是", "begins"},
                            {"结尾是", "ends"}};
const Aliases kSubtotalFunctions = {{"求和", "sum"},   {"平均值", "average"}, {"计数", "count"},
                                    {"最大值", "max"}, {"最小值", "min"},     {"乘积", "product"}};

// "2024-01-31" or "2024/1/31" as a spreadsheet's serial day (days since
// 1899-12-30).
std::optional<double> DateSerial(const std::string& text) {
  int y = 0, m = 0, day = 0;
  char s1 = 0, s2 = 0, extra = 0;
  // Exactly five fields means three numbers and two separators; a sixth would be text after the
  // date, so "2024-01-31x" is refused. Both separators must be the same.
  if (std::sscanf(text.c_str(), "%d%c%d%c%d%c", &y, &s1, &m, &s2, &day, &extra) != 5 || s1 != s2 ||
      (s1 != '-' && s1 != '/'))
    return std::nullopt;
  using namespace std::chrono;
  const year_month_day date{year{y}, month{static_cast<unsigned>(m)},
                            std::chrono::day{static_cast<unsigned>(day)}};
  // Refuses days the calendar lacks, such as 2024-02-30, before they are turned into a day count.
  if (!date.ok()) return std::nullopt;
  // 2024-01-31 gives 45322.
  return (sys_days{date} - sys_days{year{1899} / December / 30}).count();
}

// Tells whether a word belongs to a table, by its Chinese or its English name, since both lead to
// a name in the second column.
bool IsAlias(const std::string& word, const Aliases& aliases) {
  const std::string canonical = Canonical(word, aliases);
  return std::any_of(aliases.begin(), aliases.end(),
                     [&](const auto& alias) { return canonical == alias.second; });
}

// A value as written in a rule and a check: numbers as numbers, a date
// word as its serial number, else trimmed text (quotes around it dropped).
bool SameWord(std::string have, std::string want) {
  auto plain = [](std::string text) {
    text = textnum::Trim(text);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
      text = text.substr(1, text.size() - 2);
    // One leading "=" is dropped after the quotes, so "=5" in quotes, =5 and 5 all become 5.
    if (!text.empty() && text[0] == '=') text.erase(0, 1);
    return text;
  };
  have = plain(have);
  want = plain(want);
  auto number = [](const std::string& text) -> std::optional<double> {
    if (textnum::IsNumeric(text)) return textnum::LeadingNumber(text);
    return DateSerial(text);
  };
  const auto a = number(have), b = number(want);
  // A date meets its serial number here: 2024/1/31 and 45322 are the same value. If only one side
  // is a number, the texts must be equal.
  if (a && b) return SameNumber(*a, *b);
  return have == want;
}

// "a,b,c" (or "a，b，c") as a set of trimmed items.
std::multiset<std::string> Items(std::string list) {
  // The full-width comma takes three bytes in UTF-8, and all three are replaced by the plain one.
  for (std::size_t at; (at = list.find("，")) != std::string::npos;) list.replace(at, 3, ",");
  const std::vector<std::string> items = SplitList(list);
  // A multiset ignores order but keeps repeats: "a,b" equals "b,a" but not "a,b,b".
  return {items.begin(), items.end()};
}

std::int64_t Area(const CellRange& r) {
  // Both ends belong to the range, hence the + 1. Widening before the multiplication matters: a
  // full sheet of 1048576 rows by 16384 columns has about 17 billion cells, too many for 32 bits.
  return static_cast<std::int64_t>(r.last_row - r.first_row + 1) *
         (r.last_column - r.first_column + 1);
}

// Whether the validation's ranges (never overlapping) cover all of `want`.
bool Covers(const Sheet::Validation& v, const CellRange& want) {
  std::int64_t covered = 0;
  for (const CellRange& r : v.ranges) {
    const CellRange part{
        std::max(r.first_row, want.first_row), std::max(r.first_column, want.first_column),
        std::min(r.last_row, want.last_row), std::min(r.last_column, want.last_column)};
    // Ranges that do not meet give a first row or column beyond the last; such a part has no area
    // to add.
    if (part.first_row <= part.last_row && part.first_column <= part.last_column)
      covered += Area(part);
  }
  return covered == Area(want);
}

// Words a condition for a note: "between" with 1 and 10 becomes 介于1和10, while other operators show
// their first value only.
std::string Condition(const std::string& op, const std::vector<std::string>& values) {
  const std::string name = ChineseName(op, kOperators);
  if ((op == "between" || op == "not-between") && values.size() > 1)
    return name + values[0] + "和" + values[1];
  return name + (values.empty() ? "" : values[0]);
}

// validation RANGE [TYPE] | TYPE OPERATOR V [V] | list ITEMS
std::string Validation(const Sheet& sheet, const std::string& where, const std::string& rest,
                       const Words& w) {
  const CellRange range = *RangeAddress(rest);
  const std::string name = where + "区域" + RangeName(range);
  const std::string type = w.size() > 2 ? Canonical(w[2], kValidationTypes) : "";
  // A list has no operator, so its items start where the operator would stand.
  const std::string op = w.size() > 3 && type != "list" ? Canonical(w[3], kOperators) : "";
  // The values start after the type, or after the operator if there is one. The minimum keeps the
  // start from passing the end when the check has fewer words.
  std::vector<std::string> want(w.begin() + std::min<std::size_t>(w.size(), op.empty() ? 3 : 4),
                                w.end());
  const Sheet::Validation* found = nullptr;
  for (const auto& v : sheet.validations) {
    if (!Covers(v, range)) continue;
    // Kept for the note only: it separates a range without validation from one whose validation
    // differs. The last covering rule is the one remembered.
    found = &v;
    if (!type.empty() && v.type != type) continue;
    if (type == "list" && !want.empty()) {
      const bool is_range = want[0].find(':') != std::string::npos || v.values.size() == 1;
      // A rule with a single stored value, such as a reference to a range, also passes if it
      // equals the check's word regardless of case. Otherwise the items are compared without
      // regard to order.
      const bool same =
          is_range && v.values.size() == 1
              ? EqualsNoCase(v.values[0], want[0]) || Items(JoinList(v.values)) == Items(want[0])
              : Items(JoinList(v.values)) == Items(want[0]);
      if (!same) continue;
    }
    if (!op.empty()) {
      // The size test keeps the loop below within the rule's values. A rule may hold more values
      // than the check names; the extra ones are not compared.
      if (v.op != op || v.values.size() < want.size()) continue;
      bool same = true;
      for (std::size_t i = 0; i < want.size(); ++i) same = same && SameWord(v.values[i], want[i]);
      if (!same) continue;
    }
    return "";
  }
  if (!found) return name + "没有设置数据验证";
  // The source is blamed only if the remembered rule is a list too; with another type the note
  // speaks of the type.
  if (type == "list" && !want.empty() && found->type == "list")
    return name + "的序列来源不是" + Quoted(want[0]);
  const std::string kind = type.empty() ? "" : ChineseName(type, kValidationTypes);
  return name + "的数据验证不是" + kind + (op.empty() ? "" : Condition(op, want));
}

// autofilter COLUMN values V | OPERATOR V | top|bottom N [percent]
std::string FilterCriteria(const Sheet& sheet, const std::string& where, const std::string& rest,
                           const Words& w) {
  if (!sheet.autofilter) return where + "没有设置自动筛选";
  const int column = CellAddress(rest + "1")->second;
  const std::string name = where + ColumnName(column) + "列";
  // Both ends of the filter's range count as inside.
  if (column < sheet.autofilter->first_column || column > sheet.autofilter->last_column)
    return name + "不在自动筛选的区域中";
  const Sheet::FilterCriterion* criterion = nullptr;
  for (const auto& c : sheet.filters) {
    // If a column has several criteria, the last one is used.
    if (c.column == column) criterion = &c;
  }
  // A criterion with no values, conditions or top setting filters nothing and is treated like
  // none.
  if (!criterion ||
      (criterion->values.empty() && criterion->conditions.empty() && criterion->top.empty()))
    return name + "没有设置筛选条件";
  const std::string how = textnum::ToLowerAscii(w[2]);
  if (how == "values") {
    // The values ticked, or conditions "equal" joined by or.
    std::vector<std::string> shown = criterion->values;
    // A condition with another operator is left out of the shown values and does not fail the
    // check by itself.
    for (const auto& [op, value] : criterion->conditions) {
      if (op == "equal") shown.push_back(value);
    }
    // The shown values must be exactly those asked for: one too many fails just like one missing.
    return Items(JoinList(shown)) == Items(w[3]) ? ""
                                                 : name + "的筛选条件不是只显示" + Quoted(w[3]);
  }
  if (how == "top" || how == "bottom" || w[2] == "最大" || w[2] == "最小") {
    const bool top = how == "top" || w[2] == "最大";
    // A fifth word of whatever kind asks for a percentage instead of a number of items.
    const bool percent = w.size() > 4;
    const double count = w.Count(3);
    const std::string want =
        std::string(top ? "最大" : "最小") + "的" + w[3] + (percent ? "%" : "项");
    return criterion->top == (top ? "top" : "bottom") && criterion->top_percent == percent &&
                   SameNumber(criterion->top_count, count)
               ? ""
               : name + "的筛选条件不是" + want;
  }
  const std::string op = Canonical(w[2], kOperators);
  for (const auto& [have_op, value] : criterion->conditions) {
    // One matching condition is enough, even if the column has a second one.
    if (have_op == op && SameWord(value, w[3])) return "";
  }
  return name + "的筛选条件不是" + Condition(op, {w[3]});
}

// conditional RANGE fill|color RRGGBB
std::string ConditionalLook(const Workbook& book, const Sheet& sheet, const std::string& where,
                            const std::string& rest, const Words& w) {
  const CellRange range = *RangeAddress(rest);
  const std::string name = where + "区域" + RangeName(range);
  const bool fill = EqualsNoCase(w[2], "fill");
  const std::string& want = w.Color(3);
  const char* what = fill ? "填充颜色" : "字体颜色";
  bool any = false, any_colour = false;
  for (const auto& c : sheet.conditionals) {
    // The range must be the same; a rule on a larger range that includes it does not count.
    if (!(c.range == range)) continue;
    any = true;
    // The rule points into the workbook's table of formats by index; one outside the table is
    // skipped, which keeps the lookup within bounds.
    if (c.format < 0 || static_cast<std::size_t>(c.format) >= book.conditional_formats.size())
      continue;
    const CellStyle& look = book.conditional_formats[static_cast<std::size_t>(c.format)];
    const std::optional<std::string>& have = fill ? look.fill : look.font.color;
    // A format that leaves this colour unset is passed over, and the note can then say that the
    // colour was never set rather than wrong.
    if (!have) continue;
    any_colour = true;
    if (*have == want) return "";
  }
  if (!any) return name + "没有设置条件格式";
  if (!any_colour) return name + "的条件格式没有设置" + what;
  return name + "的条件格式的" + what + "不是" + want;
}

struct SortKey {
  int column = 0;
  bool descending = false;
};

// -1, 0, 1 as `a` sorts before, with or after `b` on a key; an empty cell
// goes last either way, as the suites sort.
int Order(const Cell* a, const Cell* b, bool numbers, bool descending, TextOrder texts) {
  // A cell that is absent and one with neither text nor number are equally empty.
  const bool a_empty = !a || (a->text.empty() && !a->number);
  const bool b_empty = !b || (b->text.empty() && !b->number);
  // Returns before the sign is turned for descending order; otherwise empty cells would come first
  // there.
  if (a_empty || b_empty) return a_empty == b_empty ? 0 : (a_empty ? 1 : -1);
  int order = 0;
  if (numbers) {
    // Both numbers exist here, because SortedByKeys sets the flag only for columns whose filled
    // cells all have one.
    order = *a->number < *b->number ? -1 : (*b->number < *a->number ? 1 : 0);
  } else {
    order = CompareTexts(a->text, b->text, texts);
  }
  return descending ? -order : order;
}

// Compares each row with the one above, key by key. With keys A ascending and B descending, the
// rows (1, 9), (1, 4), (2, 7) are in order: A ties in the first pair and B decides, while in the
// second pair A decides alone.
bool InOrder(const Sheet& sheet, const CellRange& range, const std::vector<SortKey>& keys,
             const std::vector<bool>& numbers, TextOrder texts) {
  for (int row = range.first_row + 1; row <= range.last_row; ++row) {
    for (std::size_t k = 0; k < keys.size(); ++k) {
      const int order = Order(sheet.Find(row - 1, keys[k].column), sheet.Find(row, keys[k].column),
                              numbers[k], keys[k].descending, texts);
      if (order > 0) return false;
      if (order < 0) break;  // this key decides; the later ones do not matter
    }
  }
  return true;
}

// range RANGE sorted COLUMN DIRECTION then COLUMN DIRECTION [then COLUMN DIRECTION]
std::string SortedByKeys(const Sheet& sheet, const std::string& where, const std::string& rest,
                         const Words& w) {
  const CellRange range = *RangeAddress(rest);
  std::vector<SortKey> keys;
  for (std::size_t i = 3; i < w.size(); ++i) {
    const std::string word = textnum::ToLowerAscii(w[i]);
    if (word == "then") continue;
    if (word == "ascending" || w[i] == "升序" || word == "descending" || w[i] == "降序") {
      // A direction belongs to the key just before it. A key with no direction stays ascending.
      if (!keys.empty()) keys.back().descending = word == "descending" || w[i] == "降序";
      continue;
    }
    std::string column = w[i];
    // The sheet is already known, so a sheet name in front of a key's column is cut off.
    if (const std::size_t bang = column.rfind('!'); bang != std::string::npos)
      column = column.substr(bang + 1);
    keys.push_back({CellAddress(column + "1")->second, false});
  }
  std::string note = where + "区域" + RangeName(range) + "没有按";
  for (std::size_t k = 0; k < keys.size(); ++k) {
    note += (k ? "、" : "") + ColumnName(keys[k].column) + "列" +
            (keys[k].descending ? "降序" : "升序");
  }
  note += "排序";
  std::vector<bool> numbers;
  for (const SortKey& key : keys) {
    bool all = true;
    for (int row = range.first_row; row <= range.last_row && all; ++row) {
      const Cell* cell = sheet.Find(row, key.column);
      // Empty cells do not stop a column from counting as numeric, but one filled cell without a
      // number does, and the loop ends there. Each key has its own flag, so a text key can stand
      // beside a numeric one.
      all = !cell || (cell->text.empty() && !cell->number) || cell->number.has_value();
    }
    numbers.push_back(all);
  }
  // The same text order must hold for all the keys and rows at once.
  const bool sorted =
      std::any_of(std::begin(kTextOrders), std::end(kTextOrders),
                  [&](TextOrder texts) { return InOrder(sheet, range, keys, numbers, texts); });
  return sorted ? "" : note;
}

// subtotals [FUNCTION] [COLUMN]: SUBTOTAL formulas (of that function, in
// that column) on rows grouped in an outline, as the subtotal command
// leaves them.
std::string Subtotals(const LoadedDocument& doc, const Words& w) {
  std::string function;
  std::size_t next = 1;
  // The function may be left out, so the word is tested first. Moving on only when it matches
  // leaves a column word in place to be read next.
  if (w.size() > next && IsAlias(w[next], kSubtotalFunctions))
    function = Canonical(w[next++], kSubtotalFunctions);
  std::vector<const Sheet*> sheets;
  std::string where;
  // -1 means no column was named, and formulas in all columns count.
  int column = -1;
  if (w.size() > next) {
    std::string rest, named;
    const Sheet* sheet = SheetOf(doc, w[next], &rest, &named);
    if (!sheet) return "工作簿中没有工作表" + Quoted(named);
    if (!named.empty()) where = "工作表" + Quoted(sheet->name) + "中";
    column = CellAddress(rest + "1")->second;
    sheets.push_back(sheet);
  } else {
    // Without a column the whole workbook is searched; the pointers refer to the document's own
    // sheets.
    for (const Sheet& sheet : doc.workbook.sheets) sheets.push_back(&sheet);
  }
  bool any = false, of_function = false;
  for (const Sheet* sheet : sheets) {
    bool here = false;
    for (const auto& [at, cell] : sheet->cells.InOrder()) {
      const std::string have = cell.formula.empty() ? "" : SubtotalFunction(cell.formula);
      if (have.empty() || (column >= 0 && at.second != column)) continue;
      any = true;
      // Counted as a subtotal before this test, so the note can blame the function rather than
      // report that there are none.
      if (!function.empty() && have != function) continue;
      of_function = here = true;
    }
    // The formula and the grouped rows must be on the same sheet, which is why the flag starts
    // anew for each one.
    if (here && sheet->grouped_rows > 0) return "";
  }
  const std::string where_column = where + (column >= 0 ? ColumnName(column) + "列" : "");
  // The notes follow the order of the tests: no subtotal, then the wrong function, and last a
  // missing outline.
  if (!any) return where_column + (where_column.empty() ? "工作簿中" : "") + "没有分类汇总";
  if (!of_function)
    return where_column + "分类汇总的汇总方式不是" + ChineseName(function, kSubtotalFunctions);
  return where_column.empty() ? "分类汇总没有分级显示" : where_column + "的分类汇总没有分级显示";
}

}  // namespace

std::string SubtotalFunction(const std::string& formula) {
  const std::string upper = textnum::ToUpperAscii(formula);
  const std::size_t at = upper.find("SUBTOTAL(");
  if (at == std::string::npos) return "";
  // Skips the nine characters of "SUBTOTAL(" and reads the code. Codes from 101 do the same sums
  // without hidden rows, and the remainder folds them together: 109 becomes 9, a sum.
  const int code = static_cast<int>(textnum::LeadingNumber(upper.substr(at + 9))) % 100;
  switch (code) {
    case 1:
      return "average";
    // Counting numbers and counting filled cells are not told apart.
    case 2:
    case 3:
      return "count";
    case 4:
      return "max";
    case 5:
      return "min";
    case 6:
      return "product";
    case 9:
      return "sum";
    default:
      return "other";
  }
}

std::string GradeSheetRules(const LoadedDocument& doc, const Words& w) {
  const std::string head = textnum::ToLowerAscii(w[0]);
  // Handled before the sheet is looked up, since w[1] may be absent or name a function here.
  if (head == "subtotals") return Subtotals(doc, w);
  std::string rest, named;
  const Sheet* sheet = SheetOf(doc, w[1], &rest, &named);
  if (!sheet) return "工作簿中没有工作表" + Quoted(named);
  const std::string where = named.empty() ? "" : "工作表" + Quoted(sheet->name) + "中";
  if (head == "validation") return Validation(*sheet, where, rest, w);
  if (head == "autofilter") return FilterCriteria(*sheet, where, rest, w);
  if (head == "conditional") return ConditionalLook(doc.workbook, *sheet, where, rest, w);
  // What is left is sorting by several keys.
  return SortedByKeys(*sheet, where, rest, w);
}

}  // namespace pingfen::office
