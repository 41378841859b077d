/*
 * Tests the variant conversions. AsText writes numbers in their shortest form and throws
 * ConversionError for error variants and impossible dates. AsInteger rounds halves to even and
 * parses trimmed texts. AsDate accepts dates, OLE serials and ISO texts.
 */
#include "platform/variant.h"

#include <gtest/gtest.h>

namespace tallyx::platform {
namespace {

// Doubles keep at most 15 significant digits, so 1/3 ends after fifteen 3s. 1e15 switches to
// exponent form while 1000000 does not. Negative zero prints as "0", and text comes back with its
// blanks untouched.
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
  // An error variant has no text form, so AsText throws rather than printing a code.
  EXPECT_THROW(AsText(Variant::Error(2042)), ConversionError);
  // A date variant a caller filled with a double that is no OLE date.
  for (double serial : {-1.2e62, -657435.0, 2958466.0, 1e300}) {
    EXPECT_THROW(AsText(Variant::FromOleDate(serial)), ConversionError) << serial;
  }
  // 2958465.5 is the last serial here that converts; its half day gives the 12:00:00 time part.
  EXPECT_EQ(AsText(Variant::FromOleDate(2958465.5)), "9999-12-31 12:00:00");
}

// Ties go to the even integer (2.5 to 2, 3.5 to 4, -2.5 to -2). True converts to -1, and currency
// 15000 reads as 1.5, which rounds to 2.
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

// 3e10 lies outside the int32_t range; "inf" and empty text count as no number.
TEST(VariantAsInteger, FailsOnWhatIsNoNumber) {
  for (const Variant& v : {Variant::Text("YEAR TO DATE"), Variant::Text(""), Variant::Text("inf"), Variant::Error(2042),
                           Variant::Double(3e10)}) {
    EXPECT_THROW(AsInteger(v), ConversionError);
  }
}

TEST(VariantAsDate, TakesDatesSerialsAndIsoTexts) {
  EXPECT_EQ(AsDate(Variant::FromDate(Date{2024, 2, 29})), (Date{2024, 2, 29}));
  // The fraction .75 is a time of day and is dropped from the date.
  EXPECT_EQ(AsDate(Variant::Double(45352.75)), (Date{2024, 3, 1}));
  EXPECT_EQ(AsDate(Variant::Text("2024-03-01")), (Date{2024, 3, 1}));
  // The text has the right shape but names a day February lacks, so it throws.
  EXPECT_THROW(AsDate(Variant::Text("2024-02-30")), ConversionError);
  EXPECT_THROW(AsDate(Variant::Text("soon")), ConversionError);
}

}  // namespace
}  // namespace tallyx::platform
