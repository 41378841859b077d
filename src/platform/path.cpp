// File-system rules of the data layer and the session's directory listings; see path.h.
#include "platform/path.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include "platform/win32/wide_text.h"
#else
#include <dirent.h>
#include <sys/stat.h>

#include <ctime>
#include <unordered_map>
#include <unordered_set>
#endif

namespace tallyx::platform {
namespace fs = std::filesystem;

namespace {

// Only spaces and tabs count as blanks; other whitespace stays part of the path.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Paths inside the program are UTF-8; on Windows the standard library would read a narrow path in the C
// runtime's code page, which mangles any name outside ASCII.
fs::path ToFsPath(std::string_view path) {
#ifdef _WIN32
  return fs::path(Utf16(NativePath(path)));
#else
  return fs::path(NativePath(path));
#endif
}

}  // namespace

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string NormaliseCompanyPath(std::string_view path) {
  std::string_view trimmed = TrimBlanks(path);
  if (trimmed.empty()) return {};
  char separator = kNativeSeparator;
  const bool has_backslash = trimmed.find('\\') != std::string_view::npos;
  const bool has_slash = trimmed.find('/') != std::string_view::npos;
  // Example: "C:\Data\Demo" has only backslashes and so gains '\'; a path that mixes both kinds
  // gets the native separator unless it already ends in one.
  if (has_backslash && !has_slash) separator = '\\';
  if (has_slash && !has_backslash) separator = '/';
  if (IsSeparator(trimmed.back())) separator = trimmed.back();
  // A run of trailing separators collapses to one, so "data//" becomes "data/"; the size test
  // leaves a lone "/" as it is.
  while (trimmed.size() > 1 && IsSeparator(trimmed.back()) && IsSeparator(trimmed[trimmed.size() - 2])) {
    trimmed.remove_suffix(1);
  }
  std::string result(trimmed);
  // `result` is not empty here, because `trimmed` was not empty.
  if (!IsSeparator(result.back())) result.push_back(separator);
  return result;
}

std::string NativePath(std::string_view path) {
  std::string result(path);
#ifndef _WIN32
  // Each search resumes after the last replacement, so every backslash becomes '/': "a\b\c" gives
  // "a/b/c".
  for (size_t at = result.find('\\'); at != std::string::npos; at = result.find('\\', at + 1)) result[at] = '/';
#endif
  return result;
}

#ifdef _WIN32

// Windows file systems ignore case: the name as given is the name, and nothing is kept.
struct DirectoryListings::Cache {};

DirectoryListings::DirectoryListings() = default;
DirectoryListings::~DirectoryListings() = default;
DirectoryListings::OneLook::OneLook(DirectoryListings& listings) : listings_(listings) {}
DirectoryListings::OneLook::~OneLook() = default;

std::optional<std::string> DirectoryListings::Find(const std::string& dir, std::string_view name) {
  std::error_code ec;
  // `dir` is joined to `name` without a separator, so it must already end in one; the name is
  // returned only as given, because the file system itself ignores case.
  if (!fs::is_regular_file(ToFsPath(dir + std::string(name)), ec)) return std::nullopt;
  return std::string(name);
}

// On Windows the listings argument is unused; the name is joined to the directory as given.
std::string FindFileInDirectory(std::string_view dir, std::string_view name, DirectoryListings*) {
  std::string base(dir);
  if (!base.empty() && !IsSeparator(base.back())) base.push_back(kNativeSeparator);
  return base + std::string(name);
}

bool FileExistsInDirectory(std::string_view dir, std::string_view name, DirectoryListings*) {
  return FileExists(FindFileInDirectory(dir, name));
}

bool FileExists(std::string_view path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(ToFsPath(path), ec);
}

#else

namespace {

// One directory's entries as listed at one moment.
struct Listing {
  bool valid = false;
  time_t mtime_sec = 0;
  long mtime_nsec = 0;
  time_t listed_at = 0;
  uint64_t look = 0;  // the look in which the directory was last checked; 0 for none
  // Entry names exactly as readdir gave them, for the exact-spelling check.
  std::unordered_set<std::string> exact;
  // Upper-cased name to one listed spelling; emplace keeps the first entry readdir returned when
  // two names differ only in case.
  std::unordered_map<std::string, std::string> by_upper;
};

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

void List(const std::string& dir, const struct stat& info, Listing& target) {
  target = Listing{};
  // The listing time is taken before reading, so Find's age check compares the directory's
  // modification time with a moment no later than the read.
  target.listed_at = std::time(nullptr);
  target.mtime_sec = info.st_mtim.tv_sec;
  target.mtime_nsec = info.st_mtim.tv_nsec;
  DIR* handle = ::opendir(dir.c_str());
  // A directory that cannot be opened leaves `valid` false, so Lookup finds nothing and the next
  // Find outside the look lists it again.
  if (!handle) return;
  while (const dirent* entry = ::readdir(handle)) {
    const std::string entry_name = entry->d_name;
    target.exact.insert(entry_name);
    target.by_upper.emplace(Upper(entry_name), entry_name);
  }
  ::closedir(handle);
  target.valid = true;
}

std::optional<std::string> Lookup(const Listing& listing, std::string_view name) {
  if (!listing.valid) return std::nullopt;
  // The exact spelling wins over a case-insensitive match.
  if (listing.exact.count(std::string(name))) return std::string(name);
  const auto it = listing.by_upper.find(Upper(name));
  if (it == listing.by_upper.end()) return std::nullopt;
  return it->second;
}

}  // namespace

// Listings are trusted only while the directory's modification time is unchanged and lies well before the
// listing was taken (a change within the file system's timestamp granularity would otherwise go unseen).
struct DirectoryListings::Cache {
  // A full cache meeting a new directory is emptied at once in Find, not trimmed one entry at a
  // time.
  static constexpr size_t kMaxDirectories = 256;

