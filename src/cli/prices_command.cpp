// `tallyx prices load DIR --from ROWS [--file OUT] [--yes] [--json]`: the price load window's model without
// Excel. Running the command is the consent to the load; other questions (an import file that exists) are
// answered Yes only with --yes. A failure prints the error list and exits 1, with the data set as it was.
#include <cstdio>

#include "cli/record_manager.h"
#include "cli/update_command.h"
#include "pastel/session.h"
#include "platform/settings.h"
#include "writeback/price_load.h"

namespace tallyx::cli {

int RunPrices(const std::vector<std::string>& args) {
  constexpr char kUsage[] = "Usage: tallyx prices load DIR --from ROWS.csv|ROWS.json [--file OUT] [--yes] [--json]\n";
  if (args.empty() || args[0] != "load") {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::optional<UpdateArguments> arguments =
      ParseUpdateArguments(std::vector<std::string>(args.begin() + 1, args.end()), false, "prices", kUsage);
  if (!arguments) return 2;
  CommandUi ui({"This function will update the inventory pricing", "This process will create an import file"},
               arguments->yes, "prices");
  platform::MemorySettings settings;
  pastel::Session session(kRecordManager);
  writeback::PriceLoadModel model(session, ui, settings);
  model.data_folder = arguments->dir;
  return RunUpdate(
      model, arguments->from, arguments->json,
      [&] { return arguments->file.empty() ? model.ImportPricing() : model.CreateImportFile(arguments->file); },
      RowsReport(" items' prices loaded into ", arguments->dir));
}

}  // namespace tallyx::cli
