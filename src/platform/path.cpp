#include "platform/path.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#include <sys/stat.h>

#include <ctime>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#endif

namespace tallyx::platform {
namespace fs = std::filesystem;

namespace {

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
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
  for (size_t at = result.find('\\'); at != std::string::npos; at = result.find('\\', at + 1)) result[at] = '/';
#endif
  return result;
}

#ifdef _WIN32

// Windows file systems ignore case: the name as given is the name.
std::string FindFileInDirectory(std::string_view dir, std::string_view name) {
  std::string base(dir);
  if (!base.empty() && !IsSeparator(base.back())) base.push_back(kNativeSeparator);
  return base + std::string(name);
}

DirectoryLookScope::DirectoryLookScope() = default;
DirectoryLookScope::~DirectoryLookScope() = default;

bool FileExistsInDirectory(std::string_view dir, std::string_view name) {
  return FileExists(FindFileInDirectory(dir, name));
}

bool FileExists(std::string_view path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(ToFsPath(path), ec);
}

#else

namespace {

// Every worksheet call asks several times whether a file of a data set exists, in any case. Listing the
// directory for each question would cost more than the record-manager calls themselves, so listings are
// kept per directory and trusted only while the directory's modification time is unchanged and lies well
// before the listing was taken (a change within the file system's timestamp granularity would otherwise
// go unseen).
class DirectoryListings {
 public:
  // The entry names of `dir` that equal `name` ignoring case: the exact spelling when present, else the
  // first other spelling, else nothing.
  std::optional<std::string> Find(const std::string& dir, std::string_view name) {
    std::lock_guard lock(mutex_);
    if (listings_.size() >= kMaxDirectories && !listings_.count(dir)) listings_.clear();
    Listing& listing = listings_[dir];
    const bool seen_in_scope = scope_depth_ > 0 && listing.scope == scope_generation_;
    if (!seen_in_scope) {
      struct stat info {};
      if (::stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        listing = Listing{};
        listing.scope = scope_generation_;
        return std::nullopt;
      }
      if (!listing.valid || listing.mtime_sec != info.st_mtim.tv_sec || listing.mtime_nsec != info.st_mtim.tv_nsec ||
          listing.listed_at <= info.st_mtim.tv_sec + 1) {
        Refresh(dir, info, listing);
      }
      listing.scope = scope_generation_;
    }
    if (!listing.valid) return std::nullopt;
    if (listing.exact.count(std::string(name))) return std::string(name);
    const auto it = listing.by_upper.find(Upper(name));
    if (it == listing.by_upper.end()) return std::nullopt;
    return it->second;
  }

  void EnterScope() {
    std::lock_guard lock(mutex_);
    if (scope_depth_++ == 0) ++scope_generation_;
  }
  void LeaveScope() {
    std::lock_guard lock(mutex_);
    --scope_depth_;
  }

 private:
  struct Listing {
    bool valid = false;
    time_t mtime_sec = 0;
    long mtime_nsec = 0;
    time_t listed_at = 0;
    uint64_t scope = 0;  // the scope in which the directory was last looked at
    std::unordered_set<std::string> exact;
    std::unordered_map<std::string, std::string> by_upper;
  };

  static std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
  }

  static constexpr size_t kMaxDirectories = 256;

  static void Refresh(const std::string& dir, const struct stat& info, Listing& target) {
    target = Listing{};
    target.listed_at = std::time(nullptr);
    target.mtime_sec = info.st_mtim.tv_sec;
    target.mtime_nsec = info.st_mtim.tv_nsec;
    DIR* handle = ::opendir(dir.c_str());
    if (!handle) return;
    while (const dirent* entry = ::readdir(handle)) {
      const std::string entry_name = entry->d_name;
      target.exact.insert(entry_name);
      target.by_upper.emplace(Upper(entry_name), entry_name);
    }
    ::closedir(handle);
    target.valid = true;
  }

  std::mutex mutex_;
  std::unordered_map<std::string, Listing> listings_;
  int scope_depth_ = 0;
  uint64_t scope_generation_ = 1;  // 0 marks a listing never looked at in a scope
};

DirectoryListings& Listings() {
  static DirectoryListings listings;
  return listings;
}

}  // namespace

DirectoryLookScope::DirectoryLookScope() { Listings().EnterScope(); }
DirectoryLookScope::~DirectoryLookScope() { Listings().LeaveScope(); }

namespace {

// The directory as given, ending in a separator (empty stays empty), and the same as the system takes it.
struct DirectoryNames {
  std::string given;
  std::string converted;  // only when the system's spelling differs from `given`
  explicit DirectoryNames(std::string_view dir) : given(dir) {
    if (!given.empty() && !IsSeparator(given.back())) given.push_back(kNativeSeparator);
    if (given.empty()) {
      converted = "./";
    } else if (given.find('\\') != std::string::npos) {
      converted = NativePath(given);
    }
  }
  const std::string& native() const { return converted.empty() ? given : converted; }
};

}  // namespace

std::string FindFileInDirectory(std::string_view dir, std::string_view name) {
  const DirectoryNames names(dir);
  if (auto found = Listings().Find(names.native(), name)) return names.given + *found;
  return names.given + std::string(name);
}

bool FileExistsInDirectory(std::string_view dir, std::string_view name) {
  return Listings().Find(DirectoryNames(dir).native(), name).has_value();
}

bool FileExists(std::string_view path) {
  if (path.empty()) return false;
  struct stat info {};
  return ::stat(NativePath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

#endif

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
