// `tallyx wizard build|preset|options`; see wizard_command.h.
#include "cli/wizard_command.h"

#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "cli/record_manager.h"
#include "host/memory_workbook.h"
#include "host/sheet_json.h"
#include "host/xlsx_writer.h"
#include "platform/path.h"
#include "platform/text.h"
#include "wizard/build_plan.h"
#include "wizard/column_options.h"
#include "wizard/data_folder.h"
#include "wizard/executor.h"
#include "wizard/presets.h"
#include "wizard/row_options.h"
#include "wizard/template_file.h"

namespace tallyx::cli {

namespace {

using nlohmann::json;

// Prints the usage text to standard error. RunWizard prints it after every UsageError as well as
// for `--help`.
void PrintWizardUsage() {
  std::fputs(
      "Usage: tallyx wizard build (TEMPLATE.tly | --preset NAME) --company DIR [--out FILE.xlsx] [--json]\n"
      "                           [--sheet-name NAME] [--folder-text TEXT]\n"
      "       tallyx wizard preset 12-months|ytd-vs-last-year|ytd-vs-budget|profit-loss\n"
      "       tallyx wizard options column|row TYPE --value TEXT [--count N] [--company DIR]\n"
      "                             [--change KEY=VALUE]... [--json]\n"
      "build checks the template, plans it on the data set DIR and writes the report into a new workbook whose\n"
      "first sheet is NAME (Sheet1): --out as an .xlsx file, --json as sheet JSON on standard output. C1 holds\n"
      "DIR, or TEXT (a folder as Windows names it). preset prints a preset as template text. options runs the\n"
      "option dialog of a column or row type: the text preselects it, each --change sets a control (item,\n"
      "period, set, first, second, op, category, ending, rows, kind, account, end, add, remove=K) and OK\n"
      "prints the state and the text returned. Exit status: 0 done, 1 refused or failed, 2 usage.\n",
      stderr);
}

// RunWizard catches only this type, printing its message and the usage text and returning 2. Any
// other exception thrown by a subcommand passes out of RunWizard.
class UsageError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// --name VALUE pairs and plain arguments.
struct Arguments {
  // Arguments that do not start with "--", kept in command-line order.
  std::vector<std::string> plain;
  // Option and value pairs in command-line order. The same option may appear more than once, as
  // `--change` does.
  std::vector<std::pair<std::string, std::string>> options;
  std::vector<std::string> flags;
  // Returns the last value given for `name`. For example, "--out a.xlsx --out b.xlsx" gives
  // "b.xlsx".
  std::optional<std::string> Option(const std::string& name) const {
    std::optional<std::string> found;
    for (const auto& [key, value] : options)
      if (key == name) found = value;
    return found;
  }
  bool Flag(const std::string& name) const { return std::find(flags.begin(), flags.end(), name) != flags.end(); }
};

// `from` is the index of the first argument after the subcommand. A value that follows an option
// is consumed even if it starts with "--". A single-dash word counts as a plain argument, and an
// unknown "--" word throws UsageError.
Arguments Parse(const std::vector<std::string>& args, size_t from, std::initializer_list<const char*> with_value,
                std::initializer_list<const char*> flags) {
  Arguments parsed;
  for (size_t i = from; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.rfind("--", 0) != 0) {
      parsed.plain.push_back(a);
      continue;
    }
    if (std::find(flags.begin(), flags.end(), a) != flags.end()) {
      parsed.flags.push_back(a);
    } else if (std::find(with_value.begin(), with_value.end(), a) != with_value.end()) {
      if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
      parsed.options.emplace_back(a, args[++i]);
    } else {
      throw UsageError("unknown option " + a);
    }
  }
  return parsed;
}

// Reports each planned column and row for the `--json` output. A column's letter is ColumnLetter(i
// + kFirstReportColumn), or an empty string when that gives no letter.
json BuildReport(const wizard::Plan& plan) {
  json columns = json::array(), rows = json::array();
  for (size_t i = 0; i < plan.columns.size(); ++i) {
    const wizard::ColumnDefinition& c = plan.columns[i];
    columns.push_back(
        {{"column", c.position},
         {"type", c.type},
         {"value", c.value},
         {"letter", wizard::ColumnLetter(static_cast<int>(i) + wizard::kFirstReportColumn).value_or("")}});
  }
  for (const wizard::RowDefinition& r : plan.rows)
    rows.push_back({{"row", r.position}, {"type", r.type}, {"details", r.details}, {"row_end", r.row_end}});
  return {{"columns", columns}, {"rows", rows}, {"notes", plan.notes}};
}

// Notes and problems go to standard error, which keeps standard output for the JSON or the
// template text.
void PrintLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) std::fprintf(stderr, "%s\n", line.c_str());
}

