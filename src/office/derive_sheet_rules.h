// --derive on a sheet's rules and its charts' parts: validations, the
// autofilter's criteria, conditional formats' looks, subtotals; the
// titles, legend, series and data labels of each chart.
#pragma once

#include <string>
#include <vector>

#include "office/derive.h"

namespace pingfen::office {

// `a` is the original's sheet at the answer's sheet's place (nullptr for
// a sheet added); `prefix` what references to the sheet start with.
void DeriveSheetRules(const Workbook& original, const Workbook& answer, const Sheet* a,
                      const Sheet& b, const std::string& prefix, std::vector<Finding>* out);
// The charts of `b`, numbered through the answer from `first` (0-based),
// against the original's charts of the same numbers.
void DeriveChartParts(const Workbook& original, const Sheet& b, std::size_t first,
                      std::vector<Finding>* out);

}  // namespace pingfen::office
