// What `tallyx budget upload` and `tallyx prices load` share: their arguments, the answers they give to a
// window's questions, the status line on a terminal and the report of a run (plain text, or --json as
// {"ok": ..., "rows": N, "errors": [...]}).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/message_box.h"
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

// The window's questions as the command line answers them: the run's own question Yes (running the command
// asked for it; its text starts with one of `consents`), every other question Yes only with --yes.
class CommandUi : public dialogs::Ui {
 public:
  CommandUi(std::vector<std::string> consents, bool yes, std::string command)
      : consents_(std::move(consents)), yes_(yes), command_(std::move(command)) {}
  dialogs::MessageResult ShowMessage(const dialogs::MessageRequest& request) noexcept override;

 private:
  std::vector<std::string> consents_;
  bool yes_;
  std::string command_;
};

// A message of the error list as plain text, its lines joined by " / ".
std::string PlainMessage(const std::string& html);

// Runs `run` with the rows of --from loaded by `load` (false: the error list holds why), prints the outcome
// and returns the exit status: 0 on success, 1 otherwise. `done` is the plain success line.
int RunUpdate(const UpdateArguments& arguments, writeback::UpdateProgress& progress,
              const std::function<bool(const writeback::SheetTable&)>& load,
              const std::function<std::vector<std::string>()>& load_errors,
              const std::function<writeback::UpdateOutcome()>& run,
              const std::function<std::string(const writeback::UpdateOutcome&)>& done);

}  // namespace tallyx::cli
