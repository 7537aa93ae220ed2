// The words the checks of tables and drawings accept for one value, with
// the names notes give them (the first alias of a value is the name the
// Chinese interface shows).
#pragma once

#include <string>

#include "office/grade_common.h"

namespace pingfen::office {

extern const Aliases kLineAliases;   // border line styles: 单实线 -> single, ...
extern const Aliases kWrapAliases;   // text wrapping: 四周型 -> square, ...
extern const Aliases kScopeAliases;  // which borders: 外框 -> outside, 内框 -> inside

// One key per built-in table style whatever language names it ("Table
// Grid", "网格型"; "Grid Table 4 - Accent 1", "网格表 4 - 着色 1").
std::string TableStyleKey(const std::string& name);

}  // namespace pingfen::office
