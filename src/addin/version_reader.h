// Reading the version file from the maker's web host at start-up and on "Check Version".
//
// The download goes through HttpFetcher, so that tests can put their own in its place; WinInetFetcher is
// the real one. Beyond asking the server not to serve a cached copy, it guards Excel, which waits for it:
// only https: addresses (or http: on the loopback interface, for tests), a time limit, and a size cap.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "ribbon/version_file.h"

namespace tallyx::addin {

// The address of the version file: the environment variable TALLYX_VERSION_URL when set (tests point it at
// a loopback server), else the maker's.
inline constexpr wchar_t kDefaultVersionUrl[] = L"https://www.orvane.co.za/downloads/tallyx/version.txt";
std::wstring VersionFileUrl();

class HttpFetcher {
 public:
  virtual ~HttpFetcher() = default;
  // The body of a successful answer; none on any failure. Never throws.
  virtual std::optional<std::string> Fetch(const std::wstring& url) noexcept = 0;
};

struct FetchLimits {
  DWORD connect_timeout_ms = 5000;
  DWORD receive_timeout_ms = 5000;  // one read waiting longer fails the download
  DWORD total_ms = 10000;           // the longest Excel waits, connection included
  size_t max_bytes = 64 * 1024;     // a version file is a few lines
};

class WinInetFetcher final : public HttpFetcher {
 public:
  explicit WinInetFetcher(FetchLimits limits = {}) : limits_(limits) {}
  std::optional<std::string> Fetch(const std::wstring& url) noexcept override;

 private:
  FetchLimits limits_;
};

// The version file read with `key`: its version and download address; the version is empty when the file
// could not be read. The wait cursor shows meanwhile.
ribbon::VersionInfo ReadVersionFile(HttpFetcher& fetcher, const std::wstring& url, std::string_view key);

}  // namespace tallyx::addin
