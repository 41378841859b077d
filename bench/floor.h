// What the worksheet-function benchmarks share. A function's floor is the sequence of record-manager
// operations its call cannot avoid, issued through BTRCALL with nothing above it; each benchmark times the
// function and then its floor for the same number of calls in the same run, so that a busy machine slows both
// alike, and reports `x_floor` (function time / floor time, wall clock) and `x_floor_cpu` (the same in CPU
// time, which other work on a busy machine disturbs less).
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "btrieve/btrieve.h"
#include "btrieve/engine.h"
#include "dataset/builder.h"
#include "pastel/file_table.h"
#include "support/temp_dir.h"

namespace tallyx::bench {

// A data set built once from its JSON description, in a private temporary folder.
class BuiltDataSet {
 public:
  explicit BuiltDataSet(const nlohmann::json& description) {
    dataset::BuildDataSet(&btrieve::EngineBtrCall, dir_.dir(), description);
  }
  std::string dir() const { return dir_.dir(); }

 private:
  testing::TempDir dir_;
};

// BTRCALL on one position block, with a record buffer and a key buffer.
class RawFile {
 public:
  int16_t Call(uint16_t op, int8_t key_number = 0) {
    uint32_t length = sizeof record_;
    return btrieve::EngineBtrCall(op, position_, record_, &length, key_, sizeof key_, key_number);
  }
  int16_t Open(const std::string& path) {
    SetKey(path.data(), path.size());
    return Call(btrieve::kOpOpen);
  }
  // Clears the key buffer and puts `bytes` at its start.
  void SetKey(const void* bytes, size_t size) {
    std::memset(key_, 0, sizeof key_);
    std::memcpy(key_, bytes, size);
  }
  void SetKey(std::string_view text) { SetKey(text.data(), text.size()); }
  // A blank-padded text at a key offset; a text at offset 0 clears the buffer first.
  void SetKeyText(std::string_view text, int start, int width) {
    if (start == 0) std::memset(key_, 0, sizeof key_);
    std::memset(key_ + start, ' ', static_cast<size_t>(width));
    std::memcpy(key_ + start, text.data(), text.size());
  }
  // The key buffer itself, for keys built in place.
  uint8_t* key() { return key_; }
  const uint8_t* record() const { return record_; }

 private:
  uint8_t position_[btrieve::kPositionBlockSize] = {};
  uint8_t record_[4096] = {};
  uint8_t key_[btrieve::kMaxKeyLength] = {};
};

// Where a field of a file lies in version 20 records.
inline int FieldOffset(pastel::FileId file, const char* name) {
  return pastel::LayoutOf(file)[name].Locate(20)->offset;
}

// Open, get first and close of the GL parameter file, `times` times (detection, then the current period, as
// each function call does them); false when the file cannot be read.
inline bool ReadParameterFile(const std::string& dir, int times) {
  RawFile prmgl;
  for (int pass = 0; pass < times; ++pass) {
    if (prmgl.Open(dir + "accprmgl.dat") != 0 || prmgl.Call(btrieve::kOpGetFirst) != 0) return false;
    prmgl.Call(btrieve::kOpClose);
  }
  return true;
}

// The GL parameter record of a bench company: the periods of the year from March of `first_year`, the current
// one `current_period`.
inline nlohmann::json BenchParameters(int current_period, int first_year = 2024) {
  nlohmann::json starts = nlohmann::json::array(), ends = nlohmann::json::array();
  for (int m = 0; m < 12; ++m) {
    char s[16], e[16];
    std::snprintf(s, sizeof s, "%04d-%02d-01", first_year + (m + 2) / 12, (m + 2) % 12 + 1);
    std::snprintf(e, sizeof e, "%04d-%02d-28", first_year + (m + 2) / 12, (m + 2) % 12 + 1);
    starts.push_back(s);
    ends.push_back(e);
  }
  return {
      {"CompanyName", "Bench"}, {"CurrentPeriod", current_period}, {"ThisYearStart", starts}, {"ThisYearEnd", ends}};
}

inline void CountCalls(benchmark::State& state) {
  state.counters["calls_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// CPU time of this process so far, in seconds.
inline double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Runs `call` once per iteration, then `floor` as many times, and reports calls per second, x_floor and
// x_floor_cpu.
template <class Call, class Floor>
void TimeAgainstFloor(benchmark::State& state, Call&& call, Floor&& floor) {
  const auto start = std::chrono::steady_clock::now();
  const double cpu_start = CpuSeconds();
  for (auto _ : state) call();
  const auto middle = std::chrono::steady_clock::now();
  const double cpu_middle = CpuSeconds();
  for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) floor();
  const auto end = std::chrono::steady_clock::now();
  const double cpu_end = CpuSeconds();
  CountCalls(state);
  state.counters["x_floor"] =
      std::chrono::duration<double>(middle - start).count() / std::chrono::duration<double>(end - middle).count();
  state.counters["x_floor_cpu"] = (cpu_middle - cpu_start) / (cpu_end - cpu_middle);
}

}  // namespace tallyx::bench
