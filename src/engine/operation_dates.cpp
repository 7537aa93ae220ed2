#include "engine/operation_dates.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>

#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::engine {
namespace {

// Accepts years 100 to 9999 and real calendar days only: 2024-02-29 passes, 2023-02-29 does not.
bool ValidDay(int year, int month, int day) {
  if (year < 100 || year > 9999) return false;
  const auto date = std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                    std::chrono::day{static_cast<unsigned>(day)};
  return month >= 1 && month <= 12 && day >= 1 && date.ok();
}

// Reads digits at `pos`; -1 when there are none.
int Digits(std::string_view text, std::size_t& pos, std::size_t max_digits) {
  int value = 0;
  std::size_t start = pos;
  // Stopping at max_digits leaves surplus digits for the caller to trip over: of "20231-1-1" the
  // year takes 2023, and the next character is then no separator.
  while (pos < text.size() && pos - start < max_digits && text[pos] >= '0' && text[pos] <= '9') {
    value = value * 10 + (text[pos] - '0');
    ++pos;
  }
  return pos == start ? -1 : value;
}

std::optional<platform::DateTime> ParseDate(std::string_view text) {
  std::size_t pos = 0;
  const int year = Digits(text, pos, 4);
  if (year < 0 || pos >= text.size() || (text[pos] != '-' && text[pos] != '/')) return std::nullopt;
  // The second separator must equal the first, so "2023/11-02" is refused.
  const char separator = text[pos++];
  const int month = Digits(text, pos, 2);
  if (month < 0 || pos >= text.size() || text[pos] != separator) return std::nullopt;
  ++pos;
  const int day = Digits(text, pos, 2);
  // After the day only the end, a blank or a T may follow; what comes after that is not looked at.
  if (day < 0 || (pos < text.size() && text[pos] != ' ' && text[pos] != 'T')) return std::nullopt;
  if (!ValidDay(year, month, day)) return std::nullopt;
  platform::DateTime date;
  date.year = year;
  date.month = month;
  date.day = day;
  return date;
}

std::optional<platform::DateTime> FromSerial(double serial) {
  // The range is checked before the conversion to a whole number, which is undefined for NaN or
  // huge values. The limit lies a little above 2958465, the serial of 9999-12-31.
  if (!std::isfinite(serial) || std::fabs(serial) > 3.0e6) return std::nullopt;
  using namespace std::chrono;
  const sys_days epoch = year{1899} / December / day{30};
  // The fraction is the time of day and is dropped: 45000.75 counts 45000 days and gives
  // 2023-03-15.
  const year_month_day date{epoch + days{static_cast<long>(std::floor(serial))}};
  platform::DateTime result;
  result.year = static_cast<int>(date.year());
  result.month = static_cast<int>(static_cast<unsigned>(date.month()));
  result.day = static_cast<int>(static_cast<unsigned>(date.day()));
  if (!ValidDay(result.year, result.month, result.day)) return std::nullopt;
  return result;
}

}  // namespace

std::string DateText(const platform::DateTime& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

std::string JudgingDateText(const db::Value& stored, const platform::DateTime& today) {
  if (stored.IsNull()) return DateText(today);
  std::optional<platform::DateTime> date;
  if (stored.IsInteger() || stored.IsReal()) {
    date = FromSerial(stored.ToReal());
  } else if (stored.IsText()) {
    const std::string text = textnum::Trim(stored.ToText());
    // The text is trimmed first because ParseDate expects a digit at once. A numeric text such as
    // "45000" is a serial, not a year.
    date = textnum::IsNumeric(text) ? FromSerial(textnum::ToNumber(text)) : ParseDate(text);
  }
  // A value that is neither number nor text leaves `date` unset and ends here as well.
  if (!date) throw textnum::Error(textnum::err::kTypeMismatch);
  return DateText(*date);
}

}  // namespace pingfen::engine
