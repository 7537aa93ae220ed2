// Checks on spreadsheets: sheets, cells, ranges, columns, charts.
#include <algorithm>
#include <cmath>

#include "office/formula.h"
#include "office/grade_common.h"
#include "office/grade_kinds.h"
#include "office/text_order.h"
#include "office/values.h"
#include "textnum/textnum.h"

namespace pingfen::office {

using textnum::EqualsNoCase;

// The sheet a reference names ("'Sheet 1'!A1", "预算!B2", "B2" for the
// first sheet), the rest after "!", and the sheet's name for notes ("" when
// the reference names none).
const Sheet* SheetOf(const LoadedDocument& doc, const std::string& word, std::string* rest,
                     std::string* named) {
  // The last "!" separates sheet and address, so one inside a sheet's name does not split it.
  const std::size_t bang = word.rfind('!');
  *rest = bang == std::string::npos ? word : word.substr(bang + 1);
  named->clear();
  const auto& sheets = doc.workbook.sheets;
  // A reference without a sheet means the first one; an empty workbook gives null, which callers
  // must check before using the result.
  if (bang == std::string::npos) return sheets.empty() ? nullptr : &sheets.front();
  *named = SheetName(word.substr(0, bang));
  for (const auto& sheet : sheets) {
    // The pointer refers into the document and is valid only as long as it is.
    if (EqualsNoCase(sheet.name, *named)) return &sheet;
  }
  return nullptr;
}

namespace {

// Reduces a number format to a form for comparing: lower case, without quotes and backslashes, so
// 0.0"kg" and 0.0kg give the same key. "Standard" is treated as another name for "general".
std::string FormatKey(const std::string& code) {
  std::string key;
  for (char c : textnum::ToLowerAscii(code)) {
    if (c != '"' && c != '\\') key += c;
  }
  return key == "general" || key == "standard" ? "general" : key;
}

// Checks one column of a range by comparing each filled cell with the one before it, and returns a
// note without the sheet's name, which the caller puts in front. The range word must already be
// valid, as its address is used without a test.
std::string Sorted(const Sheet& sheet, const std::string& range_word, const Words& w) {
  const CellRange range = *RangeAddress(range_word);
  int column = range.first_column;
  bool descending = false;
  // The words after "sorted" may come in either order, and both may be left out: the range's first
  // column, ascending, is the default.
  for (std::size_t i = 3; i < w.size(); ++i) {
    if (EqualsNoCase(w[i], "descending"))
      descending = true;
    else if (!EqualsNoCase(w[i], "ascending"))
      column = CellAddress(w[i] + "1")->second;
  }
  const std::string note = "区域" + RangeName(range) + "没有按" + ColumnName(column) + "列" +
                           (descending ? "降序" : "升序") + "排序";
  std::vector<const Cell*> cells;
  // Numbers are compared as numbers only if every cell found has one; a single text, such as a
  // heading inside the range, makes the whole column compare as text.
  bool all_numbers = true;
  for (int row = range.first_row; row <= range.last_row; ++row) {
    const Cell* cell = sheet.Find(row, column);
    if (!cell) continue;
    all_numbers = all_numbers && cell->number.has_value();
    cells.push_back(cell);
  }
  // Fewer than two cells show no order, so they do not pass as sorted.
  if (cells.size() < 2) return note;
  // Texts in any order a spreadsheet sorts them (character code, pinyin,
  // strokes).
  auto in_order = [&](TextOrder texts) {
    for (std::size_t i = 1; i < cells.size(); ++i) {
      const Cell& a = *cells[i - 1];
      const Cell& b = *cells[i];
      const int order = all_numbers ? (*a.number < *b.number   ? -1
                                       : *b.number < *a.number ? 1
                                                               : 0)
                                    : CompareTexts(a.text, b.text, texts);
      // Equal neighbours pass in both directions: 3, 3, 5 is ascending and 5, 3, 3 descending.
      if (descending ? order < 0 : order > 0) return false;
    }
    return true;
  };
  // One text order has to fit the whole column; pairs cannot each choose their own. For numbers
  // the choice makes no difference.
  return std::any_of(std::begin(kTextOrders), std::end(kTextOrders), in_order) ? "" : note;
}

}  // namespace

std::string GradeSpreadsheet(const LoadedDocument& doc, const Words& w) {
  const auto& sheets = doc.workbook.sheets;
  const std::string head = textnum::ToLowerAscii(w[0]);
  if (head == "sheet") {
    if (w.size() == 2) {
      for (const auto& sheet : sheets) {
        // The name must match exactly here, including case, unlike the lookup in SheetOf.
        if (sheet.name == w[1]) return "";
      }
      return "工作簿中没有名为" + Quoted(w[1]) + "的工作表";
    }
    const std::size_t index = static_cast<std::size_t>(w.Count(1));
    if (index > sheets.size()) return "工作簿中没有第" + w[1] + "个工作表";
    // Sheets are counted from 1 in a check, and the test above keeps the index within the list.
    return sheets[index - 1].name == w[3] ? "" : "第" + w[1] + "个工作表的名称不是" + Quoted(w[3]);
  }
  if (head == "chart") return GradeChartCheck(doc, w);
  std::string rest, named;
  const Sheet* sheet = SheetOf(doc, w[1], &rest, &named);
  if (!sheet) return "工作簿中没有工作表" + Quoted(named);
  // A note names the sheet when the check does.
  const std::string where = named.empty() ? "" : "工作表" + Quoted(sheet->name) + "中";
  if (head == "cell") {
    const auto [row, column] = *CellAddress(rest);
    const std::string name = where + "单元格" + CellName(row, column);
    const Cell* cell = sheet->Find(row, column);
    const std::string prop = textnum::ToLowerAscii(w[2]);
    if (prop == "formula") {
      if (!cell || cell->formula.empty()) return name + "中没有公式";
      // Both formulas are normalized with the same sheet name before they are compared. The note
      // adds "=" only if the check left it out.
      return NormalizeFormula(cell->formula, sheet->name) == NormalizeFormula(w[3], sheet->name)
                 ? ""
                 : name + "的公式不是" + (w[3].rfind("=", 0) == 0 ? "" : "=") + w[3];
    }
    if (prop == "format") {
      // A cell that is not stored still has a number format, the general one.
      const std::string have = cell ? cell->format : "General";
      return FormatKey(have) == FormatKey(w[3]) ? "" : name + "的数字格式不是" + w[3];
    }
    if (!cell) return name + "的值不是" + w[3];
    // 5 and 5.0 agree when both sides are numbers; if the cell holds no number, the comparison
    // falls back to its trimmed text.
    if (textnum::IsNumeric(w[3]) && cell->number) {
      return SameNumber(*cell->number, textnum::LeadingNumber(w[3])) ? ""
                                                                     : name + "的值不是" + w[3];
    }
    return textnum::Trim(cell->text) == textnum::Trim(w[3]) ? "" : name + "的值不是" + w[3];
  }
  if (head == "merged") {
    const CellRange range = *RangeAddress(rest);
    for (const auto& merged : sheet->merged) {
      if (merged == range) return "";
    }
    return where + "单元格" + RangeName(range) + "没有合并";
  }
  if (head == "column") {
    const int column = CellAddress(rest + "1")->second;
    // Only some columns have a stored width; the others take the sheet's default.
    auto it = sheet->column_widths.find(column);
    const double have = it != sheet->column_widths.end() ? it->second : sheet->default_column_width;
    if (NearlyEqual(have, w.Number(3), 0.75)) return "";
    return where + ColumnName(column) + "列的列宽不是" + w[3];
  }
  // Other keywords end up as a sort check.
  const std::string unsorted = Sorted(*sheet, rest, w);
  return unsorted.empty() ? "" : where + unsorted;
}

std::string GradeChartCheck(const LoadedDocument& doc, const Words& w) {
  const std::string type = Canonical(w[1], kChartAliases);
  std::optional<CellRange> want;
  std::string want_sheet;
  if (w.size() == 3) {
    const std::size_t bang = w[2].rfind('!');
    want = RangeAddress(bang == std::string::npos ? w[2] : w[2].substr(bang + 1));
    if (bang != std::string::npos) want_sheet = w[2].substr(0, bang);
  }
  bool any = false;
  for (const auto& sheet : doc.workbook.sheets) {
    for (const auto& chart : sheet.charts) {
      // Set before the type is compared, so the note can tell a workbook without charts from one
      // with the wrong chart.
      any = true;
      if (chart.type != type) continue;
      // Without a range in the check, a chart of the right type is enough.
      if (!want) return "";
      const std::optional<CellRange> box = ChartBox(chart);
      // A chart whose box cannot be worked out never matches a range, and the search goes on with
      // the next chart.
      if (box && *box == *want) return "";
    }
  }
  if (!any) return "工作簿中没有图表";
  const std::string kind = ChineseName(type, kChartAliases);
  return want ? "没有基于" + RangeName(*want) + "的" + kind : "图表不是" + kind;
}

}  // namespace pingfen::office
