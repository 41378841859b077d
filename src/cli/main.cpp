// The `tallyx` command: the worksheet functions and data-set tools without Excel.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "cli/commands.h"

namespace {

void PrintHelp() {
  std::fputs(
      "Usage: tallyx COMMAND [ARGS...]\n"
      "\n"
      "Live figures from Pastel data sets, without Excel.\n"
      "\n"
      "Commands:\n"
      "  --help, -h               show this help\n"
      "  --version                show the program version\n",
      stdout);
  tallyx::cli::PrintCommandHelp();
}

}  // namespace

int main(int argc, char** argv) {
  // Drops the program name, so args[0] is the command.
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    PrintHelp();
    // A bare `tallyx` prints help but exits 2 as a usage error. An explicit help request exits 0.
    return args.empty() ? 2 : 0;
  }
  if (args[0] == "--version") {
    std::printf("tallyx %s\n", TALLYX_VERSION);
    return 0;
  }
  // Any exception a command lets escape becomes a message and exit status 1, which stays apart
  // from the 2 used for usage errors.
  try {
    return tallyx::cli::RunCommand(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tallyx: %s\n", e.what());
    return 1;
  }
}
