// Fuzzes the data-set JSON of `tallyx dataset build`, the demo and the test fixtures: any text is read and
// built into a scratch folder through the embedded record manager, or refused with a BuildError (or a JSON
// error) having written nothing. No crash, no hang, no sanitizer report.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>

#include "btrieve/engine.h"
#include "dataset/builder.h"
#include "fuzz_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = tallyx::fuzzing::ScratchFolder("dataset");
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  nlohmann::json description;
  try {
    description = tallyx::dataset::ReadDescription(in);
  } catch (const nlohmann::json::exception&) {
    return 0;
  } catch (const tallyx::dataset::BuildError&) {
    return 0;
  }
  try {
    tallyx::dataset::BuildDataSet(&tallyx::btrieve::EngineBtrCall, dir, description);
  } catch (const tallyx::dataset::BuildError&) {
    // Refused before anything was written: the folder holds no data file.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (entry.path().filename() != "tallyx-state") std::abort();
    }
  }
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().filename() != "tallyx-state") std::filesystem::remove_all(entry.path());
  }
  return 0;
}
