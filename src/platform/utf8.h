// UTF-8, the encoding of every text inside the program: appending a code point, reading the next one, counting
// characters. Texts reach the program from files, sheets and command lines that may hold bytes which are no
// UTF-8; everything here treats them alike, as U+FFFD, so that escaping, converting and counting agree on
// what a bad byte is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tallyx::platform {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Appends the UTF-8 bytes of `code_point`; a surrogate or a value past U+10FFFF appends U+FFFD.
void AppendUtf8(std::string& out, char32_t code_point);

// The character that starts at byte `at` of `text`, moving `at` past it. Bytes that start no well-formed
// sequence (a stray continuation byte, a sequence cut short, an overlong form, a surrogate, a value past
// U+10FFFF) read as one U+FFFD for each maximal run that could have begun a character, as the Unicode
// standard recommends. `at` must be before the end.
char32_t NextCodePoint(std::string_view text, size_t& at);

// The number of characters NextCodePoint reads from `text`.
size_t CharacterCount(std::string_view text);

}  // namespace tallyx::platform
