// --derive on spreadsheets: sheets by position (renamed, added), then on
// each sheet its cells in reading order (formulas filled in, values typed,
// number formats), merged cells, column widths and charts.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "office/derive.h"
#include "office/derive_sheet_rules.h"
#include "office/grade_common.h"
#include "office/values.h"
#include "textnum/textnum.h"

namespace pingfen::office {
namespace {

using Words = std::vector<std::string>;

// A sheet name as a reference writes it: quoted unless letters and digits.
std::string SheetWord(const std::string& name) {
  // Bytes of 0x80 and up count as letters, so a UTF-8 name such as 数据 stays bare. An empty name is
  // not plain and comes out as two quotes.
  const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    // The cast comes first because std::isalnum is undefined for a negative char, which plain char
    // can give for such bytes.
    return static_cast<unsigned char>(c) >= 0x80 || std::isalnum(static_cast<unsigned char>(c)) ||
           c == '_';
  });
  // A leading digit forces quotes even when the rest is plain: 2024 becomes '2024', while Q1 stays
  // Q1.
  if (plain && !(name[0] >= '0' && name[0] <= '9')) return name;
  std::string quoted = "'";
  for (char c : name) {
    quoted += c;
    // A quote inside the name is doubled, so that Bob's becomes 'Bob''s' and the closing quote can
    // still be told apart.
    if (c == '\'') quoted += '\'';
  }
  return quoted + "'";
}

// Writes a width with at most two decimals and no idle zeros: 12.50 gives 12.5 and 8.00 gives 8.
// The text from %.2f has a decimal point, which stops the loop before it can eat zeros of the
// whole part, so 10.00 gives 10, not 1.
std::string Width(double characters) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", characters);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  // What is left of a whole number here is "8.", so the point goes too.
  if (s.back() == '.') s.pop_back();
  return s;
}

// The value word of a cell as the value check reads it back.
std::string ValueWord(const Cell& cell) {
  // The number wins over the text when a cell has both; text is trimmed, as SameValue trims it
  // when comparing.
  return cell.number ? NumberText(*cell.number) : textnum::Trim(cell.text);
}

// A cell the original lacks equals a blank one, so a cell that exists just to carry formatting is
// no change of value. Two numbers go through SameNumber; a number against a text falls back to
// comparing the trimmed texts.
bool SameValue(const Cell* a, const Cell& b) {
  if (!a) return b.text.empty() && !b.number;
  if (a->number && b.number) return SameNumber(*a->number, *b.number);
  return textnum::Trim(a->text) == textnum::Trim(b.text);
}

// Gives "" when ChartBox finds no box for the chart; Charts then leaves the range out of its
// check.
std::string ChartRange(const Chart& chart) {
  const auto box = ChartBox(chart);
  return box ? RangeName(*box) : "";
}

// Works in two passes: the answer's cells against the original's at the same place, then the
// original's cells that the answer no longer has. For an added sheet `a` is null, so its filled
// cells are reported as new and the second pass is skipped.
void Cells(const Sheet* a, const Sheet& b, const std::string& prefix, std::vector<Finding>* out) {
  for (const auto& [at, cell] : b.cells.InOrder()) {
    const std::string ref = prefix + CellName(at.first, at.second);
    const Cell* before = a ? a->Find(at.first, at.second) : nullptr;
    // A formula cell is judged by its formula alone. A different calculated result under the same
    // formula yields nothing.
    if (!cell.formula.empty()) {
      if (!before || before->formula != cell.formula)
        out->push_back(CheckFinding(Words{"cell", ref, "formula", cell.formula}));
    } else if (!SameValue(before, cell)) {
      // The cell is still there but was emptied, so the check denies the old value. SameValue
      // takes a missing cell and a blank one as equal, so an original cell exists whenever this
      // point is reached.
      if (cell.text.empty() && !cell.number) {
        if (before)
          out->push_back(CheckFinding(Words{"not", "cell", ref, "value", ValueWord(*before)}));
      } else {
        out->push_back(CheckFinding(Words{"cell", ref, "value", ValueWord(cell)}));
      }
    }
    // The format is compared apart from the value, so one cell can yield both: a new 0.25 shown as
    // 0% gives a value check and a format check. A cell the original lacks starts from General.
    const std::string had = before ? before->format : "General";
    if (cell.format != had && !cell.format.empty()) {
      out->push_back(CheckFinding(Words{"cell", ref, "format", cell.format}));
    }
  }
  if (!a) return;
  for (const auto& [at, cell] : a->cells.InOrder()) {
    // Cells still present were handled above, emptied ones included. An original cell without text
    // or number has no value to deny.
    if (b.Find(at.first, at.second) || (cell.text.empty() && !cell.number)) continue;
    out->push_back(CheckFinding(
        Words{"not", "cell", prefix + CellName(at.first, at.second), "value", ValueWord(cell)}));
  }
}

