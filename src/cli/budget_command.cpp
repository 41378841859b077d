// `tallyx budget upload DIR --from ROWS [--file OUT [--set this|next]] [--yes] [--json]`: the budget upload
// window's model without Excel. Running the command is the consent to the upload; other questions (an import
// file that exists) are answered Yes only with --yes. A failure prints the error list and exits 1, with the data
// set as it was.
#include <cstdio>

#include "cli/record_manager.h"
#include "cli/update_command.h"
#include "pastel/session.h"
#include "platform/settings.h"
#include "writeback/budget_upload.h"

namespace tallyx::cli {

int RunBudget(const std::vector<std::string>& args) {
  constexpr char kUsage[] =
      "Usage: tallyx budget upload DIR --from ROWS.csv|ROWS.json [--file OUT [--set this|next]] [--yes] [--json]\n";
  if (args.empty() || args[0] != "upload") {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::optional<UpdateArguments> arguments =
      ParseUpdateArguments(std::vector<std::string>(args.begin() + 1, args.end()), true, "budget", kUsage);
  if (!arguments) return 2;
  CommandUi ui({"This function will update the budgets", "This process will create an import file"}, arguments->yes,
               "budget");
  platform::MemorySettings settings;
  pastel::Session session(kRecordManager);
  writeback::BudgetUploadModel model(session, ui, settings);
  model.data_folder = arguments->dir;
  const writeback::BudgetSet set =
      arguments->set == "next" ? writeback::BudgetSet::kNextYear : writeback::BudgetSet::kThisYear;
  return RunUpdate(
      model, arguments->from, arguments->json,
      [&] { return arguments->file.empty() ? model.UpdateBudget() : model.CreateImportFile(arguments->file, set); },
      RowsReport(" accounts' budgets uploaded to ", arguments->dir));
}

}  // namespace tallyx::cli
