// The benchmark programs' entry point: Google Benchmark's, run with a private state folder for the engine
// (see support/state_folder.h), so that benchmarks of transactions leave the user's own folder alone.
#include <benchmark/benchmark.h>

#include "support/state_folder.h"

int main(int argc, char** argv) {
  const tallyx::testing::PrivateStateFolder state_folder;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
