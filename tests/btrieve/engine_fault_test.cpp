// The embedded record manager under I/O errors and a full disk. SQLite's Unix file layer lets a program
// replace the system calls it makes; here its writes are counted and the Nth one fails with EIO or ENOSPC,
// for N = 1, 2, ... until the operation gets through. Whatever write fails, every step that did not do its
// work must say so with a non-zero status, both files must hold all of the operation or none of it, and the
// handles must go on working: reading what is there, and doing the operation again once writes succeed.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "btrieve/engine.h"
#include "support/engine_client.h"
#include "support/temp_dir.h"

namespace tallyx::btrieve {
namespace {

using testing::Client;
using testing::LedgerDefinition;
using testing::LedgerRecord;

// While one exists, the `nth` write SQLite makes (counting write, pwrite and pwrite64 alike) fails with
// `error` and writes nothing; the real calls are back when it goes.
class FailingWrite {
 public:
  FailingWrite(int nth, int error) {
    countdown_ = nth;
    error_ = error;
    fired_ = false;
    vfs_ = sqlite3_vfs_find(nullptr);
    real_write_ = reinterpret_cast<WriteFn>(vfs_->xGetSystemCall(vfs_, "write"));
    real_pwrite_ = reinterpret_cast<PwriteFn>(vfs_->xGetSystemCall(vfs_, "pwrite"));
    real_pwrite64_ = reinterpret_cast<Pwrite64Fn>(vfs_->xGetSystemCall(vfs_, "pwrite64"));
    Replace("write", real_write_, &Write);
    Replace("pwrite", real_pwrite_, &Pwrite);
    Replace("pwrite64", real_pwrite64_, &Pwrite64);
  }
  ~FailingWrite() { vfs_->xSetSystemCall(vfs_, nullptr, nullptr); }  // every call back to its default
  FailingWrite(const FailingWrite&) = delete;
  FailingWrite& operator=(const FailingWrite&) = delete;

  static bool fired() { return fired_; }

 private:
  using WriteFn = ssize_t (*)(int, const void*, size_t);
  using PwriteFn = ssize_t (*)(int, const void*, size_t, off_t);
  using Pwrite64Fn = ssize_t (*)(int, const void*, size_t, off64_t);

  template <typename Fn>
  void Replace(const char* name, Fn real, Fn replacement) {
    if (real == nullptr) return;
    ASSERT_EQ(vfs_->xSetSystemCall(vfs_, name, reinterpret_cast<sqlite3_syscall_ptr>(replacement)), SQLITE_OK);
  }

  // True for the write that is to fail.
  static bool Fails() {
    if (--countdown_ != 0) return false;
    fired_ = true;
    errno = error_;
    return true;
  }
  static ssize_t Write(int fd, const void* data, size_t n) { return Fails() ? -1 : real_write_(fd, data, n); }
  static ssize_t Pwrite(int fd, const void* data, size_t n, off_t at) {
    return Fails() ? -1 : real_pwrite_(fd, data, n, at);
  }
  static ssize_t Pwrite64(int fd, const void* data, size_t n, off64_t at) {
    return Fails() ? -1 : real_pwrite64_(fd, data, n, at);
  }

  sqlite3_vfs* vfs_;
  static inline int countdown_ = 0;
  static inline int error_ = 0;
  static inline bool fired_ = false;
  static inline WriteFn real_write_ = nullptr;
  static inline PwriteFn real_pwrite_ = nullptr;
  static inline Pwrite64Fn real_pwrite64_ = nullptr;
};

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

}  // namespace
}  // namespace tallyx::btrieve
