// The embedded record manager under I/O errors and a full disk. SQLite's Unix file layer lets a program
// replace the system calls it makes; here its writes are counted and the Nth one fails with EIO or ENOSPC,
// for N = 1, 2, ... until the operation gets through. Whatever write fails, every step that did not do its
// work must say so with a non-zero status, both files must hold all of the operation or none of it, and the
// handles must go on working: reading what is there, and doing the operation again once writes succeed.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "btrieve/engine.h"
#include "support/engine_client.h"
#include "support/failing_calls.h"
#include "support/temp_dir.h"

namespace tallyx::btrieve {
namespace {

using testing::Client;
using testing::FailingRead;
using testing::FailingWrite;
using testing::LedgerDefinition;
using testing::LedgerRecord;

// Two ledger files of 40 records each, copied from a pair made once, each open through one handle.
class TwoFiles {
 public:
  TwoFiles() {
    for (int f = 0; f < 2; ++f) {
      const std::string path = dir_.File(Name(f));
      std::filesystem::copy_file(Originals().File(Name(f)), path);
      EXPECT_EQ(clients_[f].Open(path), status::kOk);
    }
  }
  ~TwoFiles() {
    for (Client& c : clients_) c.Close();
  }

  Client& a() { return clients_[0]; }
  Client& b() { return clients_[1]; }
  static std::vector<std::string> OldRecords() {
    std::vector<std::string> records;
    for (int k = 0; k < 40; ++k)
      records.push_back(LedgerRecord("OLD" + std::to_string(10 + k), static_cast<int16_t>(k), k));
    return records;
  }

  // Every record of file `f` in key order, read through its handle.
  std::vector<std::string> Read(int f) {
    std::vector<std::string> records;
    std::string record;
    int16_t s = clients_[f].Get(kOpGetFirst, 0, &record);
    for (; s == status::kOk; s = clients_[f].Get(kOpGetNext, 0, &record)) records.push_back(record);
    EXPECT_EQ(s, status::kEndOfFile) << "reading file " << f;
    return records;
  }

 private:
  static const char* Name(int f) { return f == 0 ? "a.dat" : "b.dat"; }
  static const tallyx::testing::TempDir& Originals() {
    static const tallyx::testing::TempDir dir;
    static const bool made = [] {
      for (int f = 0; f < 2; ++f) {
        const std::string path = dir.File(Name(f));
        EXPECT_EQ(EngineCreateFile(path, LedgerDefinition()), status::kOk);
        Client c;
        EXPECT_EQ(c.Open(path), status::kOk);
        for (const std::string& record : OldRecords()) EXPECT_EQ(c.Insert(record), status::kOk);
        EXPECT_EQ(c.Close(), status::kOk);
      }
      return true;
    }();
    (void)made;
    return dir;
  }

