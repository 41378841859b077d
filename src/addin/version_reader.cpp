/*
 * Downloads the version file over WinINet and parses it. WinInetFetcher::Fetch checks the address,
 * starts a detached thread that runs DownloadNow, and waits on a shared Download record for at
 * most total_ms. The thread and the waiter each hold the record through a shared_ptr, so either
 * may finish last. DownloadNow applies the limits' time-outs, asks for a fresh copy, accepts only
 * status 200 and reads in 4096-byte blocks up to max_bytes. ReadVersionFile shows the wait cursor
 * around Fetch, and a missing body gives an empty VersionInfo.
 */
#include "addin/version_reader.h"

#include <wininet.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "addin/kits/com_variant.h"
#include "addin/kits/dll_module.h"
#include "addin/kits/modal_window.h"

namespace tallyx::addin {
namespace {

struct InternetHandle {
  // Closing in the destructor releases the handles on every early return in DownloadNow. The
  // request is declared after the session, so it closes first.
  HINTERNET h = nullptr;
  ~InternetHandle() {
    if (h) InternetCloseHandle(h);
  }
};

class WaitCursor {
 public:
  // The destructor restores the previous cursor even when the fetch returns early.
  WaitCursor() : previous_(SetCursor(LoadCursorW(nullptr, SystemResource(kCursorWait)))) {}
  ~WaitCursor() { SetCursor(previous_); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR previous_;
};

// The download, on a thread of its own. It shares its result through this; whoever ends last frees it.
struct Download {
  std::mutex mutex;
  std::condition_variable finished_signal;
  bool finished = false;
  std::optional<std::string> body;
};

std::optional<std::string> DownloadNow(const std::wstring& url, const FetchLimits& limits) {
  InternetHandle session{InternetOpenW(L"Orvane", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0)};
  if (!session.h) return std::nullopt;
  DWORD timeout = limits.connect_timeout_ms;
  InternetSetOptionW(session.h, INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof timeout);
  timeout = limits.receive_timeout_ms;
  InternetSetOptionW(session.h, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout);
  // The receive time-out also serves as the send time-out.
  InternetSetOptionW(session.h, INTERNET_OPTION_SEND_TIMEOUT, &timeout, sizeof timeout);
  static const wchar_t kHeaders[] = L"Cache-Control: no-cache\r\nPragma: no-cache\r\n";
  // A header length of -1 tells WinINet the headers are null-terminated. The flags force a reload
  // from the server, write nothing to the cache and show no UI or cookies.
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
    // The cap is checked before appending, so with max_bytes 65536 a body that reaches 65537 bytes
    // fails as a whole instead of being cut short.
    if (body.size() + read > limits.max_bytes) return std::nullopt;
    body.append(block.data(), read);
  }
  return body;
}

}  // namespace

std::wstring VersionFileUrl() {
  wchar_t buffer[2048];
  // A result of at least the buffer size means the variable does not fit. For example, 3000
  // characters returns 3001, and the default address is used. An unset or empty variable also
  // falls back to the default.
  const DWORD n = GetEnvironmentVariableW(L"TALLYX_VERSION_URL", buffer, ARRAYSIZE(buffer));
  if (n > 0 && n < ARRAYSIZE(buffer)) return std::wstring(buffer, n);
  return kDefaultVersionUrl;
}

std::optional<std::string> WinInetFetcher::Fetch(const std::wstring& url) noexcept {
  try {
    // A rejected address fails at once, before any thread is started.
    if (!ribbon::IsAllowedVersionUrl(Utf8(url))) return std::nullopt;
    // Excel waits for the answer, so the wait has a hard limit: WinINet's time-outs apply to one call each and
    // are not honoured everywhere. A download still running then finishes on its own thread, which keeps the
    // DLL loaded until it ends; its result is dropped.
    auto download = std::make_shared<Download>();
    // The reference is taken before the thread starts. The thread gives it back when it ends, or
    // this code gives it back if the thread cannot be started.
    AddModuleReference();
    try {
      // The address and limits are copied into the thread, because Fetch may return before the
      // thread ends.
      std::thread([download, url, limits = limits_] {
        std::optional<std::string> body;
        // Exceptions are swallowed, so the thread always marks the download finished and releases
        // its reference.
        try {
          body = DownloadNow(url, limits);
        } catch (...) {
        }
        {
          std::lock_guard<std::mutex> lock(download->mutex);
          download->body = std::move(body);
          download->finished = true;
        }
        download->finished_signal.notify_all();
        ReleaseModuleReference();
      }).detach();
    } catch (...) {
      ReleaseModuleReference();
      return std::nullopt;
    }
    std::unique_lock<std::mutex> lock(download->mutex);
    // On time-out the answer is none. The thread keeps its own shared_ptr and finishes later into
    // a record nobody reads.
    if (!download->finished_signal.wait_for(lock, std::chrono::milliseconds(limits_.total_ms),
                                            [&download] { return download->finished; })) {
      return std::nullopt;
    }
    return std::move(download->body);
  } catch (...) {
    return std::nullopt;
  }
}

ribbon::VersionInfo ReadVersionFile(HttpFetcher& fetcher, const std::wstring& url, std::string_view key) {
  WaitCursor cursor;
  const std::optional<std::string> body = fetcher.Fetch(url);
  // A failed fetch gives a default VersionInfo, whose version is empty.
  if (!body) return {};
  return ribbon::ParseVersionFile(*body, key);
}

}  // namespace tallyx::addin
