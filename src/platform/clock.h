// Today and now, from one place. Each session has a clock of its own, which tests fix at a moment of their
// choosing; nothing else reads the system clock.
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
  // The fixed moment when there is one, else the system's local time.
  DateTime Now() const;
  Date Today() const { return Now().date; }

  // Fixes Now() at `now`; nullopt returns to the system's time.
  void Fix(std::optional<DateTime> now) { fixed_ = now; }

 private:
  std::optional<DateTime> fixed_;
};

}  // namespace tallyx::platform
