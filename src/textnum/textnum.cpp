// Number rules and the text helpers of the module.
#include "textnum/textnum.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "textnum/error.h"

namespace pingfen::textnum {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the numeric prefix at `pos` (sign, digits, decimals, exponent);
// 0 when no digit is found. `digits` tells whether any mantissa digit was seen.
std::size_t NumberPrefix(std::string_view text, std::size_t pos) {
  std::size_t i = pos;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool digits = false;
  while (i < text.size() && IsDigit(text[i])) ++i, digits = true;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, digits = true;
  }
  if (!digits) return 0;
  // Exponent: E or D (the system accepts both), only with digits after it.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) ++j;
      i = j;
    }
  }
  return i - pos;
}

double ParsePrefix(std::string_view number) {
  std::string copy(number);
  for (char& c : copy)
    if (c == 'd' || c == 'D') c = 'e';
  return std::strtod(copy.c_str(), nullptr);
}

// Decimal text of `value` with `digits` significant digits, fixed notation,
// trailing zeros (and a trailing point) removed.
std::string SignificantText(double value, int digits) {
  if (value == 0 || std::isnan(value)) return "0";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, value);
  // buffer: [-]d.ddddde[+-]xx -> rebuild in fixed notation.
  std::string text(buffer);
  bool negative = text[0] == '-';
  if (negative) text.erase(0, 1);
  std::size_t e = text.find('e');
  int exponent = std::atoi(text.c_str() + e + 1);
  std::string mantissa = text.substr(0, e);
  mantissa.erase(1, 1);  // drop the point: d ddddd
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
  std::string out;
  if (exponent >= 15 || exponent < -4) {
    // Outside the everyday range: exponent form as the system prints it (1E+15).
    out = mantissa.substr(0, 1);
    if (mantissa.size() > 1) out += "." + mantissa.substr(1);
    char exp_text[16];
    std::snprintf(exp_text, sizeof exp_text, "E%c%02d", exponent < 0 ? '-' : '+',
                  std::abs(exponent));
    out += exp_text;
  } else if (exponent < 0) {
    out = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
  } else {
    std::size_t int_digits = static_cast<std::size_t>(exponent) + 1;
    if (mantissa.size() <= int_digits) {
      out = mantissa + std::string(int_digits - mantissa.size(), '0');
    } else {
      out = mantissa.substr(0, int_digits) + "." + mantissa.substr(int_digits);
    }
  }
  return negative ? "-" + out : out;
}

// Adds one unit to the last digit of a decimal digit string; returns true
// when the carry runs out of the front (e.g. "99" -> "00").
bool IncrementDigits(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] == '9') {
      digits[i] = '0';
    } else {
      ++digits[i];
      return false;
    }
  }
  return true;
}

}  // namespace

double LeadingNumber(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  std::size_t length = NumberPrefix(text, pos);
  if (length == 0) return 0.0;
  return ParsePrefix(text.substr(pos, length));
}

bool IsNumeric(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  if (begin == end) return false;
  return NumberPrefix(text, begin) == end - begin;
}

double ToNumber(std::string_view text) {
  if (!IsNumeric(text)) throw Error(err::kTypeMismatch);
  return LeadingNumber(text);
}

double RoundHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  double floor_value = std::floor(value);
  double fraction = value - floor_value;
  if (fraction < 0.5) return floor_value;
  if (fraction > 0.5) return floor_value + 1.0;
  return std::fmod(floor_value, 2.0) == 0.0 ? floor_value : floor_value + 1.0;
}

std::int16_t ToInt16(double value) {
  double rounded = RoundHalfEven(value);
  if (!(rounded >= std::numeric_limits<std::int16_t>::min() &&
        rounded <= std::numeric_limits<std::int16_t>::max()))
    throw Error(err::kOverflow);
  return static_cast<std::int16_t>(rounded);
}

std::int32_t ToInt32(double value) {
  double rounded = RoundHalfEven(value);
  if (!(rounded >= std::numeric_limits<std::int32_t>::min() &&
        rounded <= std::numeric_limits<std::int32_t>::max()))
    throw Error(err::kOverflow);
  return static_cast<std::int32_t>(rounded);
}

std::string SingleText(float value) { return SignificantText(value, 7); }

std::string DoubleText(double value) { return SignificantText(value, 15); }

std::string FormatPattern(double value) {
  if (!std::isfinite(value)) return DoubleText(value);
  // Round on the decimal text of the value (15 significant digits), halves
  // away from zero, so 12.345 gives 12.35 although its binary value is a
  // little below.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
  std::string text(buffer);
  std::size_t e = text.find('e');
  int exponent = std::atoi(text.c_str() + e + 1);
  std::string digits = text.substr(0, e);
  digits.erase(1, 1);  // 15 digits, the first one before the point
  // Value = 0.digits * 10^(exponent+1). Keep digits up to the hundredths.
  int int_digits = exponent + 1;  // may be <= 0
  int keep = int_digits + 2;      // digits kept including two decimals
  std::string kept;
  if (keep <= 0) {
    // Below 0.005 when keep < 0; at keep == 0 the first digit decides.
    kept = (keep == 0 && digits[0] >= '5') ? "1" : "0";
    int_digits = 1;
    // kept is in hundredths: "1" -> 0.01.
    kept = std::string(2, '0') + kept;
    kept = kept.substr(kept.size() - 3);
  } else {
    kept = digits.substr(0, static_cast<std::size_t>(keep));
    // From 1e13 up the 15 significant digits end before the hundredths:
    // the places below them are zeros (1e30 has 31 integer digits).
    kept.resize(static_cast<std::size_t>(keep), '0');
    bool round_up = static_cast<std::size_t>(keep) < digits.size() && digits[keep] >= '5';
    if (round_up && IncrementDigits(kept)) {
      kept.insert(kept.begin(), '1');
      ++int_digits;
    }
    if (int_digits <= 0) {
      kept = std::string(static_cast<std::size_t>(1 - int_digits), '0') + kept;
      int_digits = 1;
    }
  }
  std::string integer_part = kept.substr(0, static_cast<std::size_t>(int_digits));
  std::string decimals = kept.substr(static_cast<std::size_t>(int_digits));
  while (integer_part.size() > 1 && integer_part[0] == '0') integer_part.erase(0, 1);
  while (!decimals.empty() && decimals.back() == '0') decimals.pop_back();
  bool zero = integer_part == "0" && decimals.empty();
  std::string out = integer_part + "." + decimals;
  return (value < 0 && !zero) ? "-" + out : out;
}

double RoundTwoDecimals(double value) {
  // A whole number of at most 15 digits reads back as itself (every score of
  // most papers): no text is made for it.
  if (value != 0 && std::trunc(value) == value && std::fabs(value) < 1e15) return value;
  return LeadingNumber(FormatPattern(value));
}

std::string Trim(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

std::string ToUpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string ToLowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string EscapeMarkup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace pingfen::textnum
