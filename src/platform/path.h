// File-system rules of the data layer. Data sets are copied between Windows and other systems, so a path
// may use `\` or `/` as its separator and a file may be spelled in any case (`ACCMAS.DAT`, `accmas.dat`).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tallyx::platform {

// The separator appended by NormaliseCompanyPath when a path has none of its own yet.
#ifdef _WIN32
inline constexpr char kNativeSeparator = '\\';
#else
inline constexpr char kNativeSeparator = '/';
#endif

bool IsSeparator(char c);

// Trims blanks; a path that is then empty stays empty. Otherwise the result ends in exactly one separator:
// trailing separators collapse into one, and a path without one gains the separator it already uses
// (a backslash for `C:\Pastel\Demo`), or the native one when it has none.
std::string NormaliseCompanyPath(std::string_view path);

// The path as the operating system takes it: on Windows unchanged, elsewhere with `\` turned into `/`.
std::string NativePath(std::string_view path);

// Directory listings kept between questions: every worksheet call asks several times whether a file of a
// data set exists in any case, and listing the directory for each question would cost more than the
// record-manager calls themselves. The session owns one; it serves one thread at a time, like the session.
class DirectoryListings {
 public:
  DirectoryListings();
  ~DirectoryListings();
  DirectoryListings(const DirectoryListings&) = delete;
  DirectoryListings& operator=(const DirectoryListings&) = delete;

  // While one of these exists, each directory is looked at once: the questions of one worksheet call about
  // the files of a data set see the directory as it was at the first of them, as if asked at one moment.
  // Outside a look every question checks the directory again.
  class OneLook {
   public:
    explicit OneLook(DirectoryListings& listings);
    ~OneLook();
    OneLook(const OneLook&) = delete;
    OneLook& operator=(const OneLook&) = delete;

   private:
    DirectoryListings& listings_;
  };

  // The name of the entry of `dir` (as the system spells it) that equals `name` ignoring case: the exact
  // spelling when present, else another, else nothing.
  std::optional<std::string> Find(const std::string& dir, std::string_view name);

 private:
  struct Cache;
  std::unique_ptr<Cache> cache_;
};

// The path of `name` in directory `dir` (which may or may not end in a separator). When a file of that
// name exists in any spelling of upper and lower case, that spelling is returned; otherwise `dir` + `name`.
// With `listings` the directory is looked at through them; without, afresh.
std::string FindFileInDirectory(std::string_view dir, std::string_view name, DirectoryListings* listings = nullptr);

// True when `name` exists in `dir`, in any case.
bool FileExistsInDirectory(std::string_view dir, std::string_view name, DirectoryListings* listings = nullptr);

bool FileExists(std::string_view path);

// Copies a file; fails (returns false) when the target exists already or the source cannot be read.
bool CopyFileNoOverwrite(std::string_view from, std::string_view to);

// The path as the record manager is given it: on Windows its short (8.3) form, or the empty text when the
// system has none (the file does not exist); elsewhere NativePath(path), since short names do not exist.
std::string ShortPathName(std::string_view path);

// Removes a file; true when it is gone afterwards.
bool RemoveFile(std::string_view path);

// Renames `from` over `to`, replacing a file of that name. False, with the system's reason in `error`, when
// it fails; `to` is then as it was.
bool ReplaceFileWith(std::string_view from, std::string_view to, std::string* error);
// Moves `from` to `to`, copying it when they lie on different volumes. False, with the system's reason in
// `error`, when it fails or `to` exists already; `from` is then as it was and no `to` was made.
bool MoveFileNoReplace(std::string_view from, std::string_view to, std::string* error);
// A name beside `path` for a file being written: `path` with a suffix no file in the directory has.
std::string TemporaryNameBeside(std::string_view path);

}  // namespace tallyx::platform
