#include "platform/variant.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/number_format.h"

namespace tallyx::platform {
namespace {

TEST(VariantAsText, WritesNumbersShortest) {
  struct Case {
    Variant in;
    const char* out;
  } cases[] = {
      {Variant(), ""},
      {Variant::Double(1000000), "1000000"},
      {Variant::Double(0.1), "0.1"},
      {Variant::Double(3), "3"},
      {Variant::Double(-2.5), "-2.5"},
      {Variant::Double(1.0 / 3), "0.333333333333333"},
      {Variant::Double(1e15), "1E+15"},
      {Variant::Double(-0.0), "0"},
      {Variant::Integer(1000), "1000"},
      {Variant::FromCurrency(125000), "12.5"},
      {Variant::Boolean(true), "True"},
      {Variant::FromDate(Date{2024, 3, 1}), "2024-03-01"},
      {Variant::Text(" 1000 "), " 1000 "},
  };
  for (const Case& c : cases) EXPECT_EQ(AsText(c.in), c.out) << c.out;
  EXPECT_THROW(AsText(Variant::Error(2042)), ConversionError);
}

TEST(VariantAsInteger, RoundsTiesToEvenAndParsesTexts) {
  struct Case {
    Variant in;
    int32_t out;
  } cases[] = {
      {Variant(), 0},
      {Variant::Double(2.5), 2},
      {Variant::Double(3.5), 4},
      {Variant::Double(-2.5), -2},
      {Variant::Double(2.51), 3},
      {Variant::Double(-0.4), 0},
      {Variant::Text("12"), 12},
      {Variant::Text(" 7.5 "), 8},
      {Variant::Boolean(true), -1},
      {Variant::FromCurrency(15000), 2},
  };
  for (const Case& c : cases) EXPECT_EQ(AsInteger(c.in), c.out) << AsText(c.in);
}

TEST(VariantAsInteger, FailsOnWhatIsNoNumber) {
  for (const Variant& v : {Variant::Text("YEAR TO DATE"), Variant::Text(""), Variant::Text("inf"), Variant::Error(2042),
                           Variant::Double(3e10)}) {
    EXPECT_THROW(AsInteger(v), ConversionError);
  }
}

TEST(VariantAsDate, TakesDatesSerialsAndIsoTexts) {
  EXPECT_EQ(AsDate(Variant::FromDate(Date{2024, 2, 29})), (Date{2024, 2, 29}));
  EXPECT_EQ(AsDate(Variant::Double(45352.75)), (Date{2024, 3, 1}));
  EXPECT_EQ(AsDate(Variant::Text("2024-03-01")), (Date{2024, 3, 1}));
  EXPECT_THROW(AsDate(Variant::Text("2024-02-30")), ConversionError);
  EXPECT_THROW(AsDate(Variant::Text("soon")), ConversionError);
}

TEST(Date, SerialsMatchOleDates) {
  EXPECT_EQ((Date{1899, 12, 30}).Serial(), 0);
  EXPECT_EQ((Date{1980, 1, 1}).Serial(), 29221);
  EXPECT_EQ((Date{2024, 3, 1}).Serial(), 45352);
  EXPECT_EQ(Date::FromSerial(45352), (Date{2024, 3, 1}));
  EXPECT_EQ((Date{2024, 2, 28}).AddDays(1), (Date{2024, 2, 29}));
  EXPECT_FALSE((Date{2023, 2, 29}).IsValid());
}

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

TEST(FixedNumberText, HasExactlyTheDecimalsAsked) {
  EXPECT_EQ(FixedNumberText(12.5, 2), "12.50");
  EXPECT_EQ(FixedNumberText(-1234567.891, 2), "-1234567.89");
  EXPECT_EQ(FixedNumberText(0, 2), "0.00");
  EXPECT_EQ(FixedNumberText(2.675, 2), "2.68");
}

TEST(Clock, CanBeFixedAndReleased) {
  const DateTime fixed{Date{2024, 5, 31}, 10, 30, 0};
  Clock clock;
  clock.Fix(fixed);
  EXPECT_EQ(clock.Today(), (Date{2024, 5, 31}));
  EXPECT_EQ(clock.Now().hour, 10);
  EXPECT_NE(Clock().Today(), fixed.date) << "another clock keeps the system's time";
  clock.Fix(std::nullopt);
  EXPECT_NE(clock.Today(), fixed.date);
  EXPECT_NE(clock.Today(), (Date{1899, 12, 30}));
}

}  // namespace
}  // namespace tallyx::platform
