/*
 * Checks rounding and fixed-decimal text for values whose decimal digits are not exact in binary.
 */
#include "platform/number_format.h"

#include <gtest/gtest.h>

namespace tallyx::platform {
namespace {

// Halves round away from zero as written in decimal: 2.675 and 1.005 round up, -0.5 gives -1,
// 9.995 carries to 10, and 1e-20 gives 0.
TEST(RoundHalfAwayFromZero, IsExactForDecimalInputs) {
  struct Case {
    double in;
    int decimals;
    double out;
  } cases[] = {
      {10.125, 2, 10.13}, {-10.125, 2, -10.13}, {2.675, 2, 2.68}, {1.005, 2, 1.01},        {0.5, 0, 1},
      {-0.5, 0, -1},      {2.5, 0, 3},          {9.995, 2, 10.0}, {1234.5678, 2, 1234.57}, {0.004, 2, 0},
      {123.0, 2, 123.0},  {1e-20, 2, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundHalfAwayFromZero(c.in, c.decimals), c.out) << c.in;
}

// The text always has exactly the decimals asked, with trailing zeros kept and the same rounding
// as above: 2.675 gives 2.68.
TEST(FixedNumberText, HasExactlyTheDecimalsAsked) {
  EXPECT_EQ(FixedNumberText(12.5, 2), "12.50");
  EXPECT_EQ(FixedNumberText(-1234567.891, 2), "-1234567.89");
  EXPECT_EQ(FixedNumberText(0, 2), "0.00");
  EXPECT_EQ(FixedNumberText(2.675, 2), "2.68");
}

}  // namespace
}  // namespace tallyx::platform
