// An .xlsx package: the zip file and its parts, through libzip. Reading checks each part against the limits
// that keep a hostile file from exhausting memory; writing replaces whole parts and lets libzip's close write
// a temporary beside the file and rename it over the file, so the file is either as it was or complete.
// Entries that are not replaced keep their compressed bytes and their order.
#pragma once

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

struct zip;

namespace tallyx::xlsx {

// A package that cannot be used; the message names the file or part and the reason.
class PackageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr uint64_t kMaxPartSize = uint64_t{1} << 30;  // 1 GiB uncompressed
inline constexpr uint64_t kMaxCompressionRatio = 1000;

class Package {
 public:
  // Opens `path`; `writable` allows Replace and Commit. Throws PackageError when the file cannot be read or
  // is no zip package (an OLE compound file, as .xls and encrypted workbooks are, is named as such).
  Package(const std::string& path, bool writable);
  ~Package();
  Package(const Package&) = delete;
  Package& operator=(const Package&) = delete;

  const std::vector<std::string>& names() const { return names_; }
  bool Has(const std::string& name) const;
  // The part's bytes; throws PackageError when it is missing, over the limits or unreadable.
  std::string Read(const std::string& name) const;

  // Replaces a part's bytes at Commit; the entry keeps its place.
  void Replace(const std::string& name, std::string bytes);
  // Writes the replaced parts (a temporary beside the file, renamed over it); throws PackageError.
  void Commit();

 private:
  std::string path_;
  zip* archive_ = nullptr;
  std::vector<std::string> names_;
  std::deque<std::string> replaced_;  // buffers libzip reads at Commit
};

}  // namespace tallyx::xlsx
