/*
 * Turns short value texts into typed values and cell positions back into text. The parsers return
 * nullopt for a text they refuse, which keeps bad input apart from zero. Rows and columns count
 * from 0 in the program and from 1 in the text: CellAddress subtracts the 1, and ColumnName and
 * CellName add it back.
 */
#include "office/values.h"

#include <cctype>
#include <cstdlib>

#include "textnum/textnum.h"

namespace pingfen::office {

std::optional<double> Number(std::string_view text) {
  const std::string trimmed = textnum::Trim(text);
  if (trimmed.empty()) return std::nullopt;
  // The first character alone decides between a number and nullopt, so text after the digits, as
  // in "16 px", causes no refusal.
  const char c = trimmed[0];
  if (!std::isdigit(static_cast<unsigned char>(c)) && c != '-' && c != '+' && c != '.') {
    return std::nullopt;
  }
  return textnum::LeadingNumber(trimmed);
}

std::optional<double> LengthPoints(std::string_view text) {
  std::string value = textnum::ToLowerAscii(textnum::Trim(text));
  // The leading run of digits, dots and signs is the number, the trimmed rest the unit: "0.5 IN"
  // gives 0.5 and "in", so 36 points. A bare "12" has no unit and gives nullopt.
  std::size_t digits = 0;
  while (digits < value.size() &&
         (std::isdigit(static_cast<unsigned char>(value[digits])) || value[digits] == '.' ||
          value[digits] == '-' || value[digits] == '+')) {
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  const double number = textnum::LeadingNumber(value.substr(0, digits));
  const std::string unit = textnum::Trim(value.substr(digits));
  if (unit == "pt") return number;
  if (unit == "cm") return number * kPointsPerCm;
  if (unit == "mm") return number * kPointsPerCm / 10;
  if (unit == "in" || unit == "inch") return number * 72;
  if (unit == "pc") return number * 12;
  if (unit == "px") return number * 0.75;
  return std::nullopt;
}

std::optional<std::string> ColorHex(std::string_view text) {
  std::string value = textnum::Trim(text);
  if (!value.empty() && value[0] == '#') value.erase(0, 1);
  if (value.size() != 6) return std::nullopt;
  for (char& c : value) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return value;
}

std::optional<std::pair<int, int>> CellAddress(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == '$') ++i;
  long column = 0;
  std::size_t letters = 0;
  while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) {
    // Letters are digits from 1 to 26: "AB" is 1 * 26 + 2 = 28, returned as column 27. The limits
    // of three letters and seven row digits keep both sums far from overflow.
    column = column * 26 + (std::toupper(static_cast<unsigned char>(text[i])) - 'A' + 1);
    if (++letters > 3) return std::nullopt;
    ++i;
  }
  if (letters == 0) return std::nullopt;
  if (i < text.size() && text[i] == '$') ++i;
  long row = 0;
  std::size_t digits = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    row = row * 10 + (text[i] - '0');
    if (++digits > 7) return std::nullopt;
    ++i;
  }
  if (digits == 0 || i != text.size() || row < 1 || row > 1048576 || column > 16384) {
    return std::nullopt;
  }
  return std::make_pair(static_cast<int>(row - 1), static_cast<int>(column - 1));
}

std::optional<CellRange> RangeAddress(std::string_view text) {
  const std::size_t colon = text.find(':');
  // Without a colon substr takes the whole text, and the one cell serves as both corners. "B5:A1"
  // gives rows 0 to 4, columns 0 to 1.
  auto first = CellAddress(text.substr(0, colon));
  auto last = colon == std::string_view::npos ? first : CellAddress(text.substr(colon + 1));
  if (!first || !last) return std::nullopt;
  CellRange range;
  range.first_row = std::min(first->first, last->first);
  range.last_row = std::max(first->first, last->first);
  range.first_column = std::min(first->second, last->second);
  range.last_column = std::max(first->second, last->second);
  return range;
}

std::string ColumnName(int column) {
  std::string name;
  // There is no zero digit, hence the c - 1: column 27 starts with c = 28, giving 'B', then c = 1
  // puts 'A' in front, so "AB".
  for (int c = column + 1; c > 0; c = (c - 1) / 26) {
    name.insert(name.begin(), static_cast<char>('A' + (c - 1) % 26));
  }
  return name;
}

std::string CellName(int row, int column) { return ColumnName(column) + std::to_string(row + 1); }

std::string RangeName(const CellRange& range) {
  std::string first = CellName(range.first_row, range.first_column);
  if (range.first_row == range.last_row && range.first_column == range.last_column) return first;
  return first + ":" + CellName(range.last_row, range.last_column);
}

const Cell* Sheet::Find(int row, int column) const {
  // The pointer refers to the stored cell itself, so it lasts only while the sheet keeps that
  // cell.
  auto it = cells.find({row, column});
  return it == cells.end() ? nullptr : &it->second;
}

}  // namespace pingfen::office
