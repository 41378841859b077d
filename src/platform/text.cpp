/*
 * Provides blank trimming, ASCII upper-casing and the conversion between the program's UTF-8 and
 * single-byte Windows-1252 text. Cp1252ToUtf8 maps each byte to one code point: bytes 0x80 to 0x9F
 * go through the kHigh table, and every other byte is taken as its own value. Utf8ToCp1252 reads
 * code points with NextCodePoint and maps them back through the same table, so the two round-trip
 * every byte, including the undefined ones.
 */
#include "platform/text.h"

#include <array>
#include <cstdint>

#include "platform/utf8.h"

namespace tallyx::platform {
namespace {

// Code points of bytes 0x80 to 0x9F in Windows-1252; 0 where the code page leaves a byte undefined (those
// bytes map to the C1 control of the same value).
constexpr std::array<uint16_t, 32> kHigh = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Only space and tab count as blanks; other white space stays.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return std::string(s);
}

std::string TrimRightBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return std::string(s);
}

bool IsBlankText(std::string_view s) { return TrimBlanks(s).empty(); }

// Only bytes a to z change, so the bytes of multi-byte UTF-8 characters pass through untouched.
std::string UpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
  bool ascii = true;
  for (char ch : bytes) ascii = ascii && static_cast<unsigned char>(ch) < 0x80;
  if (ascii) return std::string(bytes);  // the usual case: the same bytes
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      out.push_back(ch);
    } else if (b < 0xA0) {
      // An undefined slot holds 0, and the byte then becomes the code point of the same value, so
      // 0x81 gives U+0081.
      const uint16_t cp = kHigh[b - 0x80];
      AppendUtf8(out, cp ? cp : b);
    } else {
      AppendUtf8(out, b);
    }
  }
  return out;
}

std::string Utf8ToCp1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const char32_t cp = NextCodePoint(text, at);
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out.push_back(static_cast<char>(cp));
      continue;
    }
    char mapped = '?';
    for (size_t k = 0; k < kHigh.size(); ++k) {
      // The scan also accepts the C1 control for an undefined slot, so U+0081 goes back to 0x81;
      // U+FFFD and other code points found nowhere stay '?'.
      if (kHigh[k] == cp || (kHigh[k] == 0 && cp == 0x80 + k)) mapped = static_cast<char>(0x80 + k);
    }
    out.push_back(mapped);
  }
  return out;
}

}  // namespace tallyx::platform
