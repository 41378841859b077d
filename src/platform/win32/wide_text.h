// UTF-8 (the texts inside the program) to and from UTF-16 (what Windows calls take and give).
#pragma once

#include <string>
#include <string_view>

namespace tallyx::platform {

std::wstring Utf16(std::string_view utf8);
std::string Utf8(std::wstring_view utf16);

}  // namespace tallyx::platform
