/*
 * Checks that a `Clock` can be pinned to a fixed time and released back to the system time,
 * without affecting other clocks.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace tallyx::platform {
namespace {

TEST(Clock, CanBeFixedAndReleased) {
  const DateTime fixed{Date{2024, 5, 31}, 10, 30, 0};
  Clock clock;
  clock.Fix(fixed);
  EXPECT_EQ(clock.Today(), (Date{2024, 5, 31}));
  EXPECT_EQ(clock.Now().hour, 10);
  // Fixing one clock leaves a newly made clock on the system time.
  EXPECT_NE(Clock().Today(), fixed.date) << "another clock keeps the system's time";
  clock.Fix(std::nullopt);
  EXPECT_NE(clock.Today(), fixed.date);
  // After release the clock must not fall back to serial day 0.
  EXPECT_NE(clock.Today(), (Date{1899, 12, 30}));
}

}  // namespace
}  // namespace tallyx::platform
