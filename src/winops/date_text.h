// Dates as the runner reads and writes them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace pingfen::winops {

// The date part only (time of day 00:00:00).
platform::DateTime DateOnly(const platform::DateTime& value);

// The date `days` days later (earlier when negative); nullopt when the
// result falls outside the years 100 to 9999.
std::optional<platform::DateTime> AddDays(const platform::DateTime& date, long long days);

// A date text as the system converts one: year first with "-", "/" or "."
// between the parts ("2010-5-10", "2010/05/10"), or "2010年5月10日", with an
// optional time of day "H:MM[:SS]" after a blank. nullopt when not a date.
std::optional<platform::DateTime> ParseDateText(std::string_view text);

bool IsCalendarDate(int year, int month, int day);

// Short forms used in the progress file: "2010-05-10" and "13:05:09".
std::string ShortDateText(const platform::DateTime& value);
std::string ShortTimeText(const platform::DateTime& value);

}  // namespace pingfen::winops
