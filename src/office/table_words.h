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

// The look a grid cell shows: its own, or the first cell's of the merge it
// is in.
const CellLook& ShownLook(const Table& table, int row, int column);

// One side of a cell as shown: its own line, else its neighbour's across it.
struct TableSide {
  BorderLine line;
  bool outside = false;               // on the table's edge
  int row = 0, column = 0, side = 0;  // side: left, right, top, bottom
};
// Every side of every cell, but those inside a merged cell.
std::vector<TableSide> ShownSides(const Table& table);

}  // namespace pingfen::office
