/*
 * Runs the tallyx binary through the shell and captures its results. The binary's path comes from
 * TALLYX_CLI_PATH, fixed at compile time. `input` is written to a file in a temporary folder, and
 * stdin, stdout and stderr are redirected to files there. After the command ends, the output files
 * are read back into a CommandResult. `arguments` is inserted unquoted, so callers quote each
 * piece with ShellQuote.
 */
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

// Wraps the text in single quotes and turns each ' into '\'' (close the quote, an escaped quote,
// reopen): it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string TallyxPath() { return TALLYX_CLI_PATH; }

CommandResult RunTallyx(const std::string& arguments, const std::string& input) {
  // The folder, with its in, out and err files, is removed when the function returns, after both
  // outputs have been read.
  TempDir io;
  std::ofstream(io.File("in")) << input;
  const std::string command = ShellQuote(TALLYX_CLI_PATH) + " " + arguments + " <" + ShellQuote(io.File("in")) + " >" +
                              ShellQuote(io.File("out")) + " 2>" + ShellQuote(io.File("err"));
  const int status = std::system(command.c_str());
  CommandResult result;
  // A command ended by a signal gives -1; otherwise the shell's exit status.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadAll(io.File("out"));
  result.err = ReadAll(io.File("err"));
  return result;
}

}  // namespace tallyx::testing