int RunBuild(const std::vector<std::string>& args) {
  const Arguments a = Parse(args, 1, {"--preset", "--company", "--out", "--sheet-name", "--folder-text"}, {"--json"});
  const auto preset_name = a.Option("--preset");
  const auto company = a.Option("--company");
  const auto out = a.Option("--out");
  const bool as_json = a.Flag("--json");
  if (a.plain.size() > 1) throw UsageError("one template at a time");
  // Exactly one source is allowed. The check is true both when there is no template and no preset,
  // and when both are given.
  if (a.plain.empty() == !preset_name) throw UsageError("a TEMPLATE.tly or --preset NAME");
  if (!company) throw UsageError("--company DIR is needed");
  if (!out && !as_json) throw UsageError("--out FILE.xlsx or --json");
  wizard::Definitions definitions;
  if (preset_name) {
    const auto preset = wizard::PresetNamed(*preset_name);
    if (!preset) throw UsageError("unknown preset " + *preset_name);
    definitions = {wizard::PresetColumns(*preset), wizard::ProfitLossRows()};
  }
  const std::string sheet_name = a.Option("--sheet-name").value_or("Sheet1");
  // The workbook is added before the template is read. A bad sheet name therefore ends as a usage
  // error with status 2, before any template or data set is touched.
  host::MemoryWorkbook book;
  std::unique_ptr<host::AddedWorkbook> target;
  try {
    target = book.AddWorkbook(sheet_name);
  } catch (const host::HostError& e) {
    throw UsageError(std::string("--sheet-name: ") + e.what());
  }

  if (!preset_name) {
    try {
      definitions = wizard::ReadTemplate(a.plain.front());
    } catch (const wizard::TemplateError& e) {
      PrintLines({e.what()});
      return 1;
    }
  }
  // An empty result means the folder is usable. Anything else is printed and the command exits
  // with 1.
  if (const std::string problem = wizard::CheckDataFolder(*company); !problem.empty()) {
    PrintLines({problem});
    return 1;
  }
  pastel::Session session(kRecordManager);
  wizard::Plan plan;
  try {
    // The plan uses the normalised company path. `--folder-text`, which defaults to empty, is the
    // other text that the usage text says can go into C1.
    plan = wizard::MakePlan(session, definitions.columns, definitions.rows, platform::NormaliseCompanyPath(*company),
                            a.Option("--folder-text").value_or(""));
  } catch (const wizard::PlanRefused& refused) {
    PrintLines(refused.problems());
    return 1;
  }
  // The plan's notes are copied so that the executor's notes can be appended. The combined list is
  // put back into `plan` before the JSON report is built.
  std::vector<std::string> notes = plan.notes;
  try {
    for (std::string& note : wizard::ExecutePlan(plan, book, *target, {})) notes.push_back(std::move(note));
  } catch (const std::exception& e) {
    PrintLines({std::string("Error creating Spreadsheet: ") + e.what()});
    return 1;
  }
  if (out) {
    // SaveWorkbookXlsx gives back an error message only when saving fails.
    if (const auto error = host::SaveWorkbookXlsx(book, *out)) {
      PrintLines({"Error saving " + *out + ": " + *error});
      return 1;
    }
  }
  if (as_json) {
    json sheet = host::SaveSheetJson(book);
    plan.notes = notes;
    sheet["build"] = BuildReport(plan);
    std::cout << sheet.dump(1) << "\n";
  }
  // Notes are printed to standard error even with `--json`, so standard output holds only the one
  // JSON document.
  PrintLines(notes);
  return 0;
}

