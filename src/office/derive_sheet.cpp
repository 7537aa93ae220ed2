// --derive on spreadsheets: sheets by position (renamed, added), then on
// each sheet its cells in reading order (formulas filled in, values typed,
// number formats), merged cells, column widths and charts.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "office/derive.h"
#include "office/grade_common.h"
#include "office/values.h"
#include "textnum/textnum.h"

namespace pingfen::office {
namespace {

using Words = std::vector<std::string>;

// A sheet name as a reference writes it: quoted unless letters and digits.
std::string SheetWord(const std::string& name) {
  const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return static_cast<unsigned char>(c) >= 0x80 || std::isalnum(static_cast<unsigned char>(c)) ||
           c == '_';
  });
  if (plain && !(name[0] >= '0' && name[0] <= '9')) return name;
  std::string quoted = "'";
  for (char c : name) {
    quoted += c;
    if (c == '\'') quoted += '\'';
  }
  return quoted + "'";
}

std::string Width(double characters) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", characters);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

// The value word of a cell as the value check reads it back.
std::string ValueWord(const Cell& cell) {
  return cell.number ? NumberText(*cell.number) : textnum::Trim(cell.text);
}

bool SameValue(const Cell* a, const Cell& b) {
  if (!a) return b.text.empty() && !b.number;
  if (a->number && b.number) return SameNumber(*a->number, *b.number);
  return textnum::Trim(a->text) == textnum::Trim(b.text);
}

std::string ChartRange(const Chart& chart) {
  std::optional<CellRange> box;
  for (const auto& ref : chart.ranges) {
    const std::size_t bang = ref.rfind('!');
    std::string cells = bang == std::string::npos ? ref : ref.substr(bang + 1);
    cells.erase(std::remove(cells.begin(), cells.end(), '$'), cells.end());
    const auto range = RangeAddress(cells);
    if (!range) continue;
    if (!box) {
      box = range;
      continue;
    }
    box->first_row = std::min(box->first_row, range->first_row);
    box->first_column = std::min(box->first_column, range->first_column);
    box->last_row = std::max(box->last_row, range->last_row);
    box->last_column = std::max(box->last_column, range->last_column);
  }
  return box ? RangeName(*box) : "";
}

void Cells(const Sheet* a, const Sheet& b, const std::string& prefix, std::vector<Finding>* out) {
  for (const auto& [at, cell] : b.cells.InOrder()) {
    const std::string ref = prefix + CellName(at.first, at.second);
    const Cell* before = a ? a->Find(at.first, at.second) : nullptr;
    if (!cell.formula.empty()) {
      if (!before || before->formula != cell.formula)
        out->push_back(CheckFinding(Words{"cell", ref, "formula", cell.formula}));
    } else if (!SameValue(before, cell)) {
      if (cell.text.empty() && !cell.number) {
        if (before)
          out->push_back(CheckFinding(Words{"not", "cell", ref, "value", ValueWord(*before)}));
      } else {
        out->push_back(CheckFinding(Words{"cell", ref, "value", ValueWord(cell)}));
      }
    }
    const std::string had = before ? before->format : "General";
    if (cell.format != had && !cell.format.empty()) {
      out->push_back(CheckFinding(Words{"cell", ref, "format", cell.format}));
    }
  }
  if (!a) return;
  for (const auto& [at, cell] : a->cells.InOrder()) {
    if (b.Find(at.first, at.second) || (cell.text.empty() && !cell.number)) continue;
    out->push_back(CheckFinding(
        Words{"not", "cell", prefix + CellName(at.first, at.second), "value", ValueWord(cell)}));
  }
}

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
  std::set<int> columns;
  for (const auto& [column, width] : b.column_widths) columns.insert(column);
  if (a) {
    for (const auto& [column, width] : a->column_widths) columns.insert(column);
  }
  auto width = [](const Sheet* sheet, int column) {
    auto it = sheet->column_widths.find(column);
    return it != sheet->column_widths.end() ? it->second : sheet->default_column_width;
  };
  const Sheet empty;
  for (int column : columns) {
    const double now = width(&b, column), was = width(a ? a : &empty, column);
    if (std::fabs(now - was) > 0.05) {
      out->push_back(
          CheckFinding(Words{"column", prefix + ColumnName(column), "width", Width(now)}));
    }
  }
}

void Charts(const Sheet* a, const Sheet& b, std::vector<Finding>* out) {
  for (const Chart& chart : b.charts) {
    const bool old = a && std::any_of(a->charts.begin(), a->charts.end(), [&](const Chart& c) {
                       return c.type == chart.type && c.ranges == chart.ranges;
                     });
    if (old) continue;
    const std::string range = ChartRange(chart);
    Words words = {"chart", chart.type};
    if (!range.empty()) words.push_back(SheetWord(b.name) + "!" + range);
    out->push_back(CheckFinding(words));
  }
}

}  // namespace

std::vector<Finding> DeriveSheets(const Workbook& original, const Workbook& answer) {
  std::vector<Finding> out;
  out.push_back(HeadingFinding("工作表"));
  for (std::size_t s = 0; s < answer.sheets.size(); ++s) {
    const Sheet& b = answer.sheets[s];
    if (s >= original.sheets.size()) {
      out.push_back(CheckFinding(Words{"sheet", b.name}));
    } else if (original.sheets[s].name != b.name) {
      out.push_back(CheckFinding(Words{"sheet", std::to_string(s + 1), "name", b.name}));
    }
  }
  if (original.sheets.size() > answer.sheets.size()) {
    out.push_back(CommentFinding(
        "删除了" + std::to_string(original.sheets.size() - answer.sheets.size()) + "个工作表"));
  }
  for (std::size_t s = 0; s < answer.sheets.size(); ++s) {
    const Sheet& b = answer.sheets[s];
    const Sheet* a = s < original.sheets.size() ? &original.sheets[s] : nullptr;
    // References name their sheet unless the workbook has one only.
    const std::string prefix = answer.sheets.size() > 1 ? SheetWord(b.name) + "!" : "";
    out.push_back(HeadingFinding("工作表“" + b.name + "”"));
    Cells(a, b, prefix, &out);
    Layout(a, b, prefix, &out);
    Charts(a, b, &out);
  }
  return out;
}

}  // namespace pingfen::office
