// `tallyx budget upload` and `tallyx prices load` killed (SIGKILL) at a random moment: once the data set has
// been read again (which recovers what the killed process left), every file is byte for byte as before, or the
// data set holds the whole upload. TALLYX_CRASH_TRIALS sets the number of trials of each (100 by default).
#ifndef _WIN32

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <thread>

#include "btrieve/engine.h"
#include "dataset/builder.h"
#include "dataset/dump.h"
#include "support/file_text.h"
#include "support/fixture.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace tallyx::testing {
namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> FolderBytes(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir))
    files[entry.path().filename().string()] = FileText(entry.path());
  return files;
}

pid_t Start(std::vector<std::string> args) { return StartTallyx(std::move(args)); }

int RunToEnd(const std::vector<std::string>& args) {
  int status = 0;
  waitpid(Start(args), &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> WithDir(std::vector<std::string> args, const std::string& dir) {
  for (std::string& a : args) {
    if (a == "{dir}") a = dir;
  }
  return args;
}

// Runs `args` ({dir} stands for the data set) to the end on a copy of `pristine`, to learn what a whole upload
// leaves and how long it takes; then kills it at random moments on fresh copies.
void KillAtRandom(const fs::path& work, const fs::path& pristine, const std::vector<std::string>& args) {
  const char* setting = std::getenv("TALLYX_CRASH_TRIALS");
  const int trials = setting ? std::atoi(setting) : 100;
  const nlohmann::json untouched_dump = dataset::DumpDataSet(&btrieve::EngineBtrCall, pristine.string());

  const fs::path reference = work / "reference";
  fs::copy(pristine, reference);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(RunToEnd(WithDir(args, reference.string())), 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const nlohmann::json whole_dump = dataset::DumpDataSet(&btrieve::EngineBtrCall, reference.string());
  ASSERT_NE(whole_dump, untouched_dump);

  std::mt19937 random(20261214);
  int whole = 0, untouched = 0, stale_journals = 0;
  for (int trial = 0; trial < trials; ++trial) {
    const fs::path dir = work / "trial";
    fs::remove_all(dir);
    fs::copy(pristine, dir);
    const auto before = FolderBytes(dir);
    const pid_t pid = Start(WithDir(args, dir.string()));
    std::this_thread::sleep_for(
        std::chrono::duration<double>(std::uniform_real_distribution<double>(0, seconds)(random)));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);

    const nlohmann::json dump = dataset::DumpDataSet(&btrieve::EngineBtrCall, dir.string());
    if (dump == whole_dump) {
      ++whole;
      continue;
    }
    ++untouched;
    EXPECT_EQ(dump, untouched_dump) << "trial " << trial << ": neither as before nor the whole upload";
    const auto after = FolderBytes(dir);
    for (const auto& [name, bytes] : after) {
      // A rollback journal of a transaction killed before it changed its file (or one whose commit record
      // is gone) is not hot: the record manager ignores it and removes it at the file's next write.
      if (name.ends_with("-journal") && before.contains(name.substr(0, name.size() - 8))) {
        ++stale_journals;
        continue;
      }
      ASSERT_TRUE(before.contains(name)) << "trial " << trial << ": " << name << " left behind";
      EXPECT_EQ(bytes, before.at(name)) << "trial " << trial << ": " << name << " changed, the upload is not whole";
    }
  }
  std::printf("%d trials: %d whole uploads, %d left as before (%d stale journals)\n", trials, whole, untouched,
              stale_journals);
}

TEST(UpdateCrashTest, AKilledBudgetUploadLeavesAllOrNothing) {
  TempDir work;
  nlohmann::json accounts = nlohmann::json::array();
  std::string csv = "Account";
  for (int n = 1; n <= 13; ++n) csv += ",Month " + std::to_string(n) + ",Future " + std::to_string(n);
  csv += "\n";
  for (int main = 100; main < 140; ++main) {
    accounts.push_back({{"AccountCode", std::to_string(main) + "0000"}, {"MainAccountFlag", 1}});
    for (int sub = 1; sub <= 50; ++sub) {
      char code[8];
      std::snprintf(code, sizeof code, "%d%03d", main * 10, sub);
      accounts.push_back({{"AccountCode", code}, {"Description", "Sub-account"}});
      csv += code;
      for (int n = 1; n <= 26; ++n) csv += "," + std::to_string(sub * n) + ".25";
      csv += "\n";
    }
  }
  const fs::path pristine = work.path() / "pristine";
  dataset::BuildDataSet(pristine.string() + "/", DataSetFixture::Company(20, {{"accmas.dat", accounts}}));
  std::ofstream(work.path() / "budgets.csv") << csv;
  KillAtRandom(work.path(), pristine, {"budget", "upload", "{dir}", "--from", (work.path() / "budgets.csv").string()});
}

TEST(UpdateCrashTest, AKilledPriceLoadLeavesAllOrNothing) {
  TempDir work;
  nlohmann::json items = nlohmann::json::array(), stores = nlohmann::json::array();
  std::string csv = "Inventory Code,Store,Exclusive 01,Inclusive 02,Exclusive Special,Exclusive Future 05\n";
  for (int k = 0; k < 1500; ++k) {
    const std::string code = "ITEM" + std::to_string(k);
    items.push_back({{"ItemCode", code}, {"SalesTax", 1}});
    for (const char* store : {"001", "002"}) {
      stores.push_back({{"ItemCode", code}, {"StoreCode", store}});
      csv += code + "," + store + "," + std::to_string(k + 10) + ".5," + std::to_string(k + 20) + ",9," +
             std::to_string(k) + "\n";
    }
  }
  const fs::path pristine = work.path() / "pristine";
  dataset::BuildDataSet(pristine.string() + "/",
                        DataSetFixture::Company(20, {{"accPrd.dat", items},
                                                     {"accstkst.dat", stores},
                                                     {"accstklk.dat", nlohmann::json::array()},
                                                     {"accprmtx.dat", {{{"TaxRate", {1500}}}}},
                                                     {"accprmSt.dat", {{{"DecimalPlaces", {0, 2, 2}}}}}}));
  std::ofstream(work.path() / "prices.csv") << csv;
  KillAtRandom(work.path(), pristine, {"prices", "load", "{dir}", "--from", (work.path() / "prices.csv").string()});
}

}  // namespace
}  // namespace tallyx::testing

#endif  // _WIN32
