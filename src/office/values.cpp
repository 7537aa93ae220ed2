/*
 * Reads numbers, lengths, colours, cell references and durations out of document texts, writes
 * cell names back, and keeps the cells of a sheet in an ordered table. The parsers build on each
 * other, ranges on cell addresses and durations on Number, and answer nullopt for text they
 * refuse. Rows and columns count from 0 in values and from 1 in texts. The cell table takes cells
 * in whatever order they come and sorts itself at a look-up if they came out of order.
 */
#include "office/values.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <tuple>

#include "textnum/textnum.h"

namespace pingfen::office {

std::optional<double> Number(std::string_view text) {
  // The common case first, without copying: digits that make the whole
  // text, as the readers meet them in every paragraph's attributes.
  if (!text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-')) {
    // Whole numbers of up to 15 digits, as most cells and attributes are,
    // are exact in a double: no need for the general conversion.
    const bool negative = text[0] == '-';
    // `negative` counts as 1, so "-12" has 2 digits. A lone "-" has none and skips the short way.
    const std::size_t digits = text.size() - negative;
    if (digits > 0 && digits <= 15) {
      std::int64_t whole = 0;
      std::size_t at = negative;
      for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        whole = whole * 10 + (text[at] - '0');
      }
      // ("-0" is left to the conversion, which keeps its sign.)
      if (at == text.size() && !(negative && whole == 0)) {
        return static_cast<double>(negative ? -whole : whole);
      }
    }
    double value = 0;
    // Taken only if the conversion uses up the text: "1.5" returns here, while "12pt" stops at the
    // "p" and goes on to the trimmed reading below.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc() && end == text.data() + text.size()) return value;
  }
  const std::string trimmed = textnum::Trim(text);
  if (trimmed.empty()) return std::nullopt;
  // Text that cannot begin a number is refused here, so "abc" gives nullopt and not some number.
  const char c = trimmed[0];
  if (!std::isdigit(static_cast<unsigned char>(c)) && c != '-' && c != '+' && c != '.') {
    return std::nullopt;
  }
  return textnum::LeadingNumber(trimmed);
}

std::optional<double> LengthPoints(std::string_view text) {
  std::string value = textnum::ToLowerAscii(textnum::Trim(text));
  // Splits figure from unit: "2.5cm" becomes "2.5" and "cm". The unit is trimmed as well, so "2.5
  // cm" reads the same; a figure without a unit, such as "12", ends in nullopt.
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
  // At 96 pixels to the inch, a pixel is 72 / 96 = 0.75 points.
  if (unit == "px") return number * 0.75;
  return std::nullopt;
}

std::optional<std::string> ColorHex(std::string_view text) {
  std::string value = textnum::Trim(text);
  if (!value.empty() && value[0] == '#') value.erase(0, 1);
  // Six digits must remain once the "#" is gone, so the short form "#f00" is refused.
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
  // ASCII tests written out: every cell of a sheet comes through here.
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  while (i < text.size() && letter(text[i])) {
    // Letters count as digits from A = 1 to Z = 26, with no zero: "AB" is 1 * 26 + 2 = 28,
    // returned as column 27. Masking out 0x20 makes a small letter count as its capital.
    column = column * 26 + ((text[i] & ~0x20) - 'A' + 1);
    if (++letters > 3) return std::nullopt;
    ++i;
  }
  if (letters == 0) return std::nullopt;
  if (i < text.size() && text[i] == '$') ++i;
  long row = 0;
  std::size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    row = row * 10 + (text[i] - '0');
    // The last row, 1048576, has seven digits; stopping there also keeps `row` from overflowing on
    // a long run of digits.
    if (++digits > 7) return std::nullopt;
    ++i;
  }
  // The whole text must be used up, so "B12x" fails, and so does "B0". The upper bounds are
  // Excel's sheet size, whose last column XFD is number 16384.
  if (digits == 0 || i != text.size() || row < 1 || row > 1048576 || column > 16384) {
    return std::nullopt;
  }
  return std::make_pair(static_cast<int>(row - 1), static_cast<int>(column - 1));
}

std::optional<CellRange> RangeAddress(std::string_view text) {
  const std::size_t colon = text.find(':');
  // Without a colon, substr takes the whole text and the one cell serves as both corners. A second
  // colon stays in the last address and makes it fail.
  auto first = CellAddress(text.substr(0, colon));
  auto last = colon == std::string_view::npos ? first : CellAddress(text.substr(colon + 1));
  if (!first || !last) return std::nullopt;
  CellRange range;
  // The corners may come in either order: "B5:A1" gives rows 0 to 4 and columns 0 to 1.
  range.first_row = std::min(first->first, last->first);
  range.last_row = std::max(first->first, last->first);
  range.first_column = std::min(first->second, last->second);
  range.last_column = std::max(first->second, last->second);
  return range;
}

