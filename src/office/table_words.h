// The words the checks of tables and drawings accept for one value, with
// the names notes give them (the first alias of a value is the name the
// Chinese interface shows).
#pragma once

#include <string>
#include <vector>

#include "office/grade_common.h"

namespace pingfen::office {

extern const Aliases kLineAliases;   // border line styles: 单实线 -> single, ...
extern const Aliases kWrapAliases;   // text wrapping: 四周型 -> square, ...
extern const Aliases kScopeAliases;  // which borders: 外框 -> outside, 内框 -> inside

// One key per built-in table style whatever language names it ("Table
// Grid", "网格型"; "Grid Table 4 - Accent 1", "网格表 4 - 着色 1").
std::string TableStyleKey(const std::string& name);

// One side of a cell as shown: its own line, else its neighbour's across it.
struct TableSide {
  BorderLine line;
  bool outside = false;               // on the table's edge
  int row = 0, column = 0, side = 0;  // side: left, right, top, bottom
};

// A table's cells as shown: a merged cell shows the look of its first cell,
// and the sides inside it are not drawn. Built once per table (which merge
// each grid cell is in); rows and columns as `Table::looks` holds them.
class ShownTable {
 public:
  explicit ShownTable(const Table& table);
  int rows() const { return static_cast<int>(owner_.size()); }
  int columns(int row) const {
    return static_cast<int>(owner_[static_cast<std::size_t>(row)].size());
  }
  bool Has(int row, int column) const;
  const CellLook& Look(int row, int column) const;  // a cell it Has
  bool Covered(int row, int column) const;          // inside a merge, not its first cell
  // Every side of every cell, but those inside a merged cell.
  std::vector<TableSide> Sides() const;

 private:
  int Owner(int row, int column) const;
  const Table& table_;
  std::vector<std::vector<int>> owner_;  // the merge a cell is in, -1 for none
};

}  // namespace pingfen::office
