// The command table of `tallyx`: each command is one function over the remaining arguments.
#pragma once

#include <functional>
#include <istream>
#include <string>
#include <vector>

namespace tallyx::cli {

struct Command {
  const char* name;
  const char* usage;                                 // "NAME ARGS...", for the help text
  const char* summary;                               // one line
  int (*run)(const std::vector<std::string>& args);  // args after the command name; returns the exit status
};

const std::vector<Command>& Commands();
void PrintCommandHelp();
// Runs args[0] with the rest; an unknown command prints the help on stderr and returns 2.
int RunCommand(const std::vector<std::string>& args);

// The "--batch [FILE]" form of a command (args[0] is "--batch"): runs `run` over FILE, or over standard input
// without one. More arguments print the usage; a file that cannot be read is reported. Returns the exit status.
int RunBatchInput(const std::vector<std::string>& args, void (*usage)(), const std::function<int(std::istream&)>& run);

}  // namespace tallyx::cli
