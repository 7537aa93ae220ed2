// The calendar date-time the platform reads and sets (clock, file times).
#pragma once

namespace pingfen::platform {

// A calendar date-time in local time, as the system clock shows it.
struct DateTime {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0;
  friend bool operator==(const DateTime&, const DateTime&) = default;
};

}  // namespace pingfen::platform