// The cell's look as the look checks name it, against the original's.
void Looks(const Workbook& original, const Workbook& answer, const Sheet* a, const Sheet& b,
           const std::string& prefix, std::vector<Finding>* out) {
  // Static because style_of returns a reference to it, and `now` and `was` hold such references.
  static const CellStyle kDefault;
  auto style_of = [](const Workbook& book, const Cell* cell, bool excel) -> const CellStyle& {
    // In a workbook that has cell styles, a missing cell takes style 0, the default of .xlsx;
    // otherwise the index is -1. Any index outside the table ends at kDefault, so the lookup stays
    // in bounds.
    const int index = cell ? cell->style : (excel ? 0 : -1);
    return index >= 0 && static_cast<std::size_t>(index) < book.cell_styles.size()
               ? book.cell_styles[static_cast<std::size_t>(index)]
               : kDefault;
  };
  // For an added sheet excel_a is false, so its cells are compared with the bare kDefault and not
  // with the original workbook's style 0.
  const bool excel_a = a && !original.cell_styles.empty(), excel_b = !answer.cell_styles.empty();
  // A cell under a merged one shows no look of its own (LibreOffice's .xlsx
  // gives it the merged cell's format): its differences are dropped.
  auto covered = [&](int row, int column) {
    // The top left cell of a merge is not covered, since it is the one that shows: in A1:C1, B1
    // and C1 are covered and A1 is not.
    return std::any_of(b.merged.begin(), b.merged.end(), [&](const CellRange& r) {
      return row >= r.first_row && row <= r.last_row && column >= r.first_column &&
             column <= r.last_column && (row != r.first_row || column != r.first_column);
    });
  };
  // Walks the answer's cells only, so a cell that is gone from the answer yields no look checks.
  for (const auto& [at, cell] : b.cells.InOrder()) {
    // Remembers where this cell's findings start; the resize at the end of the loop cuts back to
    // it for a covered cell. Findings for the cell must therefore be appended after this point.
    const std::size_t before = out->size();
    const CellStyle& now = style_of(answer, &cell, excel_b);
    const CellStyle& was = style_of(original, a ? a->Find(at.first, at.second) : nullptr, excel_a);
    const std::string ref = prefix + CellName(at.first, at.second);
    // A property switched on is named alone ("bold"); one switched off gets the word no after it.
    auto toggle = [&](const char* prop, bool x, bool y) {
      if (x == y) return;
      Words words = {"cell", ref, prop};
      if (!y) words.push_back("no");
      out->push_back(CheckFinding(words));
    };
    // Unset reads as off, so going from unset to an explicit false is no difference.
    toggle("bold", was.font.bold.value_or(false), now.font.bold.value_or(false));
    toggle("italic", was.font.italic.value_or(false), now.font.italic.value_or(false));
    toggle("underline", was.font.underline.value_or(false), now.font.underline.value_or(false));
    // The two font entries are compared one by one, so a cell can yield two font checks. FontKey
    // decides whether names are the same, but the check writes the name as the answer has it.
    for (int script : {0, 2}) {
      const auto& font = now.font.fonts[script];
      if (font && (!was.font.fonts[script] || FontKey(*was.font.fonts[script]) != FontKey(*font))) {
        out->push_back(CheckFinding(Words{"cell", ref, "font", *font}));
      }
    }
    // A size is reported when the answer sets one; a size that merely became unset is passed over.
    if (now.font.size_pt && (!was.font.size_pt || *was.font.size_pt != *now.font.size_pt)) {
      out->push_back(CheckFinding(Words{"cell", ref, "size", NumberText(*now.font.size_pt)}));
    }
    // Unset reads as black, so taking red off a cell gives "color 000000" and not silence.
    if (now.font.color.value_or("000000") != was.font.color.value_or("000000")) {
      out->push_back(CheckFinding(Words{"cell", ref, "color", now.font.color.value_or("000000")}));
    }
    // A fill taken away yields nothing; a new or changed one does.
    if (now.fill && now.fill != was.fill)
      out->push_back(CheckFinding(Words{"cell", ref, "fill", *now.fill}));
    // Unset equals general here. Falling back from center to unset is a difference but has no
    // value to write, hence the last condition. The vertical case below writes bottom instead.
    if (now.align.value_or("general") != was.align.value_or("general") && now.align) {
      out->push_back(CheckFinding(Words{"cell", ref, "align", *now.align}));
    }
    if (now.valign.value_or("bottom") != was.valign.value_or("bottom")) {
      out->push_back(CheckFinding(Words{"cell", ref, "valign", now.valign.value_or("bottom")}));
    }
    toggle("wrap", was.wrap, now.wrap);
    // An indent of 2 added gives "indent 2"; the same indent removed gives "not cell A2 indent 2",
    // with the old amount. The dereference is sound because a value above 0 means it is set.
    if (now.indent.value_or(0) != was.indent.value_or(0)) {
      out->push_back(CheckFinding(
          now.indent.value_or(0) > 0
              ? Words{"cell", ref, "indent", std::to_string(*now.indent)}
              : Words{"not", "cell", ref, "indent", std::to_string(was.indent.value_or(0))}));
    }
    // A cell counts as bordered only with all four sides. Going from four sides to three is
    // therefore "border no", and going from none to three is no change.
    const bool boxed = now.borders[0] && now.borders[1] && now.borders[2] && now.borders[3];
    const bool had = was.borders[0] && was.borders[1] && was.borders[2] && was.borders[3];
    if (boxed != had) toggle("border", had, boxed);
    // Only a cell with differences is looked up among the merges.
    if (out->size() > before && covered(at.first, at.second)) out->resize(before);
  }
}

