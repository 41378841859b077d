/*
 * Checks conversion between Windows-1252 and UTF-8 and the ASCII-only trim and upper-case helpers.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

namespace tallyx::platform {
namespace {

// 0x80 becomes the euro sign and 0x96 the en dash. Going back, a character outside the code page
// and a byte that is not UTF-8 each become "?".
TEST(Cp1252, RoundTripsThroughUtf8) {
  const std::string bytes = "Caf\xE9 \x80 100 \x96 na\xEFve";
  const std::string utf8 = Cp1252ToUtf8(bytes);
  EXPECT_EQ(utf8, "Caf\xC3\xA9 \xE2\x82\xAC 100 \xE2\x80\x93 na\xC3\xAFve");
  EXPECT_EQ(Utf8ToCp1252(utf8), bytes);
  EXPECT_EQ(Utf8ToCp1252("\xE4\xB8\xAD"), "?");  // no such character in the code page
  EXPECT_EQ(Utf8ToCp1252("caf\xE9"), "caf?");    // no UTF-8
}

// Blanks include tabs, and only ASCII letters change case, so the bytes of é are kept.
TEST(TextHelpers, TrimAndUpperCase) {
  EXPECT_EQ(TrimBlanks("  Name \t"), "Name");
  EXPECT_EQ(TrimRightBlanks("  Name  "), "  Name");
  EXPECT_EQ(UpperAscii("year to date \xC3\xA9"), "YEAR TO DATE \xC3\xA9");
}

}  // namespace
}  // namespace tallyx::platform
