// The engine seen by several processes: a transaction killed at any instant leaves every file it wrote all
// or nothing, a file another process holds in a transaction is refused at once, and a walk sees every
// write another process committed before each of its steps. The test binary runs
// itself as the other process (the helper test at the end), so the helper starts with no engine state.
#ifndef _WIN32

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "btrieve/engine.h"
#include "support/engine_client.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace tallyx::btrieve {
namespace {

using tallyx::testing::WaitForExit;
using testing::Client;
using testing::LedgerDefinition;
using testing::LedgerRecord;

constexpr const char* kModeVariable = "TALLYX_ENGINE_HELPER";
constexpr const char* kFileVariable = "TALLYX_ENGINE_HELPER_FILE";
constexpr const char* kSecondFileVariable = "TALLYX_ENGINE_HELPER_SECOND";

// Starts this test binary as a helper doing `mode` on `file` (and `second`).
pid_t StartHelper(const std::string& mode, const std::string& file, const std::string& second = "") {
  return tallyx::testing::StartQuietly(
      "/proc/self/exe", {"--gtest_filter=EngineHelper.DISABLED_Run", "--gtest_also_run_disabled_tests"},
      {std::string(kModeVariable) + "=" + mode, std::string(kFileVariable) + "=" + file,
       std::string(kSecondFileVariable) + "=" + second});
}

std::string Numbered(int n) {
  std::string code = std::to_string(n);
  return LedgerRecord(std::string(8 - std::min<size_t>(code.size(), 8), '0') + code, 1);
}

int32_t RecordCount(Client& c) {
  std::string header;
  if (c.Get(kOpStat, -1, &header, 512) != status::kOk) return -1;
  int32_t count;
  std::memcpy(&count, header.data() + 6, 4);
  return count;
}

bool WaitForFile(const std::string& path) {
  for (int i = 0; i < 3000 && !std::filesystem::exists(path); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::filesystem::exists(path);
}

// The helper's jobs; the exit code is a status, or a count for "count".
int RunHelper(const std::string& mode, const std::string& file, const std::string& second) {
  Client a;
  if (int16_t s = a.Open(file); s != status::kOk) return 200 + s;
  if (mode == "insert") return a.Insert(LedgerRecord("HELPER", 1));
  if (mode == "transaction-insert") {
    if (int16_t s = a.Get(kOpBeginConcurrentTransaction, 0); s != status::kOk) return 200 + s;
    return a.Insert(LedgerRecord("HELPER", 1));
  }
  if (mode == "count") return RecordCount(a);
  if (mode == "walk-write") return testing::BrokenWalks().at(std::stoul(second)).write(a, file);
  if (mode == "hold") {
    // Holds a write to the file in a transaction until `second` appears (or half a minute passes).
    if (a.Get(kOpBeginConcurrentTransaction, 0) != status::kOk || a.Insert(LedgerRecord("HELD", 1)) != status::kOk) {
      return 201;
    }
    std::ofstream(file + ".held") << "held";
    WaitForFile(second);
    return a.Get(kOpEndTransaction, 0);
  }
  if (mode == "commit-loop") {
    // Transaction n inserts record n into both files; runs until killed.
    Client b;
    if (int16_t s = b.Open(second); s != status::kOk) return 200 + s;
    for (int n = RecordCount(a) + 1;; ++n) {
      if (a.Get(kOpBeginConcurrentTransaction, 0) != status::kOk || a.Insert(Numbered(n)) != status::kOk ||
          b.Insert(Numbered(n)) != status::kOk || a.Get(kOpEndTransaction, 0) != status::kOk) {
        return 202;
      }
      // A moment between commits, so that the watching process, which is refused while a commit holds the
      // files, gets to read on a busy machine.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  return 199;
}

TEST(EngineHelper, DISABLED_Run) {
  const char* mode = std::getenv(kModeVariable);
  if (mode == nullptr) GTEST_SKIP() << "runs only as a helper process";
  std::_Exit(RunHelper(mode, std::getenv(kFileVariable), std::getenv(kSecondFileVariable)));
}

TEST(EngineProcesses, KilledTransactionsLeaveBothFilesAllOrNothing) {
  tallyx::testing::TempDir dir;
  const std::string a_path = dir.File("a.dat"), b_path = dir.File("b.dat");
  ASSERT_EQ(EngineCreateFile(a_path, LedgerDefinition()), status::kOk);
  ASSERT_EQ(EngineCreateFile(b_path, LedgerDefinition()), status::kOk);
  Client a, b;
  ASSERT_EQ(a.Open(a_path), status::kOk);
  ASSERT_EQ(b.Open(b_path), status::kOk);

  std::mt19937 random(12345);
  int committed = 0, killed_mid_transaction = 0;
  for (int round = 0; round < 30; ++round) {
    const pid_t pid = StartHelper("commit-loop", a_path, b_path);
    ASSERT_GT(pid, 0);
    // Let it commit at least once (a read during its commit is refused and counts as nothing seen yet),
    // then kill it at a random moment.
    int32_t seen = -1;
    for (int i = 0; i < 60000 && seen <= committed; ++i) {
      seen = RecordCount(a);
      if (seen <= committed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GT(seen, committed) << "the helper commits nothing";
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
    kill(pid, SIGKILL);
    ASSERT_EQ(WaitForExit(pid), -1) << "the helper stopped by itself";
    if (std::filesystem::exists(a_path + "-journal") || std::filesystem::exists(b_path + "-journal")) {
      ++killed_mid_transaction;
    }

    const std::vector<std::string> in_a = a.Codes(0), in_b = b.Codes(0);
    ASSERT_EQ(in_a, in_b) << "round " << round;
    for (size_t i = 0; i < in_a.size(); ++i) ASSERT_EQ(in_a[i], testing::Code(Numbered(static_cast<int>(i) + 1)));
    committed = static_cast<int>(in_a.size());
  }
  // Not an assertion on the engine, a check that the test did what it is for.
  EXPECT_GT(killed_mid_transaction, 0);
  std::printf("[          ] %d transactions committed, %d of 30 kills inside one\n", committed, killed_mid_transaction);
  a.Close();
  b.Close();
}

TEST(EngineProcesses, AWalkSeesWhatAnotherProcessWroteBetweenItsSteps) {
  tallyx::testing::TempDir dir;
  const std::vector<testing::BrokenWalk> walks = testing::BrokenWalks();
  for (size_t i = 0; i < walks.size(); ++i) {
    const testing::BrokenWalk& walk = walks[i];
    SCOPED_TRACE(walk.name);
    const std::string path = dir.File("walk" + std::to_string(i) + ".dat");
    Client c;
    ASSERT_NO_FATAL_FAILURE(testing::StartBrokenWalk(c, path, walk));
    ASSERT_EQ(WaitForExit(StartHelper("walk-write", path, std::to_string(i))), status::kOk);
    testing::FinishBrokenWalk(c, walk);
    c.Close();
  }
}

// A walk goes on while another process commits records after its end and is killed at a random moment,
// inside a commit or between two. Every step sees what was committed before it: the walk meets the records
// in order with none left out, and once the writer is gone it ends exactly where the file ends.
TEST(EngineProcesses, AWalkAcrossAKilledWriterSeesExactlyWhatWasCommitted) {
  tallyx::testing::TempDir dir;
  const std::string a_path = dir.File("a.dat"), b_path = dir.File("b.dat");
  ASSERT_EQ(EngineCreateFile(a_path, LedgerDefinition()), status::kOk);
  ASSERT_EQ(EngineCreateFile(b_path, LedgerDefinition()), status::kOk);
  Client walker, reader;
  ASSERT_EQ(walker.Open(a_path), status::kOk);
  ASSERT_EQ(reader.Open(a_path), status::kOk);
  ASSERT_EQ(walker.Insert(Numbered(1)), status::kOk);
  ASSERT_EQ(walker.Get(kOpGetFirst, 0), status::kOk);
  int walked = 1;

  std::mt19937 random(4242);
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const pid_t pid = StartHelper("commit-loop", a_path, b_path);
    ASSERT_GT(pid, 0);
    // Killed at a random moment once the walk has met its first commit (or when it commits nothing).
    const auto start = std::chrono::steady_clock::now();
    auto kill_at = start + std::chrono::seconds(60);
    const int walked_before = walked;
    int helper_exit = 0;
    std::string wrong;
    bool killed = false;
    while (wrong.empty()) {
      const auto now = std::chrono::steady_clock::now();
      if (walked == walked_before + 1 && kill_at - now > std::chrono::milliseconds(30)) {
        kill_at = now + std::chrono::microseconds(random() % 30000);
      }
      if (!killed && now >= kill_at) {
        kill(pid, SIGKILL);
        helper_exit = WaitForExit(pid);
        killed = true;
      }
      std::string record;
      const int16_t s = walker.Get(kOpGetNext, 0, &record);
      if (s == status::kOk) {
        if (testing::Code(record) != testing::Code(Numbered(++walked))) wrong = "met " + testing::Code(record);
      } else if (s == status::kEndOfFile && killed) {
        break;
      } else if (s != status::kEndOfFile && s != status::kFileLocked) {
        // Other than the end for now, or a read refused while the writer commits (the position stays).
        wrong = "status " + std::to_string(s);
      }
    }
    if (!killed) {
      kill(pid, SIGKILL);
      helper_exit = WaitForExit(pid);
    }
    ASSERT_EQ(wrong, "") << "after record " << walked;
    ASSERT_EQ(helper_exit, -1) << "the helper stopped by itself";
    ASSERT_EQ(static_cast<int>(reader.Codes(0).size()), walked);
  }
  // Not an assertion on the engine, a check that the test did what it is for: each writer committed.
  EXPECT_GT(walked, 1 + 10);
  std::printf("[          ] the walk met %d records committed by killed writers\n", walked);
  walker.Close();
  reader.Close();
}

TEST(EngineProcesses, AFileHeldInAnotherProcesssTransactionIsRefusedAtOnce) {
  tallyx::testing::TempDir dir;
  const std::string path = dir.File("held.dat");
  ASSERT_EQ(EngineCreateFile(path, LedgerDefinition()), status::kOk);
  Client c;
  ASSERT_EQ(c.Open(path), status::kOk);
  ASSERT_EQ(c.Insert(LedgerRecord("BASE", 1)), status::kOk);

  // This process holds the file: another one cannot write it, in a transaction or not, and reads only what
  // was committed.
  ASSERT_EQ(c.Get(kOpBeginConcurrentTransaction, 0), status::kOk);
  ASSERT_EQ(c.Insert(LedgerRecord("MINE", 1)), status::kOk);
  for (const char* mode : {"insert", "transaction-insert"}) {
    const int s = WaitForExit(StartHelper(mode, path));
    EXPECT_TRUE(s == status::kRecordLocked || s == status::kFileLocked) << mode << " gave " << s;
  }
  EXPECT_EQ(WaitForExit(StartHelper("count", path)), 1);
  ASSERT_EQ(c.Get(kOpEndTransaction, 0), status::kOk);
  EXPECT_EQ(WaitForExit(StartHelper("count", path)), 2);
  EXPECT_EQ(WaitForExit(StartHelper("insert", path)), status::kOk);
  EXPECT_EQ(c.Codes(0), (std::vector<std::string>{"BASE", "HELPER", "MINE"}));  // cached, yet current

  // Another process holds it: this one is refused at once (the helper waits for us, so waiting for it would
  // never end in success), and still reads the committed records.
  const std::string release = path + ".release";
  const pid_t holder = StartHelper("hold", path, release);
  ASSERT_TRUE(WaitForFile(path + ".held"));
  const int16_t outside = c.Insert(LedgerRecord("LATE", 1));
  ASSERT_EQ(c.Get(kOpBeginConcurrentTransaction, 0), status::kOk);
  const int16_t inside = c.Insert(LedgerRecord("LATE", 1));
  ASSERT_EQ(c.Get(kOpAbortTransaction, 0), status::kOk);
  const std::vector<std::string> seen = c.Codes(0);
  std::ofstream(release) << "go";
  EXPECT_EQ(WaitForExit(holder), status::kOk);
  EXPECT_TRUE(outside == status::kRecordLocked || outside == status::kFileLocked) << outside;
  EXPECT_TRUE(inside == status::kRecordLocked || inside == status::kFileLocked) << inside;
  EXPECT_EQ(seen, (std::vector<std::string>{"BASE", "HELPER", "MINE"}));
  EXPECT_EQ(c.Codes(0), (std::vector<std::string>{"BASE", "HELD", "HELPER", "MINE"}));
  c.Close();
}

}  // namespace
}  // namespace tallyx::btrieve

#endif  // _WIN32