// Merges are matched as whole ranges. Widening A1:B1 to A1:C1 gives both "merged A1:C1" and "not
// merged A1:B1".
void Layout(const Sheet* a, const Sheet& b, const std::string& prefix, std::vector<Finding>* out) {
  for (const CellRange& range : b.merged) {
    if (!a || std::find(a->merged.begin(), a->merged.end(), range) == a->merged.end()) {
      out->push_back(CheckFinding(Words{"merged", prefix + RangeName(range)}));
    }
  }
  if (a) {
    for (const CellRange& range : a->merged) {
      if (std::find(b.merged.begin(), b.merged.end(), range) == b.merged.end()) {
        out->push_back(CheckFinding(Words{"not", "merged", prefix + RangeName(range)}));
      }
    }
  }
  // Takes the columns either sheet gives a width, so that one whose own width was dropped is still
  // compared, now at the sheet's default. The set visits a column once, from left to right.
  std::set<int> columns;
  for (const auto& [column, width] : b.column_widths) columns.insert(column);
  if (a) {
    for (const auto& [column, width] : a->column_widths) columns.insert(column);
  }
  auto width = [](const Sheet* sheet, int column) {
    auto it = sheet->column_widths.find(column);
    return it != sheet->column_widths.end() ? it->second : sheet->default_column_width;
  };
  // Stands in for the original of an added sheet, whose columns are then measured against the
  // default width of a fresh Sheet.
  const Sheet empty;
  for (int column : columns) {
    const double now = width(&b, column), was = width(a ? a : &empty, column);
    if (std::fabs(now - was) > 0.75) {  // what the width check tells apart
      out->push_back(
          CheckFinding(Words{"column", prefix + ColumnName(column), "width", Width(now)}));
    }
  }
}

