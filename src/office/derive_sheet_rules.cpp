/*
 * Compares the rules of one answer sheet, and the parts of its charts, with the original, and
 * appends a check for what was added or changed. For the rules, a missing original sheet is
 * replaced by an empty one, so the helpers need no null case and see its rules as new. The helpers
 * share nothing but the output list, so their order is the order of the findings. Charts are
 * paired by their number through the whole workbook, which is why the caller passes how many came
 * before this sheet.
 */
#include "office/derive_sheet_rules.h"

#include <algorithm>

#include "office/grade_common.h"
#include "office/sheet_rules.h"
#include "office/values.h"

namespace pingfen::office {
namespace {

using Words = std::vector<std::string>;

// A long list of ranges is named by its first ones only.
constexpr std::size_t kMaxRanges = 20;

// The ranges are part of the match, so a rule stretched from B2:B8 to B2:B9 counts as new and is
// written out in full.
bool SameValidation(const Sheet::Validation& x, const Sheet::Validation& y) {
  return x.type == y.type && x.op == y.op && x.values == y.values && x.ranges == y.ranges;
}

void Validations(const Sheet& was, const Sheet& b, const std::string& prefix,
                 std::vector<Finding>* out) {
  for (const auto& v : b.validations) {
    if (std::any_of(was.validations.begin(), was.validations.end(),
                    [&](const auto& old) { return SameValidation(old, v); }))
      continue;
    // One validation over several ranges becomes one check for each of the first kMaxRanges
    // ranges.
    for (std::size_t i = 0; i < v.ranges.size() && i < kMaxRanges; ++i) {
      Words words = {"validation", prefix + RangeName(v.ranges[i]), v.type};
      // A list puts its choices into one word, such as 销售部,市场部. Other types write the operator and
      // then its values as separate words, as in "whole between 0 100000"; without an operator the
      // type stands alone.
      if (v.type == "list") {
        words.push_back(JoinList(v.values));
      } else if (!v.op.empty()) {
        words.push_back(v.op);
        words.insert(words.end(), v.values.begin(), v.values.end());
      }
      out->push_back(CheckFinding(words));
    }
  }
  for (const auto& v : was.validations) {
    for (std::size_t i = 0; i < v.ranges.size() && i < kMaxRanges; ++i) {
      // Removal goes by the range alone. A range that kept a validation with other settings is not
      // reported as removed; the loop above has already named its new rule.
      const bool kept = std::any_of(b.validations.begin(), b.validations.end(), [&](const auto& n) {
        return std::find(n.ranges.begin(), n.ranges.end(), v.ranges[i]) != n.ranges.end();
      });
      if (!kept)
        out->push_back(CheckFinding(Words{"not", "validation", prefix + RangeName(v.ranges[i])}));
    }
  }
}

bool SameCriterion(const Sheet::FilterCriterion& x, const Sheet::FilterCriterion& y) {
  return x.column == y.column && x.values == y.values && x.conditions == y.conditions &&
         x.top == y.top && x.top_count == y.top_count && x.top_percent == y.top_percent;
}

void Filters(const Sheet& was, const Sheet& b, const std::string& prefix,
             std::vector<Finding>* out) {
  // Without an autofilter there are no criteria to name; View reports the filter's removal.
  if (!b.autofilter) return;
  for (const auto& c : b.filters) {
    if (std::any_of(was.filters.begin(), was.filters.end(),
                    [&](const auto& old) { return SameCriterion(old, c); }))
      continue;
    const std::string column = prefix + ColumnName(c.column);
    // Conditions of the kind "equal" join the listed values, so a filter stored either way yields
    // the same "values" check. The rest get a check each, except "other", which is skipped.
    std::vector<std::string> shown = c.values;
    for (const auto& [op, value] : c.conditions) {
      if (op == "equal") {
        shown.push_back(value);
      } else if (op != "other") {
        out->push_back(CheckFinding(Words{"autofilter", column, op, value}));
      }
    }
    if (!shown.empty())
      out->push_back(CheckFinding(Words{"autofilter", column, "values", JoinList(shown)}));
    if (!c.top.empty()) {
      // The count follows the kind, and "percent" is added when the count is a share and not a
      // number of items.
      Words words = {"autofilter", column, c.top, NumberText(c.top_count)};
      if (c.top_percent) words.push_back("percent");
      out->push_back(CheckFinding(words));
    }
  }
}

void ConditionalLooks(const Workbook& original, const Workbook& answer, const Sheet& was,
                      const Sheet& b, const std::string& prefix, std::vector<Finding>* out) {
  // The index is valid only in its own workbook's table, so each side is looked up in its own
  // book. A negative or too large index means the rule has no look.
  auto look = [](const Workbook& book, const Sheet::Conditional& c) -> const CellStyle* {
    return c.format >= 0 && static_cast<std::size_t>(c.format) < book.conditional_formats.size()
               ? &book.conditional_formats[static_cast<std::size_t>(c.format)]
               : nullptr;
  };
  for (const auto& c : b.conditionals) {
    const CellStyle* now = look(answer, c);
    if (!now) continue;
    // Fill and text colour are separate checks, fill first; one that is unset yields none.
    for (bool fill : {true, false}) {
      const auto& colour = fill ? now->fill : now->font.color;
      if (!colour) continue;
      const bool old =
          std::any_of(was.conditionals.begin(), was.conditionals.end(), [&](const auto& o) {
            const CellStyle* then = look(original, o);
            // The match is on range and colour, not on the rule. A rule whose condition changed
            // but whose fill stayed yields no fill check here.
            return o.range == c.range && then && (fill ? then->fill : then->font.color) == colour;
          });
      if (!old)
        out->push_back(CheckFinding(
            Words{"conditional", prefix + RangeName(c.range), fill ? "fill" : "color", *colour}));
    }
  }
}

// The first SUBTOTAL formula's function and column, "" when none.
std::pair<std::string, int> FirstSubtotal(const Sheet& sheet) {
  for (const auto& [at, cell] : sheet.cells.InOrder()) {
    if (cell.formula.empty()) continue;
    const std::string function = SubtotalFunction(cell.formula);
    // The column is that of the cell holding the formula, counted from 0.
    if (!function.empty()) return {function, at.second};
  }
  return {"", 0};
}

void Subtotals(const Sheet& was, const Sheet& b, const std::string& prefix,
               std::vector<Finding>* out) {
  const auto [function, column] = FirstSubtotal(b);
  // Both signs are required: a SUBTOTAL formula and grouped rows. A formula typed into an
  // ungrouped sheet does not count.
  if (function.empty() || b.grouped_rows == 0) return;
  // An original that already shows both signs yields nothing, even when the function or column
  // differs.
  if (was.grouped_rows > 0 && !FirstSubtotal(was).first.empty()) return;
  Words words = {"subtotals"};
  // A function known only as "other" is left out, and the check names just the column.
  if (function != "other") words.push_back(function);
  words.push_back(prefix + ColumnName(column));
  out->push_back(CheckFinding(words));
}

}  // namespace

void DeriveSheetRules(const Workbook& original, const Workbook& answer, const Sheet* a,
                      const Sheet& b, const std::string& prefix, std::vector<Finding>* out) {
  const Sheet empty;
  const Sheet& was = a ? *a : empty;
  Validations(was, b, prefix, out);
  Filters(was, b, prefix, out);
  ConditionalLooks(original, answer, was, b, prefix, out);
  Subtotals(was, b, prefix, out);
}

void DeriveChartParts(const Workbook& original, const Sheet& b, std::size_t first,
                      std::vector<Finding>* out) {
  // Lines up the original's charts in sheet order, so that a position in this list is a chart's
  // number less one.
  std::vector<const Chart*> before;
  for (const Sheet& sheet : original.sheets) {
    for (const Chart& chart : sheet.charts) before.push_back(&chart);
  }
  const Chart none;
  for (std::size_t i = 0; i < b.charts.size(); ++i) {
    const Chart& now = b.charts[i];
    const std::size_t index = first + i;
    // A chart with no counterpart is compared with a blank one, so its parts show up as new. With
    // `first` 2, the sheet's first chart has index 2 and is written as chart 3.
    const Chart& was = index < before.size() ? *before[index] : none;
    const std::string n = std::to_string(index + 1);
    // Tells a missing title from an empty one: empty is written without text ("chart 1 title"),
    // missing gives "not chart 1 title".
    auto title = [&](const char* part, const std::optional<std::string>& x,
                     const std::optional<std::string>& y) {
      if (y == x) return;
      if (y) {
        Words words = {"chart", n, part};
        if (!y->empty()) words.push_back(*y);
        out->push_back(CheckFinding(words));
      } else {
        out->push_back(CheckFinding(Words{"not", "chart", n, part}));
      }
    };
    // Axes as shown: a bar chart's categories run up the vertical one.
    auto horizontal = [](const Chart& c) {
      return c.type == "bar" ? c.value_title : c.category_title;
    };
    auto vertical = [](const Chart& c) {
      return c.type == "bar" ? c.category_title : c.value_title;
    };
    title("title", was.title, now.title);
    title("x-title", horizontal(was), horizontal(now));
    title("y-title", vertical(was), vertical(now));
    if (now.legend != was.legend)
      out->push_back(CheckFinding(Words{"chart", n, "legend", now.legend}));
    for (const auto& series : now.series) {
      // Series are matched by name alone, so changed data under the same name yields nothing.
      // Unnamed and removed series are not reported.
      const bool old = std::any_of(was.series.begin(), was.series.end(),
                                   [&](const auto& s) { return s.name == series.name; });
      if (!old && !series.name.empty())
        out->push_back(CheckFinding(Words{"chart", n, "series", series.name}));
    }
    if (now.data_labels != was.data_labels) {
      Words words = {"chart", n, "data-labels"};
      if (!now.data_labels) words.push_back("no");
      out->push_back(CheckFinding(words));
    }
  }
}

}  // namespace pingfen::office
