/*
 * Parses, checks, shifts and prints calendar dates. ParseDateText moves one cursor, `at`, through
 * the trimmed text; the small readers advance it past what they accept, so they must be called in
 * the order of the text. A parsed date and the start date of AddDays both go through
 * IsCalendarDate before they are used. Input that does not qualify comes back as nullopt, while
 * the two printing functions format the fields as they find them.
 */
#include "winops/date_text.h"

#include <chrono>
#include <cstdio>
#include <vector>

#include "textnum/textnum.h"

namespace pingfen::winops {
namespace {

// Reads the digits at `at`; nullopt when there are none or too many.
std::optional<int> ReadNumber(std::string_view text, std::size_t& at) {
  std::size_t start = at;
  int value = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    // Four digits keep the value at 9999 or below, so the int cannot overflow; a fifth digit makes
    // the whole number fail.
    if (at - start >= 4) return std::nullopt;
    value = value * 10 + (text[at] - '0');
    ++at;
  }
  if (at == start) return std::nullopt;
  return value;
}

// Leaves `at` where it was when no mark fits, so a caller can try another set next, as
// ParseDateText does after "年".
bool SkipAny(std::string_view text, std::size_t& at, const std::vector<std::string_view>& marks) {
  for (auto mark : marks) {
    if (text.substr(at, mark.size()) == mark) {
      at += mark.size();
      return true;
    }
  }
  return false;
}

bool ReadTime(std::string_view text, std::size_t& at, platform::DateTime& out) {
  auto hour = ReadNumber(text, at);
  if (!hour || !SkipAny(text, at, {":"})) return false;
  auto minute = ReadNumber(text, at);
  if (!minute) return false;
  int second = 0;
  if (SkipAny(text, at, {":"})) {
    auto s = ReadNumber(text, at);
    if (!s) return false;
    second = *s;
  }
  // Checked before the first write to `out`, so a failed read leaves it as it was. The numbers
  // cannot be negative, since ReadNumber takes no sign.
  if (*hour > 23 || *minute > 59 || second > 59) return false;
  out.hour = *hour;
  out.minute = *minute;
  out.second = second;
  return true;
}

}  // namespace

platform::DateTime DateOnly(const platform::DateTime& value) {
  platform::DateTime out;
  out.year = value.year;
  out.month = value.month;
  out.day = value.day;
  return out;
}

bool IsCalendarDate(int year, int month, int day) {
  using namespace std::chrono;
  // ok() knows month lengths and leap years: 29 February holds in 2012 but not in 2010.
  return year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                        std::chrono::day{static_cast<unsigned>(day)}}
             .ok() &&
         month >= 1 && month <= 12 && day >= 1;
}

std::optional<platform::DateTime> AddDays(const platform::DateTime& date, long long days) {
  using namespace std::chrono;
  if (!IsCalendarDate(date.year, date.month, date.day)) return std::nullopt;
  // The years 100 to 9999 span about 3.6 million days, so from a start within them no reachable
  // date is lost, and the count fits chrono's day type.
  if (days > 4'000'000 || days < -4'000'000) return std::nullopt;
  sys_days start{year_month_day{std::chrono::year{date.year},
                                std::chrono::month{static_cast<unsigned>(date.month)},
                                std::chrono::day{static_cast<unsigned>(date.day)}}};
  year_month_day result{start + std::chrono::days{days}};
  int year = static_cast<int>(result.year());
  if (year < 100 || year > 9999) return std::nullopt;
  // Starting from a copy keeps the time of day.
  platform::DateTime out = date;
  out.year = year;
  out.month = static_cast<int>(static_cast<unsigned>(result.month()));
  out.day = static_cast<int>(static_cast<unsigned>(result.day()));
  return out;
}

std::optional<platform::DateTime> ParseDateText(std::string_view raw) {
  std::string text = textnum::Trim(raw);
  std::string_view view(text);
  std::size_t at = 0;
  platform::DateTime out;
  auto year = ReadNumber(view, at);
  if (!year) return std::nullopt;
  bool chinese = SkipAny(view, at, {"年"});
  if (!chinese && !SkipAny(view, at, {"-", "/", "."})) return std::nullopt;
  auto month = ReadNumber(view, at);
  if (!month) return std::nullopt;
  // The mark after the year fixes the style: "2010年5-10" fails, but "2010-5/10" passes because the
  // punctuation marks may be mixed.
  if (chinese ? !SkipAny(view, at, {"月"}) : !SkipAny(view, at, {"-", "/", "."})) {
    return std::nullopt;
  }
  auto day = ReadNumber(view, at);
  if (!day) return std::nullopt;
  // The closing "日" is optional, so the result is not looked at.
  if (chinese) SkipAny(view, at, {"日"});
  if (*year < 100 || *year > 9999 || !IsCalendarDate(*year, *month, *day)) return std::nullopt;
  out.year = *year;
  out.month = *month;
  out.day = *day;
  if (at < view.size()) {
    if (view[at] != ' ') return std::nullopt;
    while (at < view.size() && view[at] == ' ') ++at;
    if (!ReadTime(view, at, out) || at != view.size()) return std::nullopt;
  }
  return out;
}

std::string ShortDateText(const platform::DateTime& value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", value.year, value.month, value.day);
  return buffer;
}

std::string ShortTimeText(const platform::DateTime& value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", value.hour, value.minute, value.second);
  return buffer;
}

}  // namespace pingfen::winops
