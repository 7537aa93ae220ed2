// Value texts shared by the readers and the checks: lengths with units,
// colours, cell references.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "office/document.h"

namespace pingfen::office {

constexpr double kPointsPerCm = 72.0 / 2.54;

// "2.5cm", "10mm", "12pt", "1in", "0.5pc" (ODF lengths) -> points.
std::optional<double> LengthPoints(std::string_view text);
// A number at the start of the text ("16", "1.5"); nullopt when none.
std::optional<double> Number(std::string_view text);
// "#ff0000", "FF0000" -> "FF0000"; nullopt for anything else.
std::optional<std::string> ColorHex(std::string_view text);
// "B12" -> (11, 1); "$B$12" too. nullopt for anything else.
std::optional<std::pair<int, int>> CellAddress(std::string_view text);
// "A1:B5" (or one cell) -> the range, corners put in order.
std::optional<CellRange> RangeAddress(std::string_view text);
std::string ColumnName(int column);  // 0 -> "A", 26 -> "AA"
std::string CellName(int row, int column);
std::string RangeName(const CellRange& range);

// A paper size by name (A3, A4, A5, B5 (JIS), B5-ISO, 16K, Letter, Legal;
// letter case ignored): its short and long side in millimetres.
std::optional<std::pair<double, double>> PaperSizeMm(std::string_view name);

// Column widths as Excel shows them, whatever format stores them: in
// characters of the maximum digit width (7 pixels in the default fonts at
// 96 dpi) after 5 pixels of padding, in hundredths of a character.
double ColumnCharacters(double pixels);
// The pixels of an Excel stored width (characters with the padding).
double StoredWidthPixels(double stored);
// The pixels of a sheet's default column of `base` characters: with the
// padding, rounded up to a multiple of 8 (8 characters show as 8.43).
double DefaultWidthPixels(double base);
// The pixels of a width in points (ODF's lengths), at 96 dpi.
inline double PointPixels(double points) { return points * 96 / 72; }

// An ISO 8601 duration as ODF writes it ("PT3S", "PT00H01M30.5S") in
// seconds; nullopt for anything else.
std::optional<double> IsoDurationSeconds(std::string_view text);

// The code point at `at` in UTF-8 text, and `at` moved past it (a byte that
// starts no valid sequence reads as itself).
char32_t NextCodePoint(std::string_view text, std::size_t& at);
// The script whose font shows a character, as Word decides it: ASCII in the
// Latin font, CJK ideographs, kana, hangul, full-width forms and CJK
// punctuation in the East Asian font, right-to-left and Thai scripts in the
// complex font, the rest in the high-ANSI font (or the East Asian one for
// the shared punctuation when the run carries the East Asian hint).
Script ScriptOf(char32_t c, bool east_asian_hint);

// A list written in one word, "a, b,c": its items between the separators,
// trimmed; and the items joined so again.
std::vector<std::string> SplitList(std::string_view text, char separator = ',');
std::string JoinList(const std::vector<std::string>& items, char separator = ',');

}  // namespace pingfen::office
