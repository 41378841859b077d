/*
 * Makes a uniquely named directory that is removed at scope end. The constructor tries names built
 * from a random number and a process-wide counter until create_directory makes a new directory.
 * The destructor deletes the tree and ignores errors.
 */
#include "support/temp_dir.h"

#include <atomic>
#include <random>
#include <string>
#include <system_error>

namespace tallyx::testing {

TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path()) {}

TempDir::TempDir(const std::filesystem::path& base) {
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  for (;;) {
    path_ = base / ("tallyx-test-" + std::to_string(random()) + "-" + std::to_string(counter++));
    // create_directory returns false when the name already exists, and the loop then tries a new
    // name; other failures throw.
    if (std::filesystem::create_directory(path_)) break;
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace tallyx::testing
