// Other processes, for the tests that run a program and kill it at a random moment (the crash tests, the
// engine's tests across processes): starting a program with its output discarded, waiting for it, the bytes of
// a folder to compare before and after, and the number of trials to run. POSIX only.
#pragma once

#ifndef _WIN32

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tallyx::testing {

// Starts `program` with `arguments` (argv[1] on) and the environment of this process, with `environment`
// ("NAME=value") put first, so that it wins over an inherited value. Its output goes to /dev/null. All is
// prepared before fork: between fork and exec the child makes only plain system calls.
pid_t StartQuietly(const std::string& program, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment = {});

// Waits for `pid` to end: its exit code, or -1 when a signal ended it.
int WaitForExit(pid_t pid);

// Every file directly in `dir`, by name, with its bytes.
std::map<std::string, std::string> FolderBytes(const std::filesystem::path& dir);

// How many trials a crash test runs: TALLYX_CRASH_TRIALS, or `fallback` when that is not set.
int CrashTrials(int fallback);

}  // namespace tallyx::testing

#endif  // _WIN32
