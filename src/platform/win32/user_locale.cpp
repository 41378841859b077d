// The user's regional settings; see user_locale.h.
#include <windows.h>

#include "platform/win32/user_locale.h"

#include "platform/win32/wide_text.h"

namespace tallyx::platform {

std::string UserShortDatePattern() {
  wchar_t buffer[96] = {};
  const int length = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, buffer, 96);
  // GetLocaleInfoW counts the terminating zero and returns 0 on failure, so a length of 1 or less
  // means no picture, and length - 1 drops the zero.
  if (length <= 1) return {};
  return Utf8(std::wstring_view(buffer, static_cast<size_t>(length - 1)));
}

}  // namespace tallyx::platform
