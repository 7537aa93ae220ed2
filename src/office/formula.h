// Spreadsheet formulas compared as a user means them. Two spellings of one
// formula normalise to the same text:
//   - a leading "=" (and ODF's "of:" namespace) or none;
//   - letter case and blanks outside string literals;
//   - "$" of absolute references;
//   - a sheet name that names the formula's own sheet, quoted or not;
//   - ";" as the argument separator (ODF, many locales) for ",";
//   - the "_xlfn." / "_xlws." prefixes of newer functions;
//   - a range written from either corner (B5:A1 for A1:B5), a one-cell
//     range (A1:A1 for A1);
//   - ODF references ([.A1:.A5], [Sheet1.A1]) for Excel ones.
// String literals keep their spelling. Formulas that compute the same by
// other means (A1+A2 for SUM(A1:A2), arguments in another order) differ.
#pragma once

#include <string>
#include <string_view>

namespace pingfen::office {

// A sheet name as a reference writes it ("'Sheet 1'", "'it''s'", "预算") ->
// the name.
std::string SheetName(std::string_view written);

std::string NormalizeFormula(std::string_view formula, std::string_view own_sheet);
// An ODF formula ("of:=SUM([.A1:.A5])") in Excel spelling ("=SUM(A1:A5)").
std::string OdfFormulaToExcel(std::string_view formula);
// A shared formula moved by (rows, columns): relative references follow.
std::string ShiftFormula(std::string_view formula, int rows, int columns);

}  // namespace pingfen::office
