// Text helpers. Inside the program texts are UTF-8; Pastel files hold single-byte Windows-1252 text, which
// the record layouts convert at the boundary.
#pragma once

#include <string>
#include <string_view>

namespace tallyx::platform {

std::string TrimBlanks(std::string_view s);       // blanks and tabs at both ends
std::string TrimRightBlanks(std::string_view s);  // blanks and tabs at the end
bool IsBlankText(std::string_view s);             // empty, or only blanks and tabs
std::string UpperAscii(std::string_view s);       // a-z to A-Z, everything else unchanged

std::string Cp1252ToUtf8(std::string_view bytes);
// Characters that Windows-1252 lacks become '?', and so do bytes that are no UTF-8 (platform/utf8.h).
std::string Utf8ToCp1252(std::string_view text);

}  // namespace tallyx::platform
