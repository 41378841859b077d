// `tallyx journal import` killed (SIGKILL) at a random moment: once the data set has been read again (which
// recovers what the killed process left), every file is byte for byte as before, or holds the whole import. A
// new batch file is then either missing, a byte copy of the template, or holds every line. Half the trials import
// 2,000 lines into a new batch, half append 1,000 lines to a batch that holds 1,000. TALLYX_CRASH_TRIALS sets the
// number of trials (200 by default).
#ifndef _WIN32

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <thread>

#include "btrieve/engine.h"
#include "dataset/builder.h"
#include "dataset/dump.h"
#include "support/journal_fixture.h"
#include "support/process.h"
#include "support/run_command.h"
#include "writeback/journal_import.h"

namespace tallyx::testing {
namespace {

namespace fs = std::filesystem;

// `count` journal lines, every fourth on the open-item customer.
std::string Rows(int count, int first) {
  std::string csv = "Date,Type,Account,Reference,Amount\n";
  for (int k = first; k < first + count; ++k) {
    csv += "2024-04-02," + std::string(k % 4 == 0 ? "D,C001" : "G,1000000") + ",R" + std::to_string(k) + "," +
           std::to_string(k + 1) + "\n";
  }
  return csv;
}

size_t Lines(const nlohmann::json& dump, const std::string& file) {
  return dump["files"].contains(file) ? dump["files"][file].size() : 0;
}

TEST(JournalCrashTest, AKilledImportLeavesAllOrNothing) {
  const int trials = CrashTrials(200);
  TempDir work;
  const fs::path pristine = work.path() / "pristine", appended = work.path() / "appended", app = work.path() / "app";
  dataset::BuildDataSet(&btrieve::EngineBtrCall, pristine.string() + "/", JournalCompany(20));
  dataset::BuildDataSet(&btrieve::EngineBtrCall, app.string() + "/",
                        {{"version", 20}, {"files", {{"ACCBTN.DB", nlohmann::json::array()}}}});
  std::ofstream(work.path() / "2000.csv") << Rows(2000, 0);
  std::ofstream(work.path() / "1000.csv") << Rows(1000, 0);
  std::ofstream(work.path() / "next.csv") << Rows(1000, 1000);
  const auto import = [&](const fs::path& dir, const char* rows) {
    return std::vector<std::string>{
        "journal", "import", dir.string(),   "--from",    (work.path() / rows).string(), "--batch", "--entry-type", "3",
        "--user",  "0",      "--pastel-app", app.string()};
  };
  // The appending trials start from a batch of 1,000 lines.
  fs::copy(pristine, appended);
  ASSERT_EQ(WaitForExit(StartQuietly(TallyxPath(), import(appended, "1000.csv"))), 0);
  const std::string template_bytes = FolderBytes(app)["ACCBTN.DB"];

  // How long a whole import takes, so that the kills fall inside it.
  double longest = 0;
  for (const auto& [from, rows] : {std::pair{pristine, "2000.csv"}, std::pair{appended, "next.csv"}}) {
    const fs::path dir = work.path() / "timing";
    fs::remove_all(dir);
    fs::copy(from, dir);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(WaitForExit(StartQuietly(TallyxPath(), import(dir, rows))), 0);
    longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }

  std::mt19937 random(20261214);
  int whole = 0, untouched = 0;
  for (int trial = 0; trial < trials; ++trial) {
    const bool append = trial % 2 == 1;
    const fs::path dir = work.path() / "trial";
    fs::remove_all(dir);
    fs::copy(append ? appended : pristine, dir);
    const auto before = FolderBytes(dir);
    const pid_t pid = StartQuietly(TallyxPath(), import(dir, append ? "next.csv" : "2000.csv"));
    std::this_thread::sleep_for(
        std::chrono::duration<double>(std::uniform_real_distribution<double>(0, longest)(random)));
    kill(pid, SIGKILL);
    WaitForExit(pid);

    // Reading the data set again recovers it.
    const nlohmann::json dump = dataset::DumpDataSet(&btrieve::EngineBtrCall, dir.string());
    const auto after = FolderBytes(dir);
    const size_t lines = Lines(dump, "ACCBTN3.000");
    const size_t items = Lines(dump, "accoi.dat");
    // Either way a whole import leaves 2,000 lines, a quarter of them with open items.
    const bool done = lines == 2000 && items == 500;
    if (done) {
      ++whole;
      continue;
    }
    ++untouched;
    for (const auto& [name, bytes] : after) {
      if (name == writeback::TPastelJrnlImport::kStagingName) continue;  // the next run removes it
      // A rollback journal the record manager left without content: not part of the data, ignored when read.
      if (name.ends_with("-journal")) continue;
      if (name == "ACCBTN3.000" && !before.contains(name)) {
        EXPECT_EQ(bytes, template_bytes) << "trial " << trial << ": a new batch that is not the template";
        continue;
      }
      ASSERT_TRUE(before.contains(name)) << "trial " << trial << ": " << name << " left behind";
      EXPECT_EQ(bytes, before.at(name)) << "trial " << trial << ": " << name << " changed but the import is not whole";
    }
  }
  RecordProperty("whole", whole);
  RecordProperty("untouched", untouched);
  std::printf("%d trials: %d whole imports, %d left as before\n", trials, whole, untouched);
}

}  // namespace
}  // namespace tallyx::testing

#endif  // _WIN32