// Rows and columns hidden or shown, rows given a height; a long range is
// named by its first rows only.
void RowsColumns(const Sheet* a, const Sheet& b, const std::string& prefix,
                 std::vector<Finding>* out) {
  // Limits the positions looked at in one range, not the findings. Hiding rows 10 to 1000 is
  // checked for rows 10 to 59.
  constexpr int kMaxPerRange = 50;
  const Sheet empty;
  const Sheet& was = a ? *a : empty;
  // Both ends of a hidden range belong to it.
  auto within = [](const std::vector<std::pair<int, int>>& ranges, int i) {
    return std::any_of(ranges.begin(), ranges.end(),
                       [&](const auto& r) { return r.first <= i && i <= r.second; });
  };
  // The loop does not stop at the first match, so where spans overlap the last one sets the
  // height; a row in none has the sheet's default.
  auto height = [](const Sheet& sheet, int row) {
    double h = sheet.default_row_height;
    for (const auto& span : sheet.row_heights) {
      if (span.first <= row && row <= span.last) h = span.points;
    }
    return h;
  };
  // Indices count from 0: row 4 is written as 5, while columns go by letter.
  auto name = [&](bool row, int i) {
    return prefix + (row ? std::to_string(i + 1) : ColumnName(i));
  };
  // One body serves both directions, rows first. Newly hidden positions are reported before those
  // shown again.
  for (bool row : {true, false}) {
    const auto& now = row ? b.hidden_rows : b.hidden_columns;
    const auto& before = row ? was.hidden_rows : was.hidden_columns;
    for (const auto& [first, last] : now) {
      for (int i = first; i <= last && i - first < kMaxPerRange; ++i) {
        if (!within(before, i))
          out->push_back(CheckFinding(Words{row ? "row" : "column", name(row, i), "hidden"}));
      }
    }
    for (const auto& [first, last] : before) {
      for (int i = first; i <= last && i - first < kMaxPerRange; ++i) {
        if (!within(now, i))
          out->push_back(CheckFinding(Words{row ? "row" : "column", name(row, i), "hidden", "no"}));
      }
    }
  }
  // Walks the answer's spans, so a row that lost its own height and went back to the default is
  // not reported.
  for (const auto& span : b.row_heights) {
    for (int i = span.first; i <= span.last && i - span.first < kMaxPerRange; ++i) {
      // Differences up to half a point are ignored: 15 to 15.4 yields nothing, 15 to 20 does.
      if (std::fabs(height(was, i) - height(b, i)) > 0.5) {
        out->push_back(
            CheckFinding(Words{"row", name(true, i), "height", NumberText(height(b, i))}));
      }
    }
  }
}

void View(const Sheet* a, const Sheet& b, const std::string& prefix, std::vector<Finding>* out) {
  const Sheet empty;
  const Sheet& was = a ? *a : empty;
  // A moved freeze is named by its new cell only. The "not" form is kept for a freeze that is
  // gone, and names the cell it had. The autofilter below follows the same pattern.
  if (b.frozen && b.frozen != was.frozen) {
    out->push_back(
        CheckFinding(Words{"freeze", prefix + CellName(b.frozen->first, b.frozen->second)}));
  } else if (!b.frozen && was.frozen) {
    out->push_back(CheckFinding(
        Words{"not", "freeze", prefix + CellName(was.frozen->first, was.frozen->second)}));
  }
  if (b.autofilter && b.autofilter != was.autofilter) {
    out->push_back(CheckFinding(Words{"autofilter", prefix + RangeName(*b.autofilter)}));
  } else if (!b.autofilter && was.autofilter) {
    out->push_back(CheckFinding(Words{"not", "autofilter", prefix + RangeName(*was.autofilter)}));
  }
  for (const auto& rule : b.conditionals) {
    const bool old =
        std::any_of(was.conditionals.begin(), was.conditionals.end(), [&](const auto& c) {
          // The look is left out of this comparison, as ConditionalLooks reports it. Rules the
          // original had and the answer lacks are not reported.
          return c.range == rule.range && c.rule == rule.rule && c.values == rule.values;
        });
    if (old) continue;
    Words words = {"conditional", prefix + RangeName(rule.range)};
    // A rule of kind "other" is named by its range alone. For the rest only the first value is
    // written, even when the rule has two.
    if (rule.rule != "other") words.push_back(rule.rule);
    if (rule.rule != "other" && !rule.values.empty()) words.push_back(rule.values[0]);
    out->push_back(CheckFinding(words));
  }
  // The sheet itself is named here, so the bare name is used and not the reference prefix. A
  // colour taken off yields nothing.
  if (b.tab_color && b.tab_color != was.tab_color) {
    out->push_back(CheckFinding(Words{"sheet", b.name, "tab-color", *b.tab_color}));
  }
}

