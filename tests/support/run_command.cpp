#include "support/run_command.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/temp_dir.h"

namespace tallyx::testing {
namespace {
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string TallyxPath() { return TALLYX_CLI_PATH; }

int StartTallyx(std::vector<std::string> args) {
  static char program[] = TALLYX_CLI_PATH;
  std::vector<char*> argv{program};
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr)) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

CommandResult RunTallyx(const std::string& arguments, const std::string& input) {
  TempDir io;
  std::ofstream(io.File("in")) << input;
  const std::string command = ShellQuote(TALLYX_CLI_PATH) + " " + arguments + " <" + ShellQuote(io.File("in")) + " >" +
                              ShellQuote(io.File("out")) + " 2>" + ShellQuote(io.File("err"));
  const int status = std::system(command.c_str());
  CommandResult result;
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadAll(io.File("out"));
  result.err = ReadAll(io.File("err"));
  return result;
}

}  // namespace tallyx::testing
