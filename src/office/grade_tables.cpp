// Checks on the looks of text documents' tables: borders (every line, or
// their style and width outside or inside), a cell's shading and
// alignments, a row's height, a column's width, the table's alignment on
// the page and its style.
#include <algorithm>
#include <cstring>

#include "office/grade_common.h"
#include "office/grade_kinds.h"
#include "office/table_words.h"
#include "office/values.h"
#include "textnum/textnum.h"

namespace pingfen::office {

using textnum::EqualsNoCase;

// Maps the Chinese line names a check may use to the style words that document borders carry.
// Borders turns the wanted style into its English form to compare it, and back into Chinese for
// the note.
const Aliases kLineAliases = {{"单实线", "single"}, {"双实线", "double"},   {"点线", "dotted"},
                              {"虚线", "dashed"},   {"点划线", "dash-dot"}, {"波浪线", "wavy"},
                              {"粗线", "thick"}};
const Aliases kScopeAliases = {{"外框", "outside"}, {"内框", "inside"}};

// Brings a table style's name to one comparable form. The check's name and the document's both
// pass through here, so "浅色底纹 - 强调文字颜色 1" and "Light Shading Accent 1" both end as
// "lightshadingaccent1".
std::string TableStyleKey(const std::string& name) {
  std::string key;
  for (char c : textnum::ToLowerAscii(name)) {
    // Dropping separators byte by byte leaves Chinese text whole, since no byte of a multi-byte
    // UTF-8 character is in the ASCII range.
    if (c != ' ' && c != '_' && c != '-') key += c;
  }
  // Word's Chinese names, longest first where one holds another.
  static const std::pair<const char*, const char*> kWords[] = {{"网格型浅色", "tablegridlight"},
                                                               {"网格型", "tablegrid"},
                                                               {"普通表格", "tablenormal"},
                                                               {"网格表", "gridtable"},
                                                               {"清单表", "listtable"},
                                                               {"无格式表格", "plaintable"},
                                                               {"浅色底纹", "lightshading"},
                                                               {"浅色列表", "lightlist"},
                                                               {"浅色网格", "lightgrid"},
                                                               {"中等深浅底纹", "mediumshading"},
                                                               {"中等深浅列表", "mediumlist"},
                                                               {"中等深浅网格", "mediumgrid"},
                                                               {"深色", "dark"},
                                                               {"浅色", "light"},
                                                               {"彩色", "colorful"},
                                                               {"强调文字颜色", "accent"},
                                                               {"着色", "accent"}};
  // Order matters here: were "浅色" replaced before "浅色底纹", the key would become "light底纹" and the
  // longer entry could no longer match.
  for (const auto& [chinese, english] : kWords) {
    for (std::size_t at = key.find(chinese); at != std::string::npos; at = key.find(chinese, at)) {
      key.replace(at, std::strlen(chinese), english);
      // Steps past the inserted word so that the search goes on behind it. Both lengths are in
      // bytes, as std::string positions are.
      at += std::strlen(english);
    }
  }
  return key;
}

// Builds a grid shaped like the table's looks, in which each cell holds the index of the merge it
// belongs to, or -1 for none. Look, Covered and Sides all answer from this grid instead of
// searching the merge list.
ShownTable::ShownTable(const Table& table) : table_(table), owner_(table.looks.size()) {
  // Filled once: the work is the grid's, however many merges a file lists
  // (overlapping ones stop at four times the cells).
  std::size_t cells = 0;
  for (std::size_t r = 0; r < owner_.size(); ++r) {
    owner_[r].assign(table.looks[r].size(), -1);
    cells += owner_[r].size();
  }
  std::size_t filled = 0;
  // The limit is tested between merges, so one that has begun is finished. With 12 cells, merges
  // that each span the whole table bring the count to 48 after four; a fifth still runs, and then
  // the loop ends.
  for (std::size_t i = 0; i < table.merged.size() && filled <= 4 * cells; ++i) {
    const CellRange& m = table.merged[i];
    // A merge whose first cell lies outside the grid is ignored, because Look later reads that
    // first cell without another check.
    if (!Has(m.first_row, m.first_column)) continue;
    for (int r = std::max(m.first_row, 0); r <= m.last_row && r < rows(); ++r) {
      // Ranges that reach past the grid are cut at its last row and at each row's own last column,
      // as rows may differ in length. Where merges overlap, the later one takes the cell.
      for (int c = std::max(m.first_column, 0); c <= m.last_column && c < columns(r); ++c, ++filled)
        owner_[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = static_cast<int>(i);
    }
  }
}

bool ShownTable::Has(int row, int column) const {
  return row >= 0 && row < rows() && column >= 0 && column < columns(row);
}

// Does no range check: callers pass a position inside the grid, from their own loop bounds or
// after Has.
int ShownTable::Owner(int row, int column) const {
  return owner_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

// A cell in a merge shows the look of the merge's first cell. With row 0 merged over columns 0 to
// 2, asking for (0, 2) returns the look stored at (0, 0).
const CellLook& ShownTable::Look(int row, int column) const {
  if (const int merge = Owner(row, column); merge >= 0) {
    const CellRange& m = table_.merged[static_cast<std::size_t>(merge)];
    row = m.first_row;
    column = m.first_column;
  }
  return table_.looks[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

// True for the cells a merge hides, which are all of its cells but the first.
bool ShownTable::Covered(int row, int column) const {
  const int merge = Owner(row, column);
  if (merge < 0) return false;
  const CellRange& m = table_.merged[static_cast<std::size_t>(merge)];
  return m.first_row != row || m.first_column != column;
}

// Lists the sides cell by cell, so a line between two cells appears twice, once from each. A 2 by
// 2 table without merges gives 16 entries, 8 outside and 8 inside.
std::vector<TableSide> ShownTable::Sides() const {
  std::vector<TableSide> sides;
  for (int r = 0; r < rows(); ++r) {
    for (int c = 0; c < columns(r); ++c) {
      const CellLook& look = Look(r, c);
      const int merge = Owner(r, c);
      // Left, right, up, down. kOpposite and the names in CellName rely on this same order, so the
      // three must change together.
      static constexpr int kStep[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
      static constexpr int kOpposite[4] = {1, 0, 3, 2};
      for (int s = 0; s < 4; ++s) {
        const int nr = r + kStep[s][0], nc = c + kStep[s][1];
        const bool exists = Has(nr, nc);
        if (exists && merge >= 0 && Owner(nr, nc) == merge) continue;  // inside one merge
        // A side is outside when no cell lies beyond it, which in a table of uneven rows also
        // happens next to a missing cell.
        TableSide side{look.borders[s], !exists, r, c, s};
        // Either neighbour may hold the shared line. If the right border of (0, 0) is empty, the
        // left border of (0, 1) is used; the cell's own border wins when both are set.
        if (side.line.style.empty() && exists) side.line = Look(nr, nc).borders[kOpposite[s]];
        sides.push_back(side);
      }
    }
  }
  return sides;
}

namespace {

constexpr double kLengthTolerance = 0.6;  // points: what a dialog's 0.01 cm rounds to
constexpr double kWidthTolerance = 0.13;  // points: Word keeps line widths in eighths

std::string CellName(const std::string& table, const TableSide& side) {
  static const char* const kNames[4] = {"左", "右", "上", "下"};
  return table + "第" + std::to_string(side.row + 1) + "行第" + std::to_string(side.column + 1) +
         "列的" + kNames[side.side] + "边";
}

// Returns "" for a pass, otherwise the note for the first side that fails.
std::string Borders(const std::string& name, const Table& table, const Words& w) {
  const std::vector<TableSide> sides = ShownTable(table).Sides();
  if (EqualsNoCase(w[2], "border")) {
    // Without a fourth word borders are wanted; only "no" asks for none.
    const bool want = w.size() < 4 || !EqualsNoCase(w[3], "no");
    const bool any = std::any_of(sides.begin(), sides.end(),
                                 [](const TableSide& side) { return !side.line.style.empty(); });
    // Tested before the loop so that a table with no lines at all gets its own note instead of
    // being called incomplete.
    if (want && !any) return name + "没有边框";
    for (const TableSide& side : sides) {
      const bool lined = !side.line.style.empty();
      if (want && !lined) return name + "的边框不完整（" + CellName(name, side) + "没有框线）";
      if (!want && lined) return name + "不应有边框";
    }
    return "";
  }
  // border-style STYLE [WIDTH] [outside|inside]
  const std::string style = Canonical(w[3], kLineAliases);
  // The fifth word may be a width or a scope: "single outside" leaves sized false, while "single
  // 1.5pt inside" sets both.
  const bool sized = w.IsLength(4);
  const double width = sized ? w.Length(4) : 0;
  const std::string scope = w.size() > 4 ? Canonical(w.back(), kScopeAliases) : "";
  const std::string which = scope == "outside" ? "外框线" : scope == "inside" ? "内框线" : "边框";
  bool any = false;
  for (const TableSide& side : sides) {
    if ((scope == "outside" && !side.outside) || (scope == "inside" && side.outside)) continue;
    // Sides without a line are passed over, so this check judges the lines that exist.
    // Completeness belongs to the border check; here one matching line is enough.
    if (side.line.style.empty()) continue;
    any = true;
    if (side.line.style != style)
      return name + "的" + which + "不是" + ChineseName(style, kLineAliases);
    if (sized && !NearlyEqual(side.line.width_pt, width, kWidthTolerance))
      return name + "的" + which + "宽度不是" + LengthText(w[4]);
  }
  return any ? "" : name + "没有" + which;
}

}  // namespace

std::string GradeTableLook(const LoadedDocument& doc, const Words& w) {
  // Tables are numbered from 1, and the number must be at least 1 because index - 1 is used after
  // testing only the upper bound.
  const std::size_t index = static_cast<std::size_t>(w.Count(1));
  const std::string name = "第" + w[1] + "个表格";
  if (index > doc.text.tables.size()) return "文档中没有" + name;
  const Table& table = doc.text.tables[index - 1];
  const std::string what = textnum::ToLowerAscii(w[2]);
  if (what == "border" || what == "border-style") return Borders(name, table, w);
  if (what == "align") {
    const std::string want = Canonical(w[3], kAlignAliases);
    return table.align.value_or("left") == want ? "" : name + "不是" + kAlignNames.at(want);
  }
  if (what == "style") {
    if (table.style.empty()) return name + "没有应用表格样式" + Quoted(w[3]);
    return TableStyleKey(table.style) == TableStyleKey(w[3])
               ? ""
               : name + "没有应用表格样式" + Quoted(w[3]);
  }
  if (what == "column-width") {
    const auto column = static_cast<std::size_t>(w.Count(3));
    const std::string where = name + "第" + w[3] + "列";
    if (column > table.column_widths_pt.size()) return name + "中没有" + "第" + w[3] + "列";
    const auto& width = table.column_widths_pt[column - 1];
    // A column with no recorded width fails with the same note as one of the wrong width.
    if (width && NearlyEqual(*width, w.Length(4), kLengthTolerance)) return "";
    return where + "的列宽不是" + LengthText(w[4]);
  }
  if (what == "row-height") {  // row-height R [at-least|exactly] HEIGHT
    const auto row = static_cast<std::size_t>(w.Count(3));
    if (row > table.row_heights.size()) return name + "中没有" + "第" + w[3] + "行";
    const Table::RowHeight& height = table.row_heights[row - 1];
    // Six words mean a rule was written, as in "table 1 row-height 2 exactly 1cm"; without it
    // there are five. The height is the last word in both forms.
    const bool ruled = w.size() > 5;
    const std::string& length = w.back();
    std::string rule;
    if (ruled) {
      const bool at_least = EqualsNoCase(w[4], "at-least") || w[4] == "最小值";
      rule = at_least ? "最小值" : "固定值";
      // The rule is compared only if a height is set, so a row without one gets the note that says
      // so.
      if (height.points && height.at_least != at_least)
        return name + "第" + w[3] + "行的行高不是" + rule + LengthText(length);
    }
    if (!height.points) return name + "第" + w[3] + "行没有设置行高";
    if (NearlyEqual(*height.points, w.Length(w.size() - 1), kLengthTolerance)) return "";
    return name + "第" + w[3] + "行的行高不是" + rule + LengthText(length);
  }
  // shading / cell-align / cell-valign R C VALUE
  const auto row = static_cast<std::size_t>(w.Count(3));
  const auto column = static_cast<std::size_t>(w.Count(4));
  const std::string where = name + "第" + w[3] + "行第" + w[4] + "列";
  // The row is tested first, since the column count is read from that row.
  if (row > table.looks.size() || column > table.looks[row - 1].size())
    return name + "中没有" + "第" + w[3] + "行第" + w[4] + "列";
  // Going through ShownTable lets a check name any cell of a merge and be judged by what the merge
  // shows.
  const CellLook& look =
      ShownTable(table).Look(static_cast<int>(row) - 1, static_cast<int>(column) - 1);
  if (what == "shading") {
    const std::string& want = w.Color(5);
    // Both an unset shading and an explicit "none" count as no shading, and are reported apart
    // from a wrong colour.
    if (!look.shading || *look.shading == "none") return where + "没有设置底纹";
    return *look.shading == want ? "" : where + "的底纹颜色不是" + want;
  }
  if (what == "cell-align") {
    const std::string want = Canonical(w[5], kAlignAliases);
    return look.align.value_or("left") == want ? "" : where + "不是" + kAlignNames.at(want);
  }
  static const Aliases kVertical = {
      {"顶端对齐", "top"}, {"垂直居中", "center"}, {"底端对齐", "bottom"}};
  const std::string want = Canonical(w[5], kVertical);
  // A cell without a vertical alignment counts as top, just as the horizontal check above takes
  // left.
  return look.valign.value_or("top") == want
             ? ""
             : where + "的垂直对齐方式不是" + ChineseName(want, kVertical);
}

}  // namespace pingfen::office
