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
#include <functional>
#include <string>
#include <vector>

#include "btrieve/engine.h"
#include "btrieve/engine_client.h"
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

// Two ledger files of 40 records each, open through one handle each.
class TwoFiles {
 public:
  TwoFiles() {
    for (int f = 0; f < 2; ++f) {
      const std::string path = dir_.File(f == 0 ? "a.dat" : "b.dat");
      EXPECT_EQ(EngineCreateFile(path, LedgerDefinition()), status::kOk);
      EXPECT_EQ(clients_[f].Open(path), status::kOk);
      for (int k = 0; k < 40; ++k) {
        records_[f].push_back(LedgerRecord("OLD" + std::to_string(10 + k), static_cast<int16_t>(k), k));
        EXPECT_EQ(clients_[f].Insert(records_[f].back()), status::kOk);
      }
    }
  }
  ~TwoFiles() {
    for (Client& c : clients_) c.Close();
  }

  Client& a() { return clients_[0]; }
  Client& b() { return clients_[1]; }
  const std::vector<std::string>& old_records(int f) const { return records_[f]; }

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
  tallyx::testing::TempDir dir_;
  Client clients_[2];
  std::vector<std::string> records_[2];
};

// An operation as a caller issues it: its steps stop at the first non-zero status, after which the caller
// aborts a transaction it began.
struct Operation {
  const char* name;
  std::function<std::vector<int16_t>(TwoFiles&)> run;
  // The records of both files once the operation is done.
  std::function<std::vector<std::vector<std::string>>(const TwoFiles&)> done;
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
      {"a transaction over two files",
       [=](TwoFiles& t) {
         std::vector<int16_t> steps;
         auto step = [&](int16_t s) {
           steps.push_back(s);
           return s == status::kOk;
         };
         if (step(t.a().Get(kOpBeginConcurrentTransaction, 0))) {
           const bool written = step(t.a().Insert(new_a)) && step(PositionOn(t.b(), "OLD17")) &&
                                step(t.b().Update(changed_b)) && step(t.a().Get(kOpEndTransaction, 0));
           if (!written) EXPECT_EQ(t.a().Get(kOpAbortTransaction, 0), status::kOk) << "abort after a failed step";
         }
         return steps;
       },
       [=](const TwoFiles& t) {
         return std::vector{With(t.old_records(0), new_a), Replaced(t.old_records(1), 7, changed_b)};
       }},
      {"an insert outside a transaction", [=](TwoFiles& t) { return std::vector<int16_t>{t.a().Insert(new_a)}; },
       [=](const TwoFiles& t) { return std::vector{With(t.old_records(0), new_a), t.old_records(1)}; }},
      {"an update outside a transaction",
       [=](TwoFiles& t) {
         const int16_t positioned = PositionOn(t.b(), "OLD17");
         return positioned == status::kOk ? std::vector<int16_t>{positioned, t.b().Update(changed_b)}
                                          : std::vector<int16_t>{positioned};
       },
       [=](const TwoFiles& t) { return std::vector{t.old_records(0), Replaced(t.old_records(1), 7, changed_b)}; }},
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
  for (const auto& [error, expected_status] : {std::pair{EIO, status::kIoError}, std::pair{ENOSPC, status::kDiskFull}}) {
    for (const Operation& op : Operations()) {
      bool succeeded = false;
      for (int nth = 1; nth <= kMaxWrites && !succeeded; ++nth) {
        SCOPED_TRACE(std::string(op.name) + ", write " + std::to_string(nth) + " failing with errno " +
                     std::to_string(error));
        TwoFiles files;
        const std::vector<std::vector<std::string>> before{files.old_records(0), files.old_records(1)};
        const auto after = op.done(files);
        std::vector<int16_t> steps;
        bool fired = false;
        {
          FailingWrite fault(nth, error);
          steps = op.run(files);
          fired = FailingWrite::fired();
        }
        const std::vector<std::vector<std::string>> now{files.Read(0), files.Read(1)};
        if (AllOk(steps)) {
          EXPECT_EQ(now, after) << "every step said 0";
          succeeded = !fired;
          continue;
        }
        EXPECT_TRUE(fired) << "a step failed without a failing write: " << Describe(steps);
        EXPECT_EQ(steps.back(), expected_status) << Describe(steps);
        EXPECT_EQ(now, before) << "a step failed (" << Describe(steps) << ") yet the files changed";
        // Once writes succeed again, the same handles do the operation.
        const std::vector<int16_t> again = op.run(files);
        EXPECT_TRUE(AllOk(again)) << "again: " << Describe(again);
        EXPECT_EQ((std::vector{files.Read(0), files.Read(1)}), after) << "again";
        if (::testing::Test::HasFailure()) return;
      }
      EXPECT_TRUE(succeeded) << op.name << " never got through with errno " << error;
    }
  }
}

}  // namespace
}  // namespace tallyx::btrieve
