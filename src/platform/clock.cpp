// The clock; see clock.h.
#include "platform/clock.h"

#include <ctime>

namespace tallyx::platform {

DateTime Clock::Now() const {
  // A fixed moment wins, so tests see the same date on every call.
  if (fixed_) return *fixed_;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  // tm counts years from 1900 and months from 0, hence the offsets.
  return DateTime{Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}, local.tm_hour, local.tm_min,
                  local.tm_sec};
}

}  // namespace tallyx::platform
