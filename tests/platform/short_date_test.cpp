// Short date patterns: formatting and reading in the pictures Windows users have, and the ISO default.
#include "platform/short_date.h"

#include <gtest/gtest.h>

namespace tallyx::platform {
namespace {

// Picture parts produce unpadded or padded numbers, short or full month and day names, and two- or
// four-digit years, and quoted text is copied as it stands. "gg" yields nothing, leaving only its
// following blank.
TEST(ShortDate, FormatsEachPicture) {
  const Date date{2026, 3, 7};
  const struct {
    const char* pattern;
    const char* text;
  } cases[] = {
      {"yyyy-MM-dd", "2026-03-07"},
      {"dd/MM/yyyy", "07/03/2026"},
      {"M/d/yyyy", "3/7/2026"},
      {"d.M.yy", "7.3.26"},
      {"dd-MMM-yy", "07-Mar-26"},
      {"dddd, MMMM d, yyyy", "Saturday, March 7, 2026"},
      {"yyyy'年'M'月'd'日'", "2026年3月7日"},
      {"gg yyyy/MM/dd", " 2026/03/07"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDatePattern(date, c.pattern), c.text) << c.pattern;
}

// Reading trims blanks, accepts unpadded numbers and any separator, and matches month names in any
// case. Two-digit years up to 29 go to 2000s and 30 on to 1900s. Invalid days, leftover text and
// unseparated digits give no date.
TEST(ShortDate, ReadsWhatItWritesAndWhatUsersType) {
  const struct {
    const char* pattern;
    const char* text;
    std::optional<Date> date;
  } cases[] = {
      {"dd/MM/yyyy", "07/03/2026", Date{2026, 3, 7}},
      {"dd/MM/yyyy", " 7/3/2026 ", Date{2026, 3, 7}},
      {"dd.MM.yyyy", "7/3/2026", Date{2026, 3, 7}},  // any separator
      {"M/d/yyyy", "3/7/2026", Date{2026, 3, 7}},
      {"d/M/yy", "1/1/29", Date{2029, 1, 1}},
      {"d/M/yy", "1/1/30", Date{1930, 1, 1}},
      {"dd-MMM-yy", "07-mar-26", Date{2026, 3, 7}},
      {"yyyy-MM-dd", "2024-02-29", Date{2024, 2, 29}},
      {"yyyy-MM-dd", "2023-02-29", std::nullopt},  // no such day
      {"yyyy-MM-dd", "2023-13-01", std::nullopt},
      {"yyyy-MM-dd", "2023-01-01x", std::nullopt},  // not consumed whole
      {"yyyy-MM-dd", "2023-01", std::nullopt},
      {"yyyy-MM-dd", "", std::nullopt},
      {"dd/MM/yyyy", "07032026", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseDatePattern(c.text, c.pattern), c.date) << c.pattern << " " << c.text;
}

// The short date pattern is shared by the whole process and starts as ISO, so this test sets it
// back to the default before it ends.
TEST(ShortDate, ProcessPatternDefaultsToIsoAndCanBeSet) {
  EXPECT_EQ(FormatShortDate(Date{1980, 1, 1}), "1980-01-01");
  SetShortDatePattern("dd/MM/yyyy");
  EXPECT_EQ(FormatShortDate(Date{1980, 1, 2}), "02/01/1980");
  EXPECT_EQ(ParseShortDate("02/01/1980"), (Date{1980, 1, 2}));
  SetShortDatePattern("");  // Windows gave nothing: back to the default
  EXPECT_EQ(ShortDatePattern(), kIsoDatePattern);
  EXPECT_EQ(ParseShortDate("1980-01-02"), (Date{1980, 1, 2}));
}

}  // namespace
}  // namespace tallyx::platform
