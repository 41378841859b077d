// The transaction period range and the document-type codes.
#include "formula/vocabulary.h"

#include <gtest/gtest.h>

namespace tallyx::formula {
namespace {

TEST(TransactionPeriodRange, KeywordsGiveTheirRanges) {
  struct Case {
    const char* keyword;
    int current;
    PeriodRange range;
  } cases[] = {
      {"MONTH 3", 5, {103, 103}},
      {"month 13", 5, {113, 113}},
      {"YEAR TO DATE 3", 5, {101, 103}},
      {"LAST YEAR MONTH 2", 5, {2, 2}},
      {"LAST YEAR TO DATE 3", 5, {1, 3}},
      {"NET CHANGE 3", 5, {103, 103}},
      {"LAST YEAR NET CHANGE 3", 5, {0, 3}},
      {"LAST YEAR 3", 5, {0, 3}},
      {"NET MONTH 13", 5, {113, 113}},
      {"NET LAST YEAR 1", 5, {1, 1}},
      {"THIS MONTH", 5, {105, 105}},
      {"THIS MONTH LAST YEAR", 5, {0, 5}},
      {"YEAR TO DATE", 5, {101, 105}},
      {"Last Year To Date", 5, {1, 5}},
      // Whole texts only.
      {"MONTH 14", 5, {0, 0}},
      {"MONTH 0", 5, {0, 0}},
      {"MONTH 3 ", 5, {0, 0}},
      {" MONTH 3", 5, {0, 0}},
      {"", 5, {0, 0}},
      // An unmatched text selects nothing, even when it mentions the year to date.
      {"YEAR TO DATE 14", 5, {0, 0}},
      {"LAST YEAR TO DATE 0", 5, {0, 0}},
      // A current period that is no period (-1: the parameter file could not be read) selects nothing,
      // rather than period 99 (earlier years) or 100.
      {"THIS MONTH", -1, {0, 0}},
      {"THIS MONTH", 14, {0, 0}},
      {"THIS MONTH LAST YEAR", 0, {0, 0}},
      {"YEAR TO DATE", -1, {0, 0}},
      {"LAST YEAR TO DATE", 99, {0, 0}},
      {"MONTH 3", -1, {103, 103}},  // a numbered keyword does not need the current period
      {"THIS MONTH", 13, {113, 113}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TransactionPeriodRange(c.keyword, c.current), c.range) << c.keyword << " / " << c.current;
  }
}

TEST(DocumentTypeCode, TenCodesInAnyCase) {
  const char* codes[] = {"SQ", "SO", "SI", "SC", "SD", "PO", "PG", "PI", "PC", "PD"};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(DocumentTypeCode(codes[i]), 101 + i) << codes[i];
  EXPECT_EQ(DocumentTypeCode("si"), 103);
  EXPECT_EQ(DocumentTypeCode("Po"), 106);
  for (const char* other : {"", "XX", "SI ", " SI", "SIX", "S"}) EXPECT_EQ(DocumentTypeCode(other), 0) << other;
}

}  // namespace
}  // namespace tallyx::formula
