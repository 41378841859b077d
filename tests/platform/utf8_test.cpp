#include "platform/utf8.h"

#include <gtest/gtest.h>

namespace tallyx::platform {
namespace {

std::u32string Decode(std::string_view bytes) {
  std::u32string out;
  for (size_t at = 0; at < bytes.size();) out.push_back(NextCodePoint(bytes, at));
  return out;
}

std::string Encode(std::u32string_view code_points) {
  std::string out;
  for (char32_t cp : code_points) AppendUtf8(out, cp);
  return out;
}

TEST(Utf8, ReadsEveryFormAndReplacesBadBytes) {
  const struct Case {
    std::string bytes;
    std::u32string characters;
    bool well_formed;  // written again, the characters give the bytes back
  } cases[] = {
      {"", U"", true},
      {"A\x7F", U"A\x7F", true},
      {"caf\xC3\xA9 \xDF\xBF", U"caf\u00E9 \u07FF", true},
      {"\xE0\xA0\x80 \xE2\x82\xAC \xEF\xBF\xBD", U"\u0800 \u20AC \uFFFD", true},
      {"\xF0\x90\x80\x80 \xF4\x8F\xBF\xBF", U"\U00010000 \U0010FFFF", true},
      // Bytes that are no UTF-8: each maximal start of a character is one U+FFFD.
      {"\x80", U"\uFFFD", false},                            // a stray continuation byte
      {"caf\xE9 na\xEFve", U"caf\uFFFD na\uFFFDve", false},  // Windows-1252 taken for UTF-8
      {"\xC3", U"\uFFFD", false},                            // cut short by the end
      {"\xE2\x82", U"\uFFFD", false},
      {"\xF0\x9F\x93", U"\uFFFD", false},
      {"\xE2\x82\x41", U"\uFFFDA", false},   // cut short by the next character
      {"\xC0\xAF", U"\uFFFD\uFFFD", false},  // overlong forms
      {"\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD", false},
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD", false},            // a surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", false},  // past U+10FFFF
      {"\xF5\xFF", U"\uFFFD\uFFFD", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(c.bytes), c.characters) << c.bytes;
    EXPECT_EQ(CharacterCount(c.bytes), c.characters.size()) << c.bytes;
    if (c.well_formed) {
      EXPECT_EQ(Encode(c.characters), c.bytes);
    }
  }
  // What no text may hold is written as U+FFFD.
  EXPECT_EQ(Encode(U"a\xD800z"), "a\xEF\xBF\xBDz");
  EXPECT_EQ(Encode(std::u32string(1, char32_t{0x110000})), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace tallyx::platform
