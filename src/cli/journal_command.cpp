// `tallyx journal import DIR --from ROWS.csv|ROWS.json [--batch --entry-type N --user N [--pastel-app DIR] |
// --file OUT] [--post-date D] [--yes] [--json] [--today D]`: the journal window's model without Excel.
// Running the command is the consent to transfer; the window's other questions are answered Yes only with
// --yes. A failure prints the error list and exits 1, with the data set as it was.
#include "cli/journal_command.h"

#include <cstdio>
#include <optional>

#include "cli/record_manager.h"
#include "cli/update_command.h"
#include "pastel/session.h"
#include "platform/settings.h"
#include "writeback/journal_model.h"

namespace tallyx::cli {
namespace {

constexpr char kUsage[] =
    "Usage: tallyx journal import DIR --from ROWS.csv|ROWS.json\n"
    "           (--batch --entry-type N --user N [--pastel-app DIR] | --file OUT)\n"
    "           [--post-date YYYY-MM-DD] [--yes] [--json] [--today YYYY-MM-DD]\n";

// Returns 2 for a bad command line, which keeps it apart from the 1 that a failed run returns.
// When a problem text is given, it is printed first under the command's name.
int Usage(const std::string& problem = {}) {
  if (!problem.empty()) std::fprintf(stderr, "tallyx journal: %s\n", problem.c_str());
  std::fputs(kUsage, stderr);
  return 2;
}

// Gives an empty optional when the text is not an ISO date. The date lambda below turns that into
// a usage error.
std::optional<platform::Date> DateArgument(const std::string& text) { return platform::Date::ParseIso(text); }

}  // namespace

int RunJournal(const std::vector<std::string>& args) {
  // args[0] must be "import" and args[1] is the data folder, so options start at index 2. For
  // example, `journal import /data/co --from rows.csv` gives dir "/data/co".
  if (args.size() < 2 || args[0] != "import") return Usage();
  std::string dir = args[1], from, pastel_app, file;
  bool batch = false, yes = false, json = false;
  std::optional<int> entry_type, user;
  std::optional<platform::Date> post_date, today;
  for (size_t i = 2; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i past the option's argument so the loop does not read it as an option. It returns
    // nothing when the option is the last word.
    const auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    // std::stoi throws on a non-number or on overflow, and the lambda catches that and returns
    // false. A partial parse also fails: "12x" sets used to 2, which is not the size 3.
    const auto number = [&](std::optional<int>* out) {
      const auto text = value();
      if (!text) return false;
      try {
        size_t used = 0;
        *out = std::stoi(*text, &used);
        return used == text->size();
      } catch (const std::exception&) {
        return false;
      }
    };
    // When a text follows, *out is replaced by the parse result, so a text that is not a date
    // leaves it empty and the lambda returns false.
    const auto date = [&](std::optional<platform::Date>* out) {
      const auto text = value();
      if (text) *out = DateArgument(*text);
      return out->has_value();
    };
    if (a == "--from") {
      const auto v = value();
      if (!v) return Usage("--from needs a file");
      from = *v;
    } else if (a == "--batch") {
      batch = true;
    } else if (a == "--file") {
      const auto v = value();
      if (!v) return Usage("--file needs a file name");
      file = *v;
    } else if (a == "--pastel-app") {
      const auto v = value();
      if (!v) return Usage("--pastel-app needs a folder");
      pastel_app = *v;
    } else if (a == "--entry-type") {
      if (!number(&entry_type)) return Usage("--entry-type needs a number");
    } else if (a == "--user") {
      if (!number(&user)) return Usage("--user needs a number");
    } else if (a == "--post-date") {
      if (!date(&post_date)) return Usage("--post-date needs a date YYYY-MM-DD");
    } else if (a == "--today") {
      if (!date(&today)) return Usage("--today needs a date YYYY-MM-DD");
    } else if (a == "--yes") {
      yes = true;
    } else if (a == "--json") {
      json = true;
    } else {
      return Usage("unknown argument " + a);
    }
  }
  if (from.empty()) return Usage("--from ROWS is needed");
  // True when both --batch and --file are given, or neither, so exactly one of the two modes is
  // allowed.
  if (batch == !file.empty()) return Usage("give either --batch or --file");
  if (batch && (!entry_type || !user)) return Usage("--batch needs --entry-type and --user");

  // The two question texts are the ones that running the command answers. Any other question the
  // model asks is answered Yes only when --yes was given.
  CommandUi ui({"This will transfer", "This function will create an import file"}, yes, "journal");
  platform::MemorySettings settings;
  pastel::Session session(kRecordManager);
  if (today) session.clock.Fix(platform::DateTime{*today});
  writeback::JournalImportModel model(session, ui, settings);
  model.data_folder = dir;
  model.pastel_app = pastel_app;
  model.entry_type = entry_type;
  // 0 is reached only in --file mode, since --batch without --user was refused above.
  model.user = user.value_or(0);
  model.post_date = post_date.value_or(session.clock.Today());
  // With no --pastel-app folder, the model works without a template.
  model.create_without_template = pastel_app.empty();
  const UpdateReport report{
      [batch](const writeback::Outcome& outcome) {
        return batch ? std::to_string(outcome.count) + " lines (" + std::to_string(outcome.open_items) +
                           " open items) added to " + outcome.file
                     : std::to_string(outcome.count) + " lines written to " + outcome.file;
      },
      [](const writeback::Outcome& outcome) {
        return nlohmann::json{{"lines", outcome.count}, {"open_items", outcome.open_items}, {"batch", outcome.file}};
      }};
  // The action is captured by reference, so it runs on the model configured above. It calls
  // CreateBatch or writes the import file, depending on the mode.
  return RunUpdate(
      model, from, json, [&] { return batch ? model.CreateBatch() : model.CreateImportFile(file); }, report);
}

}  // namespace tallyx::cli
