// Worksheet-function calls on the demo company against their floor: the bare record-manager operations the
// call needs, issued directly. CompanyDetails reads the parameter record twice (once to detect the version,
// once for the detail): two opens, two get-firsts, two closes. GetVersion needs one of each. What the
// frame adds on top is the directory tests, path handling, layout selection and the result.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "btrieve/engine.h"
#include "dataset/builder.h"
#include "functions/tallyx10.h"
#include "support/source_tree.h"
#include "support/temp_dir.h"

namespace tallyx {
namespace {

const testing::TempDir& Demo() {
  static testing::TempDir dir;
  static bool built = [] {
    std::ifstream in(tallyx::testing::SourcePath("demo/company.json"));
    dataset::BuildDataSet(&btrieve::EngineBtrCall, dir.dir(), nlohmann::json::parse(in));
    // A data set in use was not written in the last second; one that was is listed afresh on every look.
    std::filesystem::last_write_time(dir.path(), std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    return true;
  }();
  (void)built;
  return dir;
}

// open, get first, close on the parameter file, `times` times.
void ReadParameterRecord(const std::string& path, int times) {
  uint8_t position[btrieve::kPositionBlockSize] = {};
  uint8_t key[btrieve::kMaxKeyLength] = {};
  static std::vector<uint8_t> record(4044);
  for (int i = 0; i < times; ++i) {
    std::memset(key, 0, sizeof key);
    std::memcpy(key, path.data(), path.size());
    uint32_t length = static_cast<uint32_t>(record.size());
    btrieve::EngineBtrCall(btrieve::kOpOpen, position, record.data(), &length, key, sizeof key, 0);
    length = static_cast<uint32_t>(record.size());
    btrieve::EngineBtrCall(btrieve::kOpGetFirst, position, record.data(), &length, key, sizeof key, 0);
    btrieve::EngineBtrCall(btrieve::kOpClose, position, record.data(), &length, key, sizeof key, 0);
  }
}

void BM_CompanyDetailsName(benchmark::State& state) {
  pastel::Session session(&btrieve::EngineBtrCall);
  functions::Ttallyx10 tallyx(session);
  const auto company = platform::Variant::Text(Demo().dir());
  const auto field = platform::Variant::Text("NAME");
  const functions::FunctionInfo& function = *functions::FindFunction("CompanyDetails");
  for (auto _ : state) benchmark::DoNotOptimize(tallyx.Call(function, {company, field}));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CompanyDetailsName);

void BM_CompanyDetailsFloor(benchmark::State& state) {
  const std::string path = Demo().File("accprmgl.dat");
  for (auto _ : state) ReadParameterRecord(path, 2);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CompanyDetailsFloor);

void BM_GetVersion(benchmark::State& state) {
  pastel::Session session(&btrieve::EngineBtrCall);
  functions::Ttallyx10 tallyx(session);
  const auto company = platform::Variant::Text(Demo().dir());
  const functions::FunctionInfo& function = *functions::FindFunction("GetVersion");
  for (auto _ : state) benchmark::DoNotOptimize(tallyx.Call(function, {company}));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetVersion);

void BM_GetVersionFloor(benchmark::State& state) {
  const std::string path = Demo().File("accprmgl.dat");
  for (auto _ : state) ReadParameterRecord(path, 1);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetVersionFloor);

}  // namespace
}  // namespace tallyx
