// Other processes for the tests; see process.h.
#ifndef _WIN32

#include "support/process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "support/file_text.h"

// The parent's environment is read through this POSIX global to build the child's environment
// list.
extern char** environ;

namespace tallyx::testing {

pid_t StartQuietly(const std::string& program, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment) {
  // Copies are taken so that data() gives the non-const char* that execve needs; these pointers
  // stay valid until the function returns. argv[0] is the program path itself.
  std::vector<std::string> args = {program}, variables = environment;
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv, env;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // Explicit variables go in before the inherited ones, so the override comes first in the child's
  // list.
  for (std::string& v : variables) env.push_back(v.data());
  for (char** e = environ; *e != nullptr; ++e) env.push_back(*e);
  env.push_back(nullptr);
  // Everything above is done before fork, so the child only redirects and calls execve. A fork
  // failure returns -1, which the caller receives unchanged.
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    // execve does no PATH search, so `program` must be a path. If execve fails, the child ends
    // with 127 through _exit, which skips the parent's atexit handlers and stdio flushing.
    execve(argv[0], argv.data(), env.data());
    _exit(127);
  }
  return pid;
}

int WaitForExit(pid_t pid) {
  int status = 0;
  // Blocks until the child ends; a child stopped by a signal is reported as -1 rather than with an
  // exit code.
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::map<std::string, std::string> FolderBytes(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  // Only the top level is read, and entries are keyed by file name alone, so the map comes back
  // sorted by name.
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    files[entry.path().filename().string()] = FileText(entry.path());
  }
  return files;
}

int CrashTrials(int fallback) {
  const char* setting = std::getenv("TALLYX_CRASH_TRIALS");
  // atoi turns text that is not a number into 0, which means zero trials rather than the fallback.
  return setting ? std::atoi(setting) : fallback;
}

}  // namespace tallyx::testing

#endif  // _WIN32