std::string ColumnName(int column) {
  std::string name;
  // There is no zero digit, hence the c - 1 at each step. Column 26 starts as c = 27: 26 % 26
  // gives "A", c becomes 1 and gives another "A", so the name is "AA".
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

namespace {

struct PaperSize {
  const char* name;
  double short_mm, long_mm;
};
constexpr PaperSize kPaperSizes[] = {
    {"A3", 297, 420},     {"A4", 210, 297},  {"A5", 148, 210},         {"B5", 182, 257},
    {"B5-ISO", 176, 250}, {"16K", 184, 260}, {"Letter", 215.9, 279.4}, {"Legal", 215.9, 355.6}};

constexpr double kDigitPixels = 7;
constexpr double kPaddingPixels = 5;
}  // namespace

std::optional<std::pair<double, double>> PaperSizeMm(std::string_view name) {
  for (const PaperSize& size : kPaperSizes) {
    if (textnum::EqualsNoCase(size.name, name)) return std::make_pair(size.short_mm, size.long_mm);
  }
  return std::nullopt;
}

double ColumnCharacters(double pixels) {
  // For 64 pixels, (64 - 5) / 7 is 8.428..., which rounds to 8.43. A column narrower than the
  // padding counts as 0 rather than as a negative width.
  return std::max(0.0, std::trunc((pixels - kPaddingPixels) / kDigitPixels * 100 + 0.5) / 100);
}

double StoredWidthPixels(double stored) {
  // A stored width of 9.140625 gives 256 * 9.140625 + 18 = 2358; 2358 / 256 * 7 is 64.47..., cut
  // to 64 pixels.
  return std::trunc((256 * stored + std::trunc(128 / kDigitPixels)) / 256 * kDigitPixels);
}

double DefaultWidthPixels(double base) {
  // A base of 8 needs 8 * 7 + 5 = 61 pixels and becomes 64, the width ColumnCharacters shows as
  // 8.43.
  return std::ceil((base * kDigitPixels + kPaddingPixels) / 8) * 8;
}

char32_t NextCodePoint(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // `at` must lie inside the text; the caller checks for the end.
  const unsigned char first = byte(at);
  const int length = first < 0x80           ? 1
                     : (first >> 5) == 0x6  ? 2
                     : (first >> 4) == 0xE  ? 3
                     : (first >> 3) == 0x1E ? 4
                                            : 0;
  // ASCII, a stray continuation byte and a sequence cut off by the end of the text all take one
  // byte, so `at` always moves on.
  if (length <= 1 || at + static_cast<std::size_t>(length) > text.size()) {
    ++at;
    return first;
  }
  // Keeps the payload bits of the lead byte. For the bytes E4 B8 AD the mask is 0x0F and leaves 4;
  // the two following bytes add six bits each and give U+4E2D.
  char32_t c = first & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    const unsigned char next = byte(at + static_cast<std::size_t>(i));
    if ((next & 0xC0) != 0x80) {
      // A broken sequence gives up its first byte alone, so the character that interrupted it is
      // still read from its own start.
      ++at;
      return first;
    }
    c = (c << 6) | (next & 0x3F);
  }
  at += static_cast<std::size_t>(length);
  return c;
}

Script ScriptOf(char32_t c, bool east_asian_hint) {
  if (c < 0x80) return Script::kLatin;
  const auto in = [c](char32_t from, char32_t to) { return c >= from && c <= to; };
  if (in(0x1100, 0x11FF) || in(0x2E80, 0x2FFF) || in(0x3000, 0x9FFF) || in(0xA000, 0xA4CF) ||
      in(0xAC00, 0xD7AF) || in(0xF900, 0xFAFF) || in(0xFE30, 0xFE4F) || in(0xFF00, 0xFFEF) ||
      c >= 0x20000) {
    return Script::kEastAsian;
  }
  if (in(0x0590, 0x08FF) || in(0x0E00, 0x0E7F) || in(0xFB1D, 0xFDFF) || in(0xFE70, 0xFEFF)) {
    return Script::kComplex;
  }
  // Quotes, dashes and the Latin-1 signs both kinds of text use.
  if (east_asian_hint && (in(0x00A0, 0x00FF) || in(0x2000, 0x206F) || in(0x2100, 0x27FF))) {
    return Script::kEastAsian;
  }
  return Script::kHighAnsi;
}

