/*
 * Checks that dates count days from 1899-12-30 as serial 0, so 1980-01-01 is 29221. It also checks
 * the way back, day addition across a leap day, and the refusal of 29 February in 2023.
 */
#include "platform/date.h"

#include <gtest/gtest.h>

namespace tallyx::platform {
namespace {

TEST(Date, SerialsMatchOleDates) {
  EXPECT_EQ((Date{1899, 12, 30}).Serial(), 0);
  EXPECT_EQ((Date{1980, 1, 1}).Serial(), 29221);
  EXPECT_EQ((Date{2024, 3, 1}).Serial(), 45352);
  EXPECT_EQ(Date::FromSerial(45352), (Date{2024, 3, 1}));
  EXPECT_EQ((Date{2024, 2, 28}).AddDays(1), (Date{2024, 2, 29}));
  EXPECT_FALSE((Date{2023, 2, 29}).IsValid());
}

}  // namespace
}  // namespace tallyx::platform
