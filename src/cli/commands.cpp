/*
 * Dispatches `tallyx` commands by name from one static table whose entries give the name, the
 * usage shown in help, a summary and the function to run. RunCommand passes the arguments after
 * the command name to the matching function, whose return value is the exit status; an unknown
 * name prints an error and returns 2. RunBatchInput is the shared reader for --batch modes and
 * runs the given function on stdin or on one named file.
 */
#include "cli/commands.h"

#include <cstdio>
#include <fstream>
#include <iostream>

#include "cli/accounts_command.h"
#include "cli/call_command.h"
#include "cli/drill_command.h"
#include "cli/formula_command.h"
#include "cli/journal_command.h"
#include "cli/refresh_command.h"
#include "cli/update_command.h"
#include "cli/wizard_command.h"

namespace tallyx::cli {

// Built once, on first use. The order here is both the order of the help listing and the order
// RunCommand searches.
const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"call", "call FUNCTION ARG...", "call a worksheet function (tallyx call --help)", RunCall},
      {"dataset", "dataset build|dump DIR", "make a data set from JSON, or print one as JSON", RunDataset},
      {"report", "report REPORT.json COMPANY", "print a report of worksheet-function results", RunReport},
      {"formula", "formula FORMULA", "read a formula's function code and arguments (tallyx formula --help)",
       RunFormula},
      {"budget", "budget upload DIR --from ROWS", "write GL budgets into a data set, or a budget import file",
       RunBudget},
      {"prices", "prices load DIR --from ROWS",
       "write inventory selling prices into a data set, or a price import file", RunPrices},
      {"drill", "drill FORMULA", "the transactions behind a formula's figure (tallyx drill --help)", RunDrill},
      {"vocab", "vocab range|doctype|docname X", "period ranges and document types of the views", RunVocab},
      {"accounts", "accounts SUBCOMMAND ...",
       "account finder lists and retrieved account lists (tallyx accounts --help)", RunAccounts},
      {"journal", "journal import DIR --from ROWS", "a journal into a Pastel batch or import file", RunJournal},
      {"refresh", "refresh IN.xlsx [-o OUT]", "a workbook's Tallyx figures computed again without Excel", RunRefresh},
      {"wizard", "wizard build|preset|options", "the sheet wizard without Excel (tallyx wizard --help)", RunWizard},
  };
  return commands;
}

void PrintCommandHelp() {
  for (const Command& c : Commands()) std::printf("  %-24s %s\n", c.usage, c.summary);
}

// args[0] is read without a check, so callers must pass at least one argument.
int RunCommand(const std::vector<std::string>& args) {
  for (const Command& c : Commands()) {
    if (args[0] == c.name) return c.run(std::vector<std::string>(args.begin() + 1, args.end()));
  }
  std::fprintf(stderr, "tallyx: unknown command '%s' (see tallyx --help)\n", args[0].c_str());
  return 2;
}

// args[0] is the batch flag itself, and one more argument is the input file. More arguments print
// the usage and exit 2, as does a file that cannot be opened.
int RunBatchInput(const std::vector<std::string>& args, void (*usage)(), const std::function<int(std::istream&)>& run) {
  if (args.size() > 2) {
    usage();
    return 2;
  }
  if (args.size() == 1) return run(std::cin);
  std::ifstream in(args[1]);
  if (!in) {
    std::fprintf(stderr, "tallyx: cannot read %s\n", args[1].c_str());
    return 2;
  }
  return run(in);
}

}  // namespace tallyx::cli