int RunPreset(const std::vector<std::string>& args) {
  // args[0] is "preset", so exactly one name must follow it.
  if (args.size() != 2) throw UsageError("one preset name");
  const auto preset = wizard::PresetNamed(args[1]);
  if (!preset) throw UsageError("unknown preset " + args[1]);
  std::cout << wizard::TemplateText(wizard::PresetColumns(*preset), wizard::ProfitLossRows());
  return 0;
}

// A whole number for --change or --count; UsageError otherwise.
int Number(const std::string& key, const std::string& text) {
  // Both `--count` and each numeric `--change` go through this parse, so a bad number is a usage
  // error with status 2.
  const auto number = wizard::WholeNumber(text);
  if (!number) throw UsageError(key + " is a whole number: " + text);
  return *number;
}

// Turns any refused change into a usage error that carries `reason`.
void Require(bool done, const std::string& reason) {
  if (!done) throw UsageError(reason);
}

// The index of `value` in a list, by its value or its text (any case).
template <typename List, typename Text, typename Value>
std::optional<size_t> IndexOf(const List& list, const std::string& value, Text text, Value value_of) {
  // Both sides are compared in upper case, so the match ignores ASCII case. The first entry whose
  // value or text matches wins.
  const std::string wanted = platform::UpperAscii(value);
  for (size_t i = 0; i < list.size(); ++i)
    if (platform::UpperAscii(value_of(list[i])) == wanted || platform::UpperAscii(text(list[i])) == wanted) return i;
  return std::nullopt;
}

// Period choices are the strings "1" to kPeriodCount, as the dialog lists them.
json PeriodList() {
  json periods = json::array();
  for (int p = 1; p <= wizard::kPeriodCount; ++p) periods.push_back(std::to_string(p));
  return periods;
}

// The message is built once and shared by every refusal: an unknown key, a value not in the list,
// or a setter that returns false for the current page.
void ChangeColumn(wizard::ColumnOptions& o, const std::string& key, const std::string& value) {
  const std::string reason = "page " + std::string(o.PageText()) + " takes no " + key + "=" + value;
  if (key == "item") {
    const auto index = IndexOf(
        wizard::InformationItems(), value, [](const wizard::ListItem& i) { return std::string(i.text); },
        [](const wizard::ListItem& i) { return std::string(i.value); });
    // The value must be found in the list, and the page must accept that index.
    Require(index && o.SetItem(*index), reason);
  } else if (key == "period") {
    Require(o.SetPeriod(Number(key, value)), reason);
  } else if (key == "set") {
    const auto index = IndexOf(
        wizard::BudgetSets(), value, [](std::string_view s) { return std::string(s); },
        [](std::string_view s) { return std::string(s); });
    Require(index && o.SetSet(*index), reason);
  } else if (key == "first") {
    Require(o.SetFirst(Number(key, value)), reason);
  } else if (key == "second") {
    Require(o.SetSecond(Number(key, value)), reason);
  } else {
    throw UsageError(reason);
  }
}

// Fills `lists` with the choices that the current page offers, and returns the page's current
// values. The default case covers the remaining pages, which show first and second with their
// limits.
json ColumnState(const wizard::ColumnOptions& o, json& lists) {
  switch (o.page()) {
    case wizard::ColumnPage::kInformation: {
      json items = json::array();
      for (const auto& item : wizard::InformationItems()) items.push_back({{"text", item.text}, {"value", item.value}});
      lists["items"] = items;
      return {{"item", wizard::InformationItems()[o.item()].value}};
    }
    case wizard::ColumnPage::kPeriod: lists["periods"] = PeriodList(); return {{"period", o.period()}};
    case wizard::ColumnPage::kBudget:
      lists["periods"] = PeriodList();
      lists["sets"] = wizard::BudgetSets();
      return {{"period", o.period()}, {"set", wizard::BudgetSets()[o.set()]}};
    default: return {{"first", o.first()}, {"second", o.second()}, {"minimum", o.minimum()}, {"maximum", o.maximum()}};
  }
}

