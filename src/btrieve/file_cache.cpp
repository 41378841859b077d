// The engine's cache of data-file connections; see file_cache.h.
#include "btrieve/file_cache.h"

#include <filesystem>
#include <system_error>

#include "platform/path.h"

namespace tallyx::btrieve {
namespace fs = std::filesystem;
namespace {

// Joins a relative name to the current directory and normalizes it by text alone, without
// resolving links, so the result is cheap to compute and serves as the alias key; for example,
// "data/../a.dat" from /w becomes /w/a.dat.
std::string AbsoluteName(const std::string& path) {
  fs::path p(path);
  if (p.is_absolute()) return path;
  std::error_code ec;
  return (fs::current_path(ec) / p).lexically_normal().string();
}

}  // namespace

int16_t FileCache::Acquire(const std::string& path, std::shared_ptr<DataFile>* out) {
  const std::string name = AbsoluteName(path);
  if (auto alias = aliases_.find(name); alias != aliases_.end()) {
    auto it = files_.find(alias->second);
    // An alias hit is served only while the file on disk is still the one the connection holds;
    // otherwise the stale entry and its aliases go, and the lookup starts over from the disk.
    if (it != files_.end() && !it->second->HasMoved()) {
      it->second->last_used = ++clock_;
      *out = it->second;
      return status::kOk;
    }
    if (it != files_.end()) Drop(it->first);
    aliases_.erase(name);
  }

  std::error_code ec;
  fs::path found(name);
  if (!fs::exists(found, ec)) {
    // The exact spelling is missing, so the directory is searched for a name that matches in any
    // case of letters.
    found = fs::path(platform::FindFileInDirectory(found.parent_path().string(), found.filename().string()));
    if (!fs::exists(found, ec)) return status::kFileNotFound;
  }
  // Canonical resolution makes different spellings of one file share one entry in files_.
  const std::string canonical = fs::canonical(found, ec).string();
  if (ec) return status::kFileNotFound;

  auto it = files_.find(canonical);
  // Another alias may already hold this file under its canonical key; if that file has moved, a
  // fresh connection replaces it.
  if (it != files_.end() && it->second->HasMoved()) {
    Drop(canonical);
    it = files_.end();
  }
  if (it == files_.end()) {
    std::unique_ptr<DataFile> file;
    if (int16_t s = DataFile::Open(canonical, &file); s != status::kOk) return s;
    it = files_.emplace(canonical, std::shared_ptr<DataFile>(std::move(file))).first;
  }
  // The alias is recorded only after a successful open, so a failed Open leaves no alias behind.
  aliases_[name] = canonical;
  it->second->last_used = ++clock_;
  *out = it->second;
  return status::kOk;
}

void FileCache::Trim() {
  for (;;) {
    size_t idle = 0;
    const std::string* oldest = nullptr;
    uint64_t oldest_use = UINT64_MAX;
    for (const auto& [canonical, file] : files_) {
      // The map's own pointer makes one owner, so any count above one means the file is in use
      // elsewhere.
      if (file.use_count() > 1) continue;  // an open handle or the transaction holds it
      ++idle;
      if (file->last_used < oldest_use) {
        oldest_use = file->last_used;
        oldest = &canonical;
      }
    }
    // Each pass drops the single least recently used idle file; with capacity 2 and 4 idle files,
    // two passes run before the loop returns.
    if (idle <= idle_capacity_ || oldest == nullptr) return;
    Drop(*oldest);
  }
}

void FileCache::Forget(const std::string& path) {
  const std::string name = AbsoluteName(path);
  std::error_code ec;
  // weakly_canonical still resolves a path whose file no longer exists, which suits a file about
  // to be replaced.
  const std::string canonical = fs::weakly_canonical(fs::path(name), ec).string();
  // The given path may be the key of an alias or of a file entry itself, so both forms are tried.
  for (const std::string& key : {name, canonical}) {
    if (auto alias = aliases_.find(key); alias != aliases_.end()) {
      const std::string target = alias->second;
      Drop(target);
    }
    if (files_.count(key) != 0) Drop(key);
  }
}

void FileCache::Drop(std::string canonical) {
  auto it = files_.find(canonical);
  if (it == files_.end()) return;
  // Only the cache's share is released; handles holding the shared_ptr keep the DataFile and its
  // connection alive.
  files_.erase(it);
  // Every alias that names the dropped file goes with it, so no alias is left pointing at a
  // missing entry.
  for (auto alias = aliases_.begin(); alias != aliases_.end();) {
    alias = alias->second == canonical ? aliases_.erase(alias) : std::next(alias);
  }
}

}  // namespace tallyx::btrieve
