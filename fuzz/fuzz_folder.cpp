/*
 * Makes scratch folders under /dev/shm when present, otherwise the temporary directory, and points
 * the engine's state directory inside each; DemoCompany builds the demo data set into one such
 * folder on first call and reuses it afterwards.
 */
#include "fuzz_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "btrieve/engine.h"
#include "dataset/builder.h"

namespace tallyx::fuzzing {

std::string ScratchFolder(const std::string& what) {
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
  const std::filesystem::path dir = base / ("tallyx-fuzz-" + what + "-" + std::to_string(getpid()));
  // Clears anything left from an earlier process that had the same id.
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir / "tallyx-state");
  btrieve::EngineSetStateDirectory((dir / "tallyx-state").string());
  // Holds the folder that the exit handler removes.
  static std::filesystem::path made;
  made = dir;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(made, ignored);
  });
  return dir.string() + "/";
}

const std::string& DemoCompany() {
  // The lambda runs once, on first call, so the demo data set is built only once per process.
  static const std::string dir = [] {
    const std::string folder = ScratchFolder("demo");
    std::ifstream in(TALLYX_DEMO_COMPANY);
    dataset::BuildDataSet(&btrieve::EngineBtrCall, folder, dataset::ReadDescription(in));
    return folder;
  }();
  return dir;
}

}  // namespace tallyx::fuzzing
