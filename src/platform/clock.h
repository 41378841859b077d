// Today and now, from one place. Tests fix the time with ScopedClock; nothing else reads the system clock.
#pragma once

#include <optional>

#include "platform/date.h"

namespace tallyx::platform {

struct DateTime {
  Date date;
  int hour = 0;
  int minute = 0;
  int second = 0;
  // OLE Automation date: days since 1899-12-30 with the time of day as the fraction.
  double OleSerial() const { return date.Serial() + (hour * 3600 + minute * 60 + second) / 86400.0; }
};

class Clock {
 public:
  static DateTime Now();
  static Date Today() { return Now().date; }
};

// Fixes Now() for its lifetime; the previous setting returns when it ends.
class ScopedClock {
 public:
  explicit ScopedClock(DateTime now);
  ~ScopedClock();
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  std::optional<DateTime> previous_;
};

}  // namespace tallyx::platform
