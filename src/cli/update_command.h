// What the write-back commands share: the arguments of `tallyx budget upload` and `tallyx prices load`, and
// the run of any write-back model from a ROWS file with its report (plain text, or --json as {"ok": ...,
// "errors": [...]} and the command's own fields) that `tallyx journal import` uses too. The console pieces are
// in command_console.h.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_console.h"
#include "writeback/writeback_model.h"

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

// What a command says of a run: its plain line on success, and its fields in --json beside "ok" and
// "errors".
struct UpdateReport {
  std::function<std::string(const writeback::Outcome&)> done;
  std::function<nlohmann::json(const writeback::Outcome&)> fields;
};

// The report of budget upload and prices load: "rows" in --json, and on success `what` (" accounts' budgets
// uploaded to ") and the data folder, or the import file written.
UpdateReport RowsReport(const std::string& what, const std::string& dir);

// Loads the rows of the ROWS file `from` into `model` and runs `run` (a command of the model), then prints the
// outcome (plain, or with `json` as one JSON object) and returns the exit status: 0 on success, 1 otherwise.
// The status line shows on a terminal while it runs.
int RunUpdate(writeback::WriteBackModel& model, const std::string& from, bool json,
              const std::function<writeback::Outcome()>& run, const UpdateReport& report);

}  // namespace tallyx::cli
