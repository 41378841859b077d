#include "addin/version_reader.h"

#include <wininet.h>

#include <vector>

#include "addin/com_variant.h"
#include "addin/modal_window.h"

namespace tallyx::addin {
namespace {

struct InternetHandle {
  HINTERNET h = nullptr;
  ~InternetHandle() {
    if (h) InternetCloseHandle(h);
  }
};

class WaitCursor {
 public:
  WaitCursor() : previous_(SetCursor(LoadCursorW(nullptr, SystemResource(kCursorWait)))) {}
  ~WaitCursor() { SetCursor(previous_); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR previous_;
};

}  // namespace

std::wstring VersionFileUrl() {
  wchar_t buffer[2048];
  const DWORD n = GetEnvironmentVariableW(L"TALLYX_VERSION_URL", buffer, ARRAYSIZE(buffer));
  if (n > 0 && n < ARRAYSIZE(buffer)) return std::wstring(buffer, n);
  return kDefaultVersionUrl;
}

std::optional<std::string> WinInetFetcher::Fetch(const std::wstring& url) noexcept {
  try {
    if (!platform::IsAllowedVersionUrl(Utf8(url))) return std::nullopt;
    InternetHandle session{InternetOpenW(L"Orvane", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0)};
    if (!session.h) return std::nullopt;
    DWORD timeout = limits_.connect_timeout_ms;
    InternetSetOptionW(session.h, INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof timeout);
    timeout = limits_.receive_timeout_ms;
    InternetSetOptionW(session.h, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout);
    InternetSetOptionW(session.h, INTERNET_OPTION_SEND_TIMEOUT, &timeout, sizeof timeout);

    const ULONGLONG start = GetTickCount64();
    static const wchar_t kHeaders[] = L"Cache-Control: no-cache\r\nPragma: no-cache\r\n";
    InternetHandle request{InternetOpenUrlW(session.h, url.c_str(), kHeaders, static_cast<DWORD>(-1),
                                            INTERNET_FLAG_RELOAD | INTERNET_FLAG_PRAGMA_NOCACHE |
                                                INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_UI |
                                                INTERNET_FLAG_NO_COOKIES,
                                            0)};
    if (!request.h) return std::nullopt;
    // An error page is no version file.
    DWORD status = 0, size = sizeof status;
    if (!HttpQueryInfoW(request.h, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr) ||
        status != 200) {
      return std::nullopt;
    }
    std::string body;
    std::vector<char> block(4096);
    for (;;) {
      DWORD read = 0;
      if (!InternetReadFile(request.h, block.data(), static_cast<DWORD>(block.size()), &read)) return std::nullopt;
      if (read == 0) break;
      if (body.size() + read > limits_.max_bytes) return std::nullopt;
      body.append(block.data(), read);
      if (GetTickCount64() - start > limits_.total_ms) return std::nullopt;
    }
    return body;
  } catch (...) {
    return std::nullopt;
  }
}

platform::VersionInfo ReadVersionFile(HttpFetcher& fetcher, const std::wstring& url, std::string_view key) {
  WaitCursor cursor;
  const std::optional<std::string> body = fetcher.Fetch(url);
  if (!body) return {};
  return platform::ParseVersionFile(*body, key);
}

}  // namespace tallyx::addin
