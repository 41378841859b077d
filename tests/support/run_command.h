// Runs the tallyx command line for tests and collects what it printed.
#pragma once

#include <string>
#include <vector>

namespace tallyx::testing {

struct CommandResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// `arguments` is appended to the path of the tallyx binary and run by the shell; `input` goes to stdin.
CommandResult RunTallyx(const std::string& arguments, const std::string& input = "");

// The path of the tallyx binary under test.
std::string TallyxPath();

// Quotes a text for the shell.
std::string ShellQuote(const std::string& text);

}  // namespace tallyx::testing
