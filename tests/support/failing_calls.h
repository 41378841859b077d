// Failing system calls for the engine's tests: SQLite's Unix file layer lets a program replace the system
// calls it makes, so a test can make the Nth write (or read) fail with an errno of its choice.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/types.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace tallyx::btrieve::testing {

// While one exists, the `nth` call SQLite makes of one kind of system call (the plain, the positioned and
// the 64-bit positioned one counted alike: write, pwrite and pwrite64, or read, pread and pread64) fails
// with `error` and does nothing; the real calls are back when it goes.
template <typename Buffer>
class FailingCalls {
 public:
  FailingCalls(const std::array<const char*, 3>& names, int nth, int error) {
    countdown_ = nth;
    error_ = error;
    fired_ = false;
    vfs_ = sqlite3_vfs_find(nullptr);
    real_ = reinterpret_cast<PlainFn>(vfs_->xGetSystemCall(vfs_, names[0]));
    real_at_ = reinterpret_cast<AtFn>(vfs_->xGetSystemCall(vfs_, names[1]));
    real_at64_ = reinterpret_cast<At64Fn>(vfs_->xGetSystemCall(vfs_, names[2]));
    Replace(names[0], real_, &Plain);
    Replace(names[1], real_at_, &At);
    Replace(names[2], real_at64_, &At64);
  }
  ~FailingCalls() { vfs_->xSetSystemCall(vfs_, nullptr, nullptr); }  // every call back to its default
  FailingCalls(const FailingCalls&) = delete;
  FailingCalls& operator=(const FailingCalls&) = delete;

  static bool fired() { return fired_; }

 private:
  using PlainFn = ssize_t (*)(int, Buffer, size_t);
  using AtFn = ssize_t (*)(int, Buffer, size_t, off_t);
  using At64Fn = ssize_t (*)(int, Buffer, size_t, off64_t);

  template <typename Fn>
  void Replace(const char* name, Fn real, Fn replacement) {
    if (real == nullptr) return;
    ASSERT_EQ(vfs_->xSetSystemCall(vfs_, name, reinterpret_cast<sqlite3_syscall_ptr>(replacement)), SQLITE_OK);
  }

  // True for the call that is to fail.
  static bool Fails() {
    if (--countdown_ != 0) return false;
    fired_ = true;
    errno = error_;
    return true;
  }
  static ssize_t Plain(int fd, Buffer data, size_t n) { return Fails() ? -1 : real_(fd, data, n); }
  static ssize_t At(int fd, Buffer data, size_t n, off_t at) { return Fails() ? -1 : real_at_(fd, data, n, at); }
  static ssize_t At64(int fd, Buffer data, size_t n, off64_t at) { return Fails() ? -1 : real_at64_(fd, data, n, at); }

  sqlite3_vfs* vfs_;
  static inline int countdown_ = 0;
  static inline int error_ = 0;
  static inline bool fired_ = false;
  static inline PlainFn real_ = nullptr;
  static inline AtFn real_at_ = nullptr;
  static inline At64Fn real_at64_ = nullptr;
};

class FailingWrite : public FailingCalls<const void*> {
 public:
  FailingWrite(int nth, int error) : FailingCalls({"write", "pwrite", "pwrite64"}, nth, error) {}
};

class FailingRead : public FailingCalls<void*> {
 public:
  FailingRead(int nth, int error) : FailingCalls({"read", "pread", "pread64"}, nth, error) {}
};

}  // namespace tallyx::btrieve::testing
