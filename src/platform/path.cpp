#include "platform/path.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#endif

namespace tallyx::platform {
namespace fs = std::filesystem;

namespace {

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

fs::path ToFsPath(std::string_view path) { return fs::path(NativePath(path)); }

}  // namespace

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string NormaliseCompanyPath(std::string_view path) {
  std::string_view trimmed = TrimBlanks(path);
  if (trimmed.empty()) return {};
  char separator = kNativeSeparator;
  const bool has_backslash = trimmed.find('\\') != std::string_view::npos;
  const bool has_slash = trimmed.find('/') != std::string_view::npos;
  if (has_backslash && !has_slash) separator = '\\';
  if (has_slash && !has_backslash) separator = '/';
  if (IsSeparator(trimmed.back())) separator = trimmed.back();
  while (trimmed.size() > 1 && IsSeparator(trimmed.back()) && IsSeparator(trimmed[trimmed.size() - 2])) {
    trimmed.remove_suffix(1);
  }
  std::string result(trimmed);
  if (!IsSeparator(result.back())) result.push_back(separator);
  return result;
}

std::string NativePath(std::string_view path) {
  std::string result(path);
#ifndef _WIN32
  std::replace(result.begin(), result.end(), '\\', '/');
#endif
  return result;
}

namespace {

std::string DirectoryBase(std::string_view dir) {
  std::string base(dir);
  if (!base.empty() && !IsSeparator(base.back())) base.push_back(kNativeSeparator);
  return base;
}

// The path of a file in `base` whose name equals `name` but for case, when there is one.
std::optional<std::string> OtherSpelling(const std::string& base, std::string_view name) {
#ifndef _WIN32
  // Read with the C library directly: every worksheet call looks for a file that is usually absent, and this
  // costs three system calls fewer than a directory iterator.
  DIR* directory = opendir(base.empty() ? "." : NativePath(base).c_str());
  if (directory == nullptr) return std::nullopt;
  std::optional<std::string> found;
  while (const dirent* entry = readdir(directory)) {
    if (EqualsIgnoreCase(entry->d_name, name)) {
      found = base + entry->d_name;
      break;
    }
  }
  closedir(directory);
  return found;
#else
  std::error_code ec;
  const fs::path directory = ToFsPath(base.empty() ? std::string(".") : base);
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (EqualsIgnoreCase(entry, name)) return base + entry;
  }
  return std::nullopt;
#endif
}

}  // namespace

std::string FindFileInDirectory(std::string_view dir, std::string_view name) {
  const std::string base = DirectoryBase(dir);
  std::string exact = base + std::string(name);
  std::error_code ec;
  if (fs::exists(ToFsPath(exact), ec)) return exact;
  return OtherSpelling(base, name).value_or(exact);
}

bool FileExistsInDirectory(std::string_view dir, std::string_view name) {
  // One look at the exact spelling; the directory is read only when that spelling is not there.
  const std::string base = DirectoryBase(dir);
  std::error_code ec;
  const fs::file_status exact = fs::status(ToFsPath(base + std::string(name)), ec);
  if (fs::exists(exact)) return fs::is_regular_file(exact);
  const auto other = OtherSpelling(base, name);
  return other && FileExists(*other);
}

bool FileExists(std::string_view path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(ToFsPath(path), ec);
}

bool DirectoryExists(std::string_view path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(ToFsPath(path), ec);
}

bool CopyFileNoOverwrite(std::string_view from, std::string_view to) {
  std::error_code ec;
  if (fs::exists(ToFsPath(to), ec)) return false;
  return fs::copy_file(ToFsPath(from), ToFsPath(to), fs::copy_options::none, ec) && !ec;
}

std::string ShortPathName(std::string_view path) {
#ifdef _WIN32
  const std::wstring wide = fs::path(std::string(path)).wstring();
  const DWORD needed = GetShortPathNameW(wide.c_str(), nullptr, 0);
  if (needed == 0) return {};
  std::wstring shortened(needed, L'\0');
  const DWORD written = GetShortPathNameW(wide.c_str(), shortened.data(), needed);
  if (written == 0 || written >= needed) return {};
  shortened.resize(written);
  return fs::path(shortened).string();
#else
  return NativePath(path);
#endif
}

bool RemoveFile(std::string_view path) {
  std::error_code ec;
  fs::remove(ToFsPath(path), ec);
  return !fs::exists(ToFsPath(path), ec);
}

}  // namespace tallyx::platform