// A `--change` with no "=" reaches here with an empty value, and then the message omits the "=".
// For example, "--change add" gives "page … takes no add".
void ChangeRow(wizard::RowOptions& o, const std::string& key, const std::string& value) {
  const std::string reason =
      "page " + std::string(o.PageText()) + " takes no " + key + (value.empty() ? "" : "=" + value);
  const wizard::RowPage page = o.page();
  // Kind, account, add and remove apply only on the accounts page. `end` also needs the end
  // control to be enabled. Otherwise the change falls through to the final refusal.
  if (key == "kind" && page == wizard::RowPage::kAccounts) {
    const std::string kind = platform::UpperAscii(value);
    Require(kind == "RANGE" || kind == "INDIVIDUAL", reason);
    o.SetKind(kind == "RANGE" ? wizard::AccountKind::kRange : wizard::AccountKind::kIndividual);
  } else if (key == "account" && page == wizard::RowPage::kAccounts) {
    o.SetAccount(value);
  } else if (key == "end" && page == wizard::RowPage::kAccounts && o.end_enabled()) {
    o.SetEnd(value);
  } else if (key == "add" && page == wizard::RowPage::kAccounts) {
    o.Add();
  } else if (key == "remove" && page == wizard::RowPage::kAccounts) {
    const int entry = Number(key, value);
    // K is 1-based: remove=1 removes entry index 0. A K of 0 or less is refused before Remove is
    // called.
    Require(entry >= 1 && o.Remove(static_cast<size_t>(entry - 1)), reason);
  } else if (key == "category") {
    const auto index = IndexOf(
        o.categories(), value, [](const wizard::CategoryItem& c) { return c.text; },
        [](const wizard::CategoryItem& c) { return c.value; });
    Require(index && o.SetCategory(*index), reason);
  } else if (key == "ending") {
    Require(o.SetEnding(Number(key, value)), reason);
  } else if (key == "rows") {
    Require(o.SetRows(Number(key, value)), reason);
  } else if (key == "first") {
    Require(o.SetFirst(Number(key, value)), reason);
  } else if (key == "second") {
    Require(o.SetSecond(Number(key, value)), reason);
  } else if (key == "op") {
    const auto index = IndexOf(
        wizard::CalculationOperators(), value, [](std::string_view s) { return std::string(s); },
        [](std::string_view s) { return std::string(s); });
    Require(index && o.SetOperator(*index), reason);
  } else {
    throw UsageError(reason);
  }
}

json RowState(const wizard::RowOptions& o, json& lists) {
  // Lists the page's categories and returns the current category's value, or null when the
  // category index is outside the list.
  auto categories = [&] {
    json list = json::array();
    for (const auto& c : o.categories()) list.push_back({{"text", c.text}, {"value", c.value}});
    lists["categories"] = list;
    return o.category() < o.categories().size() ? json(o.categories()[o.category()].value) : json(nullptr);
  };
  switch (o.page()) {
    case wizard::RowPage::kAccounts:
      return {{"kind", o.kind() == wizard::AccountKind::kRange ? "Range" : "Individual"},
              {"account", o.account()},
              {"end", o.end()},
              {"end_enabled", o.end_enabled()},
              {"code_length", o.code_length()},
              {"entries", o.entries()}};
    case wizard::RowPage::kCategory: return {{"category", categories()}};
    case wizard::RowPage::kSums: return {{"first", o.first()}, {"second", o.second()}, {"maximum", o.maximum()}};
    case wizard::RowPage::kCalculation:
      lists["operators"] = wizard::CalculationOperators();
      return {{"first", o.first()},
              {"op", wizard::CalculationOperators()[o.op()]},
              {"second", o.second()},
              {"maximum", o.maximum()}};
    case wizard::RowPage::kSkip: return {{"rows", o.rows()}};
    case wizard::RowPage::kBalance: {
      json category = categories();
      lists["periods"] = PeriodList();
      return {{"category", category}, {"ending", o.ending()}, {"this_year", o.this_year()}};
    }
    // Returns an empty object for kNone. RunOptions has already refused that page, so it is not
    // reached from there.
    case wizard::RowPage::kNone: break;
  }
  return json::object();
}