void Charts(const Sheet* a, const Sheet& b, std::vector<Finding>* out) {
  for (const Chart& chart : b.charts) {
    // Type and ranges identify a chart wherever it stands in the sheet's list, so reordering
    // charts adds no finding here. Removed charts are not reported.
    const bool old = a && std::any_of(a->charts.begin(), a->charts.end(), [&](const Chart& c) {
                       return c.type == chart.type && c.ranges == chart.ranges;
                     });
    if (old) continue;
    const std::string range = ChartRange(chart);
    Words words = {"chart", chart.type};
    // The sheet name is written even when the workbook has a single sheet, unlike the prefix used
    // for cells.
    if (!range.empty()) words.push_back(SheetWord(b.name) + "!" + range);
    out->push_back(CheckFinding(words));
  }
}

}  // namespace

// Sheets pair up by position, not by name. The list opens with the changes to the sheets
// themselves, then has a heading and the findings for each sheet of the answer in turn.
std::vector<Finding> DeriveSheets(const Workbook& original, const Workbook& answer) {
  std::vector<Finding> out;
  out.push_back(HeadingFinding("工作表"));
  for (std::size_t s = 0; s < answer.sheets.size(); ++s) {
    const Sheet& b = answer.sheets[s];
    if (s >= original.sheets.size()) {
      out.push_back(CheckFinding(Words{"sheet", b.name}));
    } else if (original.sheets[s].name != b.name) {
      // The sheet is addressed by its place counted from 1, since the name is what changed.
      out.push_back(CheckFinding(Words{"sheet", std::to_string(s + 1), "name", b.name}));
    }
  }
  // Removed sheets become a comment with their number, not a check.
  if (original.sheets.size() > answer.sheets.size()) {
    out.push_back(CommentFinding(
        "删除了" + std::to_string(original.sheets.size() - answer.sheets.size()) + "个工作表"));
  }
  std::size_t charts = 0;  // before this sheet's, through the workbook
  for (std::size_t s = 0; s < answer.sheets.size(); ++s) {
    const Sheet& b = answer.sheets[s];
    // Null marks an added sheet; the helpers below take it as having no original.
    const Sheet* a = s < original.sheets.size() ? &original.sheets[s] : nullptr;
    // References name their sheet unless the workbook has one only.
    const std::string prefix = answer.sheets.size() > 1 ? SheetWord(b.name) + "!" : "";
    out.push_back(HeadingFinding("工作表“" + b.name + "”"));
    Cells(a, b, prefix, &out);
    Looks(original, answer, a, b, prefix, &out);
    Layout(a, b, prefix, &out);
    RowsColumns(a, b, prefix, &out);
    View(a, b, prefix, &out);
    DeriveSheetRules(original, answer, a, b, prefix, &out);
    Charts(a, b, &out);
    DeriveChartParts(original, b, charts, &out);
    // Added after DeriveChartParts, which needs the count before this sheet. With two charts on
    // the first sheet, the second sheet's first chart is number 3.
    charts += b.charts.size();
  }
  return out;
}

}  // namespace pingfen::office
