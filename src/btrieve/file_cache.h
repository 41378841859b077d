// The files the engine has open or opened recently. Worksheet functions open and close several files per
// call, so a closed file keeps its connection and statements here, and opening it again costs a map lookup
// and one check that the file on disk is still the one the connection holds. Reads stay current regardless:
// SQLite checks the file's change counter at the start of every read.
//
// Files are keyed by canonical path (so two spellings of one file share a connection) and found first by the
// name as given. The cache keeps at most `idle_capacity` files that nothing else holds (no open handle, no
// transaction: see data_file.h), dropping the least recently used first.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "btrieve/data_file.h"

namespace tallyx::btrieve {

class FileCache {
 public:
  explicit FileCache(size_t idle_capacity) : idle_capacity_(idle_capacity) {}

  // The data file at `path`: 0, or the status DataFile::Open gives. A name that is missing exactly as given
  // is looked up in any case of letters, as a Windows file system would.
  int16_t Acquire(const std::string& path, std::shared_ptr<DataFile>* out);

  // Drops idle files beyond the capacity.
  void Trim();

  // Forgets the file at `path` (about to be replaced). Handles still open on it keep their connection.
  void Forget(const std::string& path);

 private:
  void Drop(std::string canonical);  // by value: callers pass keys of the map it erases from

  size_t idle_capacity_;
  uint64_t clock_ = 0;
  std::unordered_map<std::string, std::shared_ptr<DataFile>> files_;  // by canonical path
  std::unordered_map<std::string, std::string> aliases_;              // name as given -> canonical path
};

}  // namespace tallyx::btrieve
