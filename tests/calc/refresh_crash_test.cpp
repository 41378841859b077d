// `tallyx refresh` killed (SIGKILL) at a random moment of refreshing a large book: the book is byte for byte as
// it was, or holds every refreshed part whole. TALLYX_CRASH_TRIALS sets the number of trials (50 by default).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "support/file_text.h"
#include "support/fixture.h"
#include "support/gl_fixture.h"
#include "support/process.h"
#include "support/run_command.h"
#include "support/xlsx_fixture.h"

namespace tallyx::testing {
namespace {

namespace fs = std::filesystem;

// Pairs each entry's name with its text, in stored order. Two books then compare equal when every
// part's content and the order of parts match, even if their compressed bytes differ.
std::vector<std::string> Parts(const std::string& path) {
  std::vector<std::string> parts;
  for (const RawEntry& entry : RawEntries(path)) parts.push_back(entry.name + "\n" + PartText(path, entry.name));
  return parts;
}

TEST(RefreshCrashTest, AKilledRefreshLeavesTheBookAsItWasOrWhole) {
  const int trials = CrashTrials(50);
  DataSetFixture data(GLCompany(20));
  TempDir work;
  std::vector<std::string> balances;
  const char* accounts[] = {"2000000", "2100000", "3000000", "3100000", "8410000"};
  // The 8000 GLBalance formulas cycle through five accounts and twelve months, which makes the
  // refresh run long enough for kills to land during it.
  for (int i = 0; i < 8000; ++i) {
    balances.push_back("=GLBalance($A$1,\"" + std::string(accounts[i % 5]) + "\",\"MONTH " +
                       std::to_string(1 + i % 12) + "\")");
  }
  const std::string pristine = work.File("pristine.xlsx");
  WriteFormulaBook(pristine, data.dir(), balances);
  const std::string original = FileText(pristine);

  const std::string reference = work.File("reference.xlsx");
  fs::copy_file(pristine, reference);
  // An uninterrupted refresh of a copy gives both the expected parts and the run time, which
  // bounds each random kill delay.
  const auto start = std::chrono::steady_clock::now();
  const int exit_code = WaitForExit(StartQuietly(TallyxPath(), {"refresh", reference}));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(exit_code, 0);
  const std::vector<std::string> whole = Parts(reference);
  // If the refresh changed nothing, every trial would pass as untouched and the test would prove
  // nothing.
  ASSERT_NE(whole, Parts(pristine));

  // A fixed seed makes the kill delays repeat from run to run.
  std::mt19937 random(20261214);
  int refreshed = 0, untouched = 0;
  const fs::path dir = work.path() / "trial";
  for (int trial = 0; trial < trials; ++trial) {
    fs::remove_all(dir);
    fs::create_directory(dir);
    const std::string book = (dir / "book.xlsx").string();
    fs::copy_file(pristine, book);
    const pid_t pid = StartQuietly(TallyxPath(), {"refresh", book});
    std::this_thread::sleep_for(
        std::chrono::duration<double>(std::uniform_real_distribution<double>(0, seconds)(random)));
    kill(pid, SIGKILL);
    // The killed child is reaped before the book is read.
    waitpid(pid, nullptr, 0);
    // A byte-identical book counts as untouched; anything else must match the uninterrupted run
    // part for part.
    if (FileText(book) == original) {
      ++untouched;
      continue;
    }
    ++refreshed;
    EXPECT_EQ(Parts(book), whole) << "trial " << trial << ": neither as it was nor wholly refreshed";
  }
  std::printf("%d trials: %d wholly refreshed, %d left as they were\n", trials, refreshed, untouched);
}

}  // namespace
}  // namespace tallyx::testing