int RunOptions(const std::vector<std::string>& args) {
  const Arguments a = Parse(args, 1, {"--value", "--count", "--company", "--change"}, {"--json"});
  if (a.plain.size() != 2 || (a.plain[0] != "column" && a.plain[0] != "row"))
    throw UsageError("options column|row TYPE");
  const bool column = a.plain[0] == "column";
  const int type = Number("TYPE", a.plain[1]);
  const std::string value = a.Option("--value").value_or("");
  // The count defaults to 1 when `--count` is not given.
  const int count = a.Option("--count") ? Number("--count", *a.Option("--count")) : 1;
  std::vector<std::pair<std::string, std::string>> changes;
  // Changes are applied in command-line order and split at the first "=". For example, "remove=2"
  // gives ("remove", "2"), and "account=A=B" gives ("account", "A=B").
  for (const auto& [key, change] : a.options) {
    if (key != "--change") continue;
    const size_t eq = change.find('=');
    changes.emplace_back(change.substr(0, eq), eq == std::string::npos ? "" : change.substr(eq + 1));
  }
  json lists = json::object(), state;
  std::string page, returned;
  if (column) {
    // The type is checked against the type count before the dialog is built. A type with no
    // options page is refused next.
    Require(type >= 1 && type <= wizard::kColumnTypeCount, "column type " + a.plain[1] + " is not 1 to 18");
    wizard::ColumnOptions options(type, value, count);
    Require(options.page() != wizard::ColumnPage::kNone, "column type " + a.plain[1] + " has no options");
    for (const auto& [key, change] : changes) ChangeColumn(options, key, change);
    page = options.PageText();
    state = ColumnState(options, lists);
    returned = options.Ok();
  } else {
    Require(type >= 1 && type <= wizard::kRowTypeCount, "row type " + a.plain[1] + " is not 1 to 7");
    wizard::RowOptions options(type, value, count);
    Require(options.page() != wizard::RowPage::kNone, "row type " + a.plain[1] + " has no options");
    // The row dialog is opened on a data set only when `--company` is given. If opening fails, its
    // message is printed and the command exits with 1.
    if (const auto company = a.Option("--company")) {
      pastel::Session session(kRecordManager);
      if (!options.Open(session, *company)) {
        PrintLines({options.message()});
        return 1;
      }
    }
    for (const auto& [key, change] : changes) ChangeRow(options, key, change);
    page = options.PageText();
    state = RowState(options, lists);
    returned = options.Ok();
  }
  // Without `--json`, only the page name and the returned text are printed, on two lines.
  if (a.Flag("--json")) {
    const json report = {{"dialog", column ? "column" : "row"},
                         {"type", type},
                         {"page", page},
                         {"state", state},
                         {"lists", lists},
                         {"returns", returned}};
    std::cout << report.dump() << "\n";
  } else {
    std::cout << page << "\n" << returned << "\n";
  }
  return 0;
}

}  // namespace

// Returns the subcommand's status, or 2 for usage problems. Any exception other than UsageError
// passes out to the caller.
int RunWizard(const std::vector<std::string>& args) {
  if (args.empty() || args[0] == "--help") {
    PrintWizardUsage();
    return 2;
  }
  try {
    if (args[0] == "build") return RunBuild(args);
    if (args[0] == "preset") return RunPreset(args);
    if (args[0] == "options") return RunOptions(args);
    throw UsageError("unknown wizard command " + args[0]);
  } catch (const UsageError& e) {
    std::fprintf(stderr, "tallyx: %s\n", e.what());
    PrintWizardUsage();
    return 2;
  }
}

}  // namespace tallyx::cli
