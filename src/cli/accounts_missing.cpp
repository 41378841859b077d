// `tallyx accounts missing`: the accounts of a data set that a sheet's selection (or a report description's
// calls) does not name, found as the missing-accounts window finds them, and printed as its Copy All gives them.
//
// A report description (`tallyx report`) becomes a sheet first: each worksheet-function call in it is one formula
// in column A, and the selection is those cells, so its account arguments are read as the window reads a
// report's cells.
#include "cli/accounts_missing.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "cli/record_manager.h"
#include "functions/function_table.h"
#include "host/memory_workbook.h"
#include "host/sheet_json.h"
#include "lists/missing_accounts.h"
#include "platform/number_format.h"
#include "platform/settings.h"

namespace tallyx::cli {
namespace {

using nlohmann::json;

// Serves both --help and every std::invalid_argument caught in RunAccountsMissing, so a bad option
// is always followed by this whole text on stderr.
void PrintMissingUsage() {
  std::fputs(
      "Usage: tallyx accounts missing COMPANY (--sheet FILE.json --select RANGE[,RANGE]... | --report REPORT.json)\n"
      "                               [--type gl|customers|suppliers|items|stores] [--categories FIRST-LAST]\n"
      "                               [--exclude-blocked]\n"
      "Lists the accounts of COMPANY that the selected cells do not name: plain codes, code lists and ranges\n"
      "(1000000..1999999), or worksheet-function calls whose second argument is the account. RANGE is B2:D40, B7\n"
      "or B:B (the used cells of whole columns); several ranges are several areas of one selection on Sheet1.\n"
      "--report takes the calls of a `tallyx report` description as the selection. GL searches (the default) take\n"
      "the financial categories FIRST to LAST (numbers; all by default). Prints the grid, tab-separated with its\n"
      "headings; a message goes to stderr and makes the exit status 1.\n",
      stderr);
}

// Messages go to stderr, as the window would show them.
class ConsoleUi final : public dialogs::Ui {
 public:
  // Every message the model shows is answered OK and counted in `shown`, which Run checks after
  // the search to exit 1 instead of printing the grid. Carriage returns become newlines so a
  // window's multi-line text reads as lines on the console.
  dialogs::MessageResult ShowMessage(const dialogs::MessageRequest& request) noexcept override {
    std::string text = request.text;
    for (char& c : text) {
      if (c == '\r') c = '\n';
    }
    std::fprintf(stderr, "tallyx: %s\n", text.c_str());
    ++shown;
    return dialogs::MessageResult::kOk;
  }
  int shown = 0;
};

json ReadJsonFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::invalid_argument("cannot read " + path);
  try {
    return json::parse(in);
  } catch (const json::exception& e) {
    throw std::invalid_argument(path + " is no JSON: " + e.what());
  }
}

// A formula argument for a JSON argument: texts quoted (quotes doubled), numbers and booleans as written.
std::string FormulaArgument(const json& argument, const std::string& company) {
  // A null argument adds nothing, so ["GLBalance", null, "x"] becomes =GLBalance(,"x") with the
  // first argument left empty.
  if (argument.is_null()) return {};
  if (argument.is_number()) return platform::ShortestNumberText(argument.get<double>());
  if (argument.is_boolean()) return argument.get<bool>() ? "TRUE" : "FALSE";
  // Arrays and objects are dumped as JSON text and then quoted like strings. The exact text
  // {company} is replaced by the COMPANY argument before quoting, and inner quotes are doubled: He
  // said "hi" becomes "He said ""hi""".
  std::string text = argument.is_string() ? argument.get<std::string>() : argument.dump();
  if (text == "{company}") text = company;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// Every worksheet-function call of a report description, anywhere in it, as a formula.
void CollectCalls(const json& node, const std::string& company, std::vector<std::string>& formulas) {
  // A node counts as a call only when it is a non-empty array whose first element names a function
  // in the function table; other arrays are only walked. The parent is pushed before its children
  // are searched, so a call nested in another call's arguments gives its own formula after the
  // outer one.
  if (node.is_array() && !node.empty() && node[0].is_string() && functions::FindFunction(node[0].get<std::string>())) {
    std::string formula = "=" + node[0].get<std::string>() + "(";
    for (size_t i = 1; i < node.size(); ++i) formula += (i > 1 ? "," : "") + FormulaArgument(node[i], company);
    formulas.push_back(formula + ")");
  }
  if (node.is_array() || node.is_object()) {
    for (const auto& child : node) CollectCalls(child, company, formulas);
  }
}

// Maps the --type name to the enum by its position in `names`, so "gl" gives enumerator 0,
// "customers" 1, and so on.
std::optional<lists::AccountType> ParseType(const std::string& name) {
  const char* names[] = {"gl", "customers", "suppliers", "items", "stores"};
  for (int i = 0; i < lists::kAccountTypeCount; ++i) {
    if (name == names[i]) return static_cast<lists::AccountType>(i);
  }
  return std::nullopt;
}

// The position of the category list entry numbered `number`.
size_t CategoryPosition(const std::vector<std::string>& entries, int number) {
  // Entries are read as NUMBER=..., with the part before the first '=' parsed as a whole number;
  // entries without '=' are skipped. The first match wins, and no match throws invalid_argument,
  // which prints the usage and exits 2.
  for (size_t i = 0; i < entries.size(); ++i) {
    const size_t eq = entries[i].find('=');
    if (eq != std::string::npos && platform::ParseWholeNumber(entries[i].substr(0, eq)) == number) return i;
  }
  throw std::invalid_argument("the data set has no financial category " + std::to_string(number));
}

int Run(const std::vector<std::string>& args) {
  // No arguments at all prints the usage with status 2, while an explicit --help prints it with
  // status 0.
  if (args.empty() || args[0] == "--help") {
    PrintMissingUsage();
    return args.empty() ? 2 : 0;
  }
  const std::string company = args[0];
  std::string sheet, selection, report, type_name = "gl", categories;
  bool exclude_blocked = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Returns the option's value and advances i past it, so the loop resumes at the next option;
    // an option given last without its value throws.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
      return args[++i];
    };
    if (a == "--sheet") {
      sheet = value();
    } else if (a == "--select") {
      selection = value();
    } else if (a == "--report") {
      report = value();
    } else if (a == "--type") {
      type_name = value();
    } else if (a == "--categories") {
      categories = value();
    } else if (a == "--exclude-blocked") {
      exclude_blocked = true;
    } else {
      throw std::invalid_argument("unknown option " + a);
    }
  }
  const std::optional<lists::AccountType> type = ParseType(type_name);
  if (!type) throw std::invalid_argument("unknown --type " + type_name);
  // Exactly one source is allowed: giving both --sheet and --report, or neither, throws.
  if (report.empty() == sheet.empty()) throw std::invalid_argument("give either --sheet or --report");
  if (!sheet.empty() && selection.empty()) throw std::invalid_argument("--sheet needs --select");
  if (!categories.empty() && *type != lists::AccountType::kGeneralLedger) {
    throw std::invalid_argument("--categories is for GL searches");
  }

