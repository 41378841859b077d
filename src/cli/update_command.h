// What `tallyx budget upload` and `tallyx prices load` share: their arguments and the report of a run (plain
// text, or --json as {"ok": ..., "rows": N, "errors": [...]}). The console pieces they share with `tallyx
// journal import` are in command_console.h.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_console.h"
#include "writeback/master_update.h"
#include "writeback/sheet_table.h"

namespace tallyx::cli {

// The commands.
int RunBudget(const std::vector<std::string>& args);
int RunPrices(const std::vector<std::string>& args);

struct UpdateArguments {
  std::string dir;
  std::string from;
  std::string file;  // --file OUT: the import file instead of the data set
  std::string set;   // --set this|next (budgets only)
  bool yes = false;
  bool json = false;
};

// Parses "DIR --from ROWS [--file OUT] [--set S] [--yes] [--json]" (--set only when `with_set`); none after
// printing `usage` and the problem.
std::optional<UpdateArguments> ParseUpdateArguments(const std::vector<std::string>& args, bool with_set,
                                                    const char* command, const char* usage);

// Runs `run` with the rows of --from loaded by `load` (false: the error list holds why), prints the outcome
// and returns the exit status: 0 on success, 1 otherwise. `done` is the plain success line.
int RunUpdate(const UpdateArguments& arguments, writeback::UpdateProgress& progress,
              const std::function<bool(const writeback::SheetTable&)>& load,
              const std::function<std::vector<std::string>()>& load_errors,
              const std::function<writeback::UpdateOutcome()>& run,
              const std::function<std::string(const writeback::UpdateOutcome&)>& done);

}  // namespace tallyx::cli
