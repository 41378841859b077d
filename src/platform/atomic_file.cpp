// Whole-or-nothing file writes; see atomic_file.h.
#include "platform/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include "platform/win32/wide_text.h"
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "platform/path.h"

namespace tallyx::platform {
namespace fs = std::filesystem;
namespace {

// Write mode creates or truncates. "rb+" opens an existing file for update without truncating,
// which is used only to get a handle to sync. Windows takes the wide path so that non-ASCII names
// survive.
std::FILE* OpenFile(const fs::path& path, bool write) {
#ifdef _WIN32
  return _wfopen(path.wstring().c_str(), write ? L"wb" : L"rb+");
#else
  return std::fopen(path.string().c_str(), write ? "wb" : "rb+");
#endif
}

// Writes and flushes to the disk, so that the rename that follows cannot publish unwritten data.
bool WriteDurably(const fs::path& path, std::string_view bytes, std::string* error) {
  std::FILE* file = OpenFile(path, true);
  if (!file) {
    if (error) *error = std::error_code(errno, std::generic_category()).message();
    return false;
  }
  // fflush only hands the C buffer to the system; on POSIX the fsync below pushes it to the disk.
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
#ifndef _WIN32
  ok = ok && ::fsync(::fileno(file)) == 0;
#endif
  // errno is saved before fclose can overwrite it; when no call set one, EIO is reported.
  const int saved = errno;
  // fclose runs even after a failed write so the handle is always released, and a failed close
  // also fails the write.
  ok = std::fclose(file) == 0 && ok;
  if (!ok && error) *error = std::error_code(saved ? saved : EIO, std::generic_category()).message();
  return ok;
}

// The folder entry of a rename or link is made durable by syncing the folder itself (POSIX only).
void SyncFolder(const fs::path& file) {
#ifndef _WIN32
  // A bare file name has no parent, so the current folder is synced instead.
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  const int fd = ::open(folder.string().c_str(), O_RDONLY | O_DIRECTORY);
  // A folder that cannot be opened or synced does not fail the caller.
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
#else
  (void)file;
#endif
}

}  // namespace

bool WriteFileReplacing(std::string_view path, std::string_view bytes, std::string* error) {
  const fs::path target(NativePath(path));
  // The temporary name sits beside the target: "a.ini" stages as "a.ini.tallyx-tmp", keeping the
  // replace on one volume.
  const std::string temporary_name = std::string(path) + ".tallyx-tmp";
  const fs::path temporary(NativePath(temporary_name));
  std::error_code ec;
  if (!WriteDurably(temporary, bytes, error)) {
    // The partial temporary file is removed; a failure of that removal only sets ec and is
    // ignored.
    fs::remove(temporary, ec);
    return false;
  }
  if (!ReplaceFileWith(temporary_name, path, error)) {
    fs::remove(temporary, ec);
    return false;
  }
  SyncFolder(target);
  return true;
}

bool CopyFileAtomically(std::string_view from, std::string_view temporary, std::string_view to) {
  const fs::path source(NativePath(from));
  const fs::path staging(NativePath(temporary));
  const fs::path target(NativePath(to));
  std::error_code ec;
  // copy_options::none fails when the staging file exists, so a leftover one is removed first.
  fs::remove(staging, ec);
  if (fs::exists(target, ec)) return false;
  bool ok = fs::copy_file(source, staging, fs::copy_options::none, ec) && !ec;
  if (ok) {
    // Flush the copy before it gets its name.
    std::FILE* file = OpenFile(staging, false);
    ok = file != nullptr;
#ifndef _WIN32
    if (file) ok = ::fsync(::fileno(file)) == 0;
#endif
    if (file) std::fclose(file);
  }
  if (!ok) {
    fs::remove(staging, ec);
    return false;
  }
  // Publishing removes the staging file whatever the outcome.
  return PublishNoOverwrite(temporary, to);
}

bool PublishNoOverwrite(std::string_view temporary, std::string_view to) {
  const fs::path staging(NativePath(temporary));
  const fs::path target(NativePath(to));
  std::error_code ec;
  // A hard link fails when the target exists, so a file that appeared meanwhile is never replaced.
  fs::create_hard_link(staging, target, ec);
  // The link's result is read before the remove below reuses ec.
  const bool ok = !ec;
  fs::remove(staging, ec);
  SyncFolder(target);
  return ok;
}

std::string AsciiTemporaryFolder() {
#ifdef _WIN32
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  // GetTempPathW answers the needed length when the buffer is too small, so a length above
  // MAX_PATH means a truncated path.
  if (length == 0 || length > MAX_PATH) return {};
  wchar_t shortened[MAX_PATH + 1];
  // The short name may spell a non-ASCII folder in ASCII; when it does not, the loop below returns
  // the empty text.
  const DWORD written = GetShortPathNameW(folder, shortened, MAX_PATH + 1);
  if (written == 0 || written > MAX_PATH) return {};
  std::string ascii;
  for (DWORD i = 0; i < written; ++i) {
    if (shortened[i] < 0x20 || shortened[i] > 0x7E) return {};
    ascii.push_back(static_cast<char>(shortened[i]));
  }
  if (!IsSeparator(ascii.back())) ascii.push_back('\\');
  return ascii;
#else
  std::error_code ec;
  std::string folder = fs::temp_directory_path(ec).string();
  // /tmp serves when the library gives no folder.
  if (ec || folder.empty()) folder = "/tmp";
  if (!IsSeparator(folder.back())) folder.push_back('/');
  return folder;
#endif
}

}  // namespace tallyx::platform