  host::MemoryWorkbook book;
  if (!sheet.empty()) {
    host::LoadSheetJson(ReadJsonFile(sheet), book);
    std::vector<host::Range> areas;
    size_t start = 0;
    // The `<=` makes the piece after the last comma (or the whole text when there is none) parsed
    // too: "B2:D40,B7" gives "B2:D40", then "B7", then stops at start 10. A trailing comma passes
    // an empty address to ParseRangeAddress.
    while (start <= selection.size()) {
      const size_t comma = std::min(selection.find(',', start), selection.size());
      const std::string address = selection.substr(start, comma - start);
      const auto range = host::ParseRangeAddress(address);
      if (!range) throw std::invalid_argument("not a range: " + address);
      areas.push_back(*range);
      start = comma + 1;
    }
    book.SelectAreas(areas);
  } else {
    std::vector<std::string> formulas;
    CollectCalls(ReadJsonFile(report), company, formulas);
    // Formula i goes into column A at row i + 1, so the calls fill A1 down in the order
    // CollectCalls found them.
    for (size_t i = 0; i < formulas.size(); ++i) book.SetFormula({static_cast<int>(i) + 1, 1}, formulas[i]);
    // The selection covers A1 to the last formula; with no calls at all it is still A1 alone,
    // which holds nothing.
    book.Select(host::Range{{1, 1}, {std::max(static_cast<int>(formulas.size()), 1), 1}});
  }

  // The data set, the account type as its integer enumerator and the blocked flag go into
  // in-memory settings before the model is built over them and opened.
  pastel::Session session(kRecordManager);
  platform::MemorySettings settings;
  settings.WriteText(platform::kSettingImportData, company);
  settings.WriteInteger(platform::kSettingCheckAccount, static_cast<int32_t>(*type));
  settings.WriteBool(platform::kSettingBlockedAccount, exclude_blocked);
  ConsoleUi ui;
  lists::MissingAccounts model(session, book, settings, ui);
  model.Open();
  // Category bounds are set only after Open, from model.categories(). "3-7" sets the start to the
  // position of entry 3=... and the end to that of 7=...; a side that is not a number makes
  // std::stoi throw invalid_argument (usage, exit 2), and one too large throws out_of_range (exit
  // 1).
  if (!categories.empty()) {
    const size_t dash = categories.find('-');
    if (dash == std::string::npos) throw std::invalid_argument("--categories is written FIRST-LAST: " + categories);
    model.SetCategoryStart(CategoryPosition(model.categories(), std::stoi(categories.substr(0, dash))));
    model.SetCategoryEnd(CategoryPosition(model.categories(), std::stoi(categories.substr(dash + 1))));
  }
  model.StartSearch();
  // Any message during Open, the category setup or the search means no grid is printed and the
  // status is 1.
  if (ui.shown) return 1;
  std::string text = model.CopyAllText();
  std::fputs(text.c_str(), stdout);
  return 0;
}

}  // namespace

// Bad input (std::invalid_argument) gives the message, the usage and status 2; any other
// std::exception gives the message alone and status 1.
int RunAccountsMissing(const std::vector<std::string>& args) {
  try {
    return Run(args);
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "tallyx accounts missing: %s\n", e.what());
    PrintMissingUsage();
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tallyx accounts missing: %s\n", e.what());
    return 1;
  }
}

}  // namespace tallyx::cli
