// The system clock: the date, a monotonic count, waiting.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/date_time.h"

namespace pingfen::platform {

class SystemClock {
 public:
  virtual ~SystemClock() = default;

  virtual DateTime Now() const = 0;  // local time, whole seconds
  // Milliseconds from an arbitrary start; never goes back.
  virtual std::int64_t MonotonicMs() const = 0;
  // Returns after at least `ms` (at once for ms <= 0).
  virtual void Sleep(std::chrono::milliseconds ms) = 0;
  // Sets the system date (time of day kept). False when refused (the
  // setting AllowSystemDateChange is off, no right) or for an invalid date.
  virtual bool SetSystemDate(int year, int month, int day) = 0;
};

}  // namespace pingfen::platform