std::optional<double> IsoDurationSeconds(std::string_view text) {
  // The shortest duration has four characters, as in "PT3S".
  if (!text.starts_with("PT") || text.size() < 4) return std::nullopt;
  double seconds = 0;
  std::size_t at = 2;
  while (at < text.size()) {
    std::size_t end = at;
    while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == '.')) ++end;
    // Each figure needs a unit behind it: "PT5" and "PTS3" are refused. "PT00H01M30.5S" adds up as
    // 0 + 60 + 30.5 = 90.5.
    if (end == at || end == text.size()) return std::nullopt;
    const auto number = Number(text.substr(at, end - at));
    if (!number) return std::nullopt;
    const char unit = text[end];
    if (unit == 'H')
      seconds += *number * 3600;
    else if (unit == 'M')
      seconds += *number * 60;
    else if (unit == 'S')
      seconds += *number;
    else
      return std::nullopt;
    at = end + 1;
  }
  return seconds;
}

// What `top` leaves unset keeps the value in `base`, so layers must be applied from the weakest to
// the strongest. The East Asian hint can be switched on by a layer but not off.
void Overlay(RunFormat& base, const RunFormat& top) {
  for (int i = 0; i < kScripts; ++i) {
    if (top.fonts[i]) base.fonts[i] = top.fonts[i];
  }
  if (top.east_asian_hint) base.east_asian_hint = true;
  if (top.size_pt) base.size_pt = top.size_pt;
  if (top.bold) base.bold = top.bold;
  if (top.italic) base.italic = top.italic;
  if (top.underline) base.underline = top.underline;
  if (top.color) base.color = top.color;
  if (top.underline_style) base.underline_style = top.underline_style;
  if (top.strikethrough) base.strikethrough = top.strikethrough;
  if (top.vertical) base.vertical = top.vertical;
  if (top.highlight) base.highlight = top.highlight;
  if (top.spacing_pt) base.spacing_pt = top.spacing_pt;
  if (top.scale_percent) base.scale_percent = top.scale_percent;
  if (top.emphasis) base.emphasis = top.emphasis;
}

void CellTable::Put(int row, int column, Cell cell) { Emplace(row, column) = std::move(cell); }

Cell& CellTable::Emplace(int row, int column) {
  const std::pair<int, int> key{row, column};
  // An equal key clears the flag too, so that Sort settles two cells at one place.
  if (!cells_.empty() && !(cells_.back().first < key)) sorted_ = false;
  // Appending to a deque leaves the earlier cells where they are, so a returned reference survives
  // further calls. It does not survive a Sort, which moves the cells into a new deque.
  return cells_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key), std::tuple<>())
      .second;
}

// Out-of-order cells (a file whose rows go back) are sorted once, before
// the first look-up; of two at one place the later stays.
void CellTable::Sort() const {
  // The sort must be stable: cells at one place keep the order they were added in, and the loop
  // below lets each later one overwrite the one before.
  std::stable_sort(cells_.begin(), cells_.end(),
                   [](const Entry& a, const Entry& b) { return a.first < b.first; });
  std::deque<Entry> unique;
  for (Entry& entry : cells_) {
    if (!unique.empty() && unique.back().first == entry.first) {
      unique.back() = std::move(entry);
    } else {
      unique.push_back(std::move(entry));
    }
  }
  cells_ = std::move(unique);
  sorted_ = true;
}

const Cell* CellTable::Find(int row, int column) const {
  // A look-up may therefore reorder the table although it is const. The binary search below relies
  // on sorted cells without duplicates.
  if (!sorted_) Sort();
  const std::pair<int, int> key{row, column};
  auto it = std::lower_bound(
      cells_.begin(), cells_.end(), key,
      [](const Entry& entry, const std::pair<int, int>& k) { return entry.first < k; });
  return it != cells_.end() && it->first == key ? &it->second : nullptr;
}

const Cell* Sheet::Find(int row, int column) const { return cells.Find(row, column); }

std::vector<std::string> SplitList(std::string_view text, char separator) {
  std::vector<std::string> items;
  std::size_t start = 0;
  // The comparison includes the end of the text, so "a," gives "a" and an empty item, and an empty
  // text gives one empty item.
  while (start <= text.size()) {
    std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) end = text.size();
    items.push_back(textnum::Trim(text.substr(start, end - start)));
    start = end + 1;
  }
  return items;
}

std::string JoinList(const std::vector<std::string>& items, char separator) {
  std::string text;
  for (const auto& item : items) {
    if (!text.empty()) text += separator;
    text += item;
  }
  return text;
}

}  // namespace pingfen::office