  tallyx::testing::TempDir dir_;
  Client clients_[2];
};

// An operation as a caller issues it: its steps stop at the first non-zero status, after which the caller
// aborts a transaction it began.
struct Operation {
  const char* name;
  std::function<std::vector<int16_t>(TwoFiles&)> run;
  // The records of both files once the operation is done.
  std::vector<std::vector<std::string>> done;
};

std::vector<std::string> With(std::vector<std::string> records, const std::string& added) {
  records.push_back(added);
  std::sort(records.begin(), records.end());
  return records;
}

std::vector<std::string> Replaced(std::vector<std::string> records, size_t index, const std::string& record) {
  records[index] = record;
  return records;
}

int16_t PositionOn(Client& c, const std::string& code) {
  c.SetKey(code);
  return c.Get(kOpGetEqual, 0);
}

std::vector<Operation> Operations() {
  const std::string new_a = LedgerRecord("NEW1", 500, 1);
  const std::string changed_b = LedgerRecord("OLD17", -9, 7);
  return {
      {"a transaction over two files, aborted after a failed step",
       [=](TwoFiles& t) {
         std::vector<int16_t> steps;
         auto step = [&](int16_t s) {
           steps.push_back(s);
           return s == status::kOk;
         };
         if (step(t.a().Get(kOpBeginConcurrentTransaction, 0))) {
           const bool written =
               step(t.a().Insert(new_a)) && step(PositionOn(t.b(), "OLD17")) && step(t.b().Update(changed_b));
           if (!written) {
             EXPECT_EQ(t.a().Get(kOpAbortTransaction, 0), status::kOk) << "abort after a failed step";
           } else {
             step(t.a().Get(kOpEndTransaction, 0));  // a failed end is over: nothing left to abort
           }
         }
         return steps;
       },
       std::vector{With(TwoFiles::OldRecords(), new_a), Replaced(TwoFiles::OldRecords(), 7, changed_b)}},
      {"a transaction over two files, ended whatever its steps said",
       [=](TwoFiles& t) {
         if (const int16_t s = t.a().Get(kOpBeginConcurrentTransaction, 0); s != status::kOk) return std::vector{s};
         std::vector<int16_t> steps{t.a().Insert(new_a), PositionOn(t.b(), "OLD17"), t.b().Update(changed_b),
                                    t.a().Get(kOpEndTransaction, 0)};
         return steps;
       },
       std::vector{With(TwoFiles::OldRecords(), new_a), Replaced(TwoFiles::OldRecords(), 7, changed_b)}},
      {"an insert outside a transaction", [=](TwoFiles& t) { return std::vector<int16_t>{t.a().Insert(new_a)}; },
       std::vector{With(TwoFiles::OldRecords(), new_a), TwoFiles::OldRecords()}},
      {"an update outside a transaction",
       [=](TwoFiles& t) {
         const int16_t positioned = PositionOn(t.b(), "OLD17");
         return positioned == status::kOk ? std::vector<int16_t>{positioned, t.b().Update(changed_b)}
                                          : std::vector<int16_t>{positioned};
       },
       std::vector{TwoFiles::OldRecords(), Replaced(TwoFiles::OldRecords(), 7, changed_b)}},
  };
}

bool AllOk(const std::vector<int16_t>& steps) {
  return std::all_of(steps.begin(), steps.end(), [](int16_t s) { return s == status::kOk; });
}

std::string Describe(const std::vector<int16_t>& steps) {
  std::string text;
  for (int16_t s : steps) text += std::to_string(s) + " ";
  return text;
}

TEST(EngineFaults, AFailedWriteIsReportedAndLeavesBothFilesAllOldOrAllNew) {
  constexpr int kMaxWrites = 200;
  for (const auto& [error, expected_status] :
       {std::pair{EIO, status::kIoError}, std::pair{ENOSPC, status::kDiskFull}}) {
    for (const Operation& op : Operations()) {
      bool succeeded = false;
      for (int nth = 1; nth <= kMaxWrites && !succeeded; ++nth) {
        SCOPED_TRACE(std::string(op.name) + ", write " + std::to_string(nth) + " failing with errno " +
                     std::to_string(error));
        TwoFiles files;
        const std::vector<std::vector<std::string>> before{TwoFiles::OldRecords(), TwoFiles::OldRecords()};
        const auto& after = op.done;
        std::vector<int16_t> steps;
        bool fired = false;
        {
          FailingWrite fault(nth, error);
          steps = op.run(files);
          fired = FailingWrite::fired();
        }
        const std::vector<std::vector<std::string>> now{files.Read(0), files.Read(1)};
        const char* state = now == before ? "all old" : now == after ? "all new" : "neither all old nor all new";
        if (AllOk(steps)) {
          EXPECT_TRUE(now == after) << "every step said 0, yet the files are " << state;
          succeeded = !fired;
          continue;
        }
        EXPECT_TRUE(fired) << "a step failed without a failing write: " << Describe(steps);
        EXPECT_EQ(steps.back(), expected_status) << Describe(steps);
        EXPECT_TRUE(now == before) << "steps " << Describe(steps) << "left the files " << state;
        // Once writes succeed again, the same handles do the operation.
        const std::vector<int16_t> again = op.run(files);
        EXPECT_TRUE(AllOk(again)) << "again: " << Describe(again);
        EXPECT_TRUE((std::vector{files.Read(0), files.Read(1)}) == after) << "again: the files are not all new";
        if (::testing::Test::HasFailure()) return;
      }
      EXPECT_TRUE(succeeded) << op.name << " never got through with errno " << error;
    }
  }
}

// A walk reads ahead, and checks at each step that the file is unchanged. A read that fails anywhere in it
// (that check, or the read of a new batch) fails the step that made it with 2 and leaves the position; the
// next step goes on from there, so the walk meets every record once.
TEST(EngineFaults, AFailedReadInAWalkFailsThatStepAndTheNextGoesOn) {
  tallyx::testing::TempDir dir;
  const std::string path = dir.File("walk.dat");
  ASSERT_EQ(EngineCreateFile(path, LedgerDefinition()), status::kOk);
  Client c;
  ASSERT_EQ(c.Open(path), status::kOk);
  std::vector<std::string> all;
  for (int k = 100; k < 200; ++k) {
    all.push_back("R" + std::to_string(k));
    ASSERT_EQ(c.Insert(LedgerRecord(all.back(), 1)), status::kOk);
  }
  bool got_through = false;
  for (int nth = 1; nth <= 1000 && !got_through; ++nth) {
    SCOPED_TRACE("read " + std::to_string(nth) + " failing");
    std::vector<std::string> codes;
    std::vector<int16_t> failures;
    bool fired;
    {
      FailingRead fault(nth, EIO);
      std::string record;
      while (failures.size() < 2) {
        const int16_t s = c.Get(codes.empty() ? kOpGetFirst : kOpGetNext, 0, &record);
        if (s == status::kEndOfFile) break;
        if (s == status::kOk) {
          codes.push_back(testing::Code(record));
        } else {
          failures.push_back(s);
        }
      }
      fired = FailingRead::fired();
    }
    EXPECT_EQ(failures, fired ? std::vector<int16_t>{status::kIoError} : std::vector<int16_t>{});
    EXPECT_EQ(codes, all);
    if (::testing::Test::HasFailure()) return;
    got_through = !fired;
  }
  EXPECT_TRUE(got_through);
  c.Close();
}

}  // namespace
}  // namespace tallyx::btrieve