  std::unordered_map<std::string, Listing> listings;
  // Counts nested OneLook objects; only the outermost one starts a new generation, so nested looks
  // share one moment.
  int look_depth = 0;
  // Starts at 1 and only grows, so a fresh Listing's look of 0 never matches the current
  // generation.
  uint64_t look_generation = 1;
};

DirectoryListings::DirectoryListings() : cache_(std::make_unique<Cache>()) {}
DirectoryListings::~DirectoryListings() = default;

DirectoryListings::OneLook::OneLook(DirectoryListings& listings) : listings_(listings) {
  Cache& cache = *listings_.cache_;
  if (cache.look_depth++ == 0) ++cache.look_generation;
}
DirectoryListings::OneLook::~OneLook() { --listings_.cache_->look_depth; }

std::optional<std::string> DirectoryListings::Find(const std::string& dir, std::string_view name) {
  Cache& cache = *cache_;
  if (cache.listings.size() >= Cache::kMaxDirectories && !cache.listings.count(dir)) cache.listings.clear();
  Listing& listing = cache.listings[dir];
  // Inside a look, a directory already checked in this generation is answered from its listing
  // without another stat.
  const bool seen_in_look = cache.look_depth > 0 && listing.look == cache.look_generation;
  if (!seen_in_look) {
    struct stat info {};
    // A missing path or non-directory resets the listing and stamps it with the generation, so
    // later questions in the same look get nothing without another stat.
    if (::stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
      listing = Listing{};
      listing.look = cache.look_generation;
      return std::nullopt;
    }
    // The directory is listed again when its modification time changed, or when the listing was
    // taken within a second of it: with an mtime of 100, listings taken at 100 or 101 are redone
    // on each check until one is taken at 102 or later.
    if (!listing.valid || listing.mtime_sec != info.st_mtim.tv_sec || listing.mtime_nsec != info.st_mtim.tv_nsec ||
        listing.listed_at <= info.st_mtim.tv_sec + 1) {
      List(dir, info, listing);
    }
    listing.look = cache.look_generation;
  }
  return Lookup(listing, name);
}

namespace {

// The directory as given, ending in a separator (empty stays empty), and the same as the system takes it.
struct DirectoryNames {
  std::string given;
  std::string converted;  // only when the system's spelling differs from `given`
  // `given` ends in a separator unless it is empty; an empty directory is listed as "./" while
  // `given` stays empty, so found names come back bare.
  explicit DirectoryNames(std::string_view dir) : given(dir) {
    if (!given.empty() && !IsSeparator(given.back())) given.push_back(kNativeSeparator);
    if (given.empty()) {
      converted = "./";
    } else if (given.find('\\') != std::string::npos) {
      // Backslashes are turned into '/' only for the system's copy; results keep the caller's
      // spelling through `given`.
      converted = NativePath(given);
    }
  }
  const std::string& native() const { return converted.empty() ? given : converted; }
};

std::optional<std::string> FindEntry(const std::string& dir, std::string_view name, DirectoryListings* listings) {
  // With listings, the cached and look-aware answer; without, a fresh stat and listing on every
  // call.
  if (listings != nullptr) return listings->Find(dir, name);
  struct stat info {};
  if (::stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
  Listing listing;
  List(dir, info, listing);
  return Lookup(listing, name);
}

}  // namespace

std::string FindFileInDirectory(std::string_view dir, std::string_view name, DirectoryListings* listings) {
  const DirectoryNames names(dir);
  // The found spelling is appended to the directory as the caller gave it, so the caller's
  // separators are kept.
  if (auto found = FindEntry(names.native(), name, listings)) return names.given + *found;
  return names.given + std::string(name);
}

bool FileExistsInDirectory(std::string_view dir, std::string_view name, DirectoryListings* listings) {
  return FindEntry(DirectoryNames(dir).native(), name, listings).has_value();
}

bool FileExists(std::string_view path) {
  if (path.empty()) return false;
  struct stat info {};
  // Only regular files count; a directory of that name gives false.
  return ::stat(NativePath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

#endif

bool CopyFileNoOverwrite(std::string_view from, std::string_view to) {
  std::error_code ec;
  if (fs::exists(ToFsPath(to), ec)) return false;
  // With copy_options::none, copy_file reports an error rather than overwrite a target that
  // appeared after the exists check.
  return fs::copy_file(ToFsPath(from), ToFsPath(to), fs::copy_options::none, ec) && !ec;
}

std::string ShortPathName(std::string_view path) {
#ifdef _WIN32
  const std::wstring wide = fs::path(std::string(path)).wstring();
  // The call with no buffer returns the length needed, terminator included; the second returns the
  // length written without it, so `written >= needed` means the buffer was too small for the name
  // at that moment.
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
  // Errors from remove are ignored; success is judged by absence afterwards, so a file that was
  // never there counts as removed.
  fs::remove(ToFsPath(path), ec);
  return !fs::exists(ToFsPath(path), ec);
}

bool ReplaceFileWith(std::string_view from, std::string_view to, std::string* error) {
#ifdef _WIN32
  const std::wstring wide_from = ToFsPath(from).wstring(), wide_to = ToFsPath(to).wstring();
  // MOVEFILE_WRITE_THROUGH makes the call return only after the move has been flushed to disk.
  if (MoveFileExW(wide_from.c_str(), wide_to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  if (error != nullptr) *error = std::error_code(static_cast<int>(GetLastError()), std::system_category()).message();
  return false;
#else
  std::error_code ec;
  // On POSIX systems rename replaces an existing file at `to` in one step.
  fs::rename(ToFsPath(from), ToFsPath(to), ec);
  if (!ec) return true;
  if (error != nullptr) *error = ec.message();
  return false;
#endif
}

bool MoveFileNoReplace(std::string_view from, std::string_view to, std::string* error) {
#ifdef _WIN32
  if (MoveFileExW(ToFsPath(from).c_str(), ToFsPath(to).c_str(), MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  if (error != nullptr) *error = std::error_code(static_cast<int>(GetLastError()), std::system_category()).message();
  return false;
#else
  std::error_code ec;
  // Existence is checked first because rename on POSIX systems would silently replace `to`.
  if (fs::exists(ToFsPath(to), ec)) {
    if (error != nullptr) *error = std::make_error_code(std::errc::file_exists).message();
    return false;
  }
  fs::rename(ToFsPath(from), ToFsPath(to), ec);
  if (ec == std::errc::cross_device_link) {
    // Another volume: a copy, then the original removed; a failed copy leaves no half file behind.
    if (fs::copy_file(ToFsPath(from), ToFsPath(to), fs::copy_options::none, ec)) {
      // Once the copy has succeeded the move counts as done, even if removing the original fails.
      fs::remove(ToFsPath(from), ec);
      return true;
    }
    // The partial target is removed with its own error code, so `ec` still holds the copy's
    // failure for the message.
    std::error_code ignored;
    fs::remove(ToFsPath(to), ignored);
  }
  // `ec` holds the rename's result, or the copy's error after a cross-device attempt.
  if (!ec) return true;
  if (error != nullptr) *error = ec.message();
  return false;
#endif
}

std::string TemporaryNameBeside(std::string_view path) {
  std::error_code ec;
  for (int n = 0;; ++n) {
    // Example: for "ACCMAS.DAT" the candidates are "ACCMAS.DAT.~0.tmp", then "~1" and so on; the
    // first name with no file is returned, and nothing reserves it.
    std::string candidate = std::string(path) + ".~" + std::to_string(n) + ".tmp";
    if (!fs::exists(ToFsPath(candidate), ec)) return candidate;
  }
}

}  // namespace tallyx::platform
