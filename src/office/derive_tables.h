// --derive on tables' looks and on drawings: what the answer set that the
// original has not, as checks of the tables' and drawings' kinds.
#pragma once

#include <vector>

#include "office/derive.h"

namespace pingfen::office {

// Per table of the answer (the original's of the same number, or none):
// borders, line styles outside and inside, cells' shading and alignments,
// row heights, column widths, alignment on the page, style.
void DeriveTableLooks(const TextDocument& original, const TextDocument& answer,
                      std::vector<Finding>* out);
// Pictures by their number (size, wrap), text boxes and WordArt by text.
void DeriveDrawings(const TextDocument& original, const TextDocument& answer,
                    std::vector<Finding>* out);

}  // namespace pingfen::office
