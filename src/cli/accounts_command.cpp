// `tallyx accounts`: the account finder and retrieve accounts over a data set without Excel. `find` prints a
// finder list as the grid would copy it, `filters` the filter page that a list's window would show, and
// `list` runs GO into an in-memory workbook (optionally loaded from a sheet JSON) and prints the cells written
// as a sheet JSON.
#include "cli/accounts_command.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "cli/accounts_missing.h"
#include "cli/commands.h"
#include "cli/record_manager.h"
#include "host/memory_workbook.h"
#include "host/sheet_json.h"
#include "lists/account_finder.h"
#include "lists/retrieve_accounts.h"
#include "pastel/data_set.h"
#include "pastel/openers.h"
#include "platform/path.h"
#include "platform/settings.h"
#include "platform/text.h"

namespace tallyx::cli {
namespace {

using lists::ChoiceId;
using lists::CodeFieldId;
using lists::FilterPage;
using nlohmann::json;

// The lists by the names the command line takes, in the window's order.
const char* const kListNames[lists::kMasterListCount] = {"customers",
                                                         "suppliers",
                                                         "gl",
                                                         "items",
                                                         "stores",
                                                         "currencies",
                                                         "financial-categories",
                                                         "report-categories",
                                                         "customer-categories",
                                                         "sales-codes",
                                                         "cost-codes",
                                                         "gaap-codes",
                                                         "item-categories"};

// Maps option names, without the leading "--", to field ids. It is built once, and as a std::map
// it iterates alphabetically, not in window order.
const std::map<std::string, CodeFieldId>& FieldNames() {
  static const std::map<std::string, CodeFieldId> names = {
      {"main-start", CodeFieldId::kMainStart},         {"main-end", CodeFieldId::kMainEnd},
      {"sub-start", CodeFieldId::kSubStart},           {"sub-end", CodeFieldId::kSubEnd},
      {"account-start", CodeFieldId::kAccountStart},   {"account-end", CodeFieldId::kAccountEnd},
      {"supplier-start", CodeFieldId::kSupplierStart}, {"supplier-end", CodeFieldId::kSupplierEnd},
      {"item-start", CodeFieldId::kItemStart},         {"item-end", CodeFieldId::kItemEnd},
  };
  return names;
}

// The fields and drop-downs of each filter page, in the window's order.
std::vector<std::pair<std::string, CodeFieldId>> PageFields(FilterPage page) {
  std::vector<std::pair<std::string, CodeFieldId>> out;
  for (const auto& [name, id] : FieldNames()) {
    // The general ledger page takes every id up to kSubEnd, so it depends on the main and sub
    // fields coming first in CodeFieldId.
    const bool on_page =
        (page == FilterPage::kGeneralLedger && id <= CodeFieldId::kSubEnd) ||
        (page == FilterPage::kCustomer && (id == CodeFieldId::kAccountStart || id == CodeFieldId::kAccountEnd)) ||
        (page == FilterPage::kSupplier && (id == CodeFieldId::kSupplierStart || id == CodeFieldId::kSupplierEnd)) ||
        (page == FilterPage::kInventory && (id == CodeFieldId::kItemStart || id == CodeFieldId::kItemEnd));
    if (on_page) out.emplace_back(name, id);
  }
  // Sorting by id turns FieldNames' alphabetical order back into the order of CodeFieldId.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  return out;
}

// Only these pages have category drop-downs. nullopt makes filters print none and makes list
// refuse --category-start and --category-end.
std::optional<std::pair<ChoiceId, ChoiceId>> PageChoices(FilterPage page) {
  switch (page) {
    case FilterPage::kGeneralLedger: return std::pair(ChoiceId::kFinancialStart, ChoiceId::kFinancialEnd);
    case FilterPage::kCustomer: return std::pair(ChoiceId::kCustomerCategoryStart, ChoiceId::kCustomerCategoryEnd);
    case FilterPage::kInventory: return std::pair(ChoiceId::kItemCategoryStart, ChoiceId::kItemCategoryEnd);
    default: return std::nullopt;
  }
}

// Matches case-sensitively. The index is also the position that OpenWindow looks up in
// lists::MasterLists().
std::optional<size_t> ListNamed(const std::string& name) {
  for (size_t i = 0; i < lists::kMasterListCount; ++i) {
    if (name == kListNames[i]) return i;
  }
  return std::nullopt;
}

void PrintAccountsUsage() {
  std::fputs("Usage: tallyx accounts SUBCOMMAND ...\n", stderr);
  // Prints one line for each entry in AccountsSubcommands, in table order.
  for (const AccountsSubcommand& s : AccountsSubcommands()) std::fprintf(stderr, "  tallyx accounts %s\n", s.usage);
  std::fputs(
      "KIND is customers, suppliers, items or gl. LIST is one of customers, suppliers, gl, items, stores,\n"
      "currencies, financial-categories, report-categories, customer-categories, sales-codes, cost-codes,\n"
      "gaap-codes, item-categories. FIELD is main-start, main-end, sub-start, sub-end, account-start,\n"
      "account-end, supplier-start, supplier-end, item-start or item-end; --category-start and --category-end\n"
      "choose the drop-down entry that begins with PREFIX (\"045\", \"C1\"). list prints the cells it wrote\n"
      "as a sheet JSON.\n",
      stderr);
}

// Messages go to standard error; the finder is not shown from the command line.
class ConsoleUi final : public lists::RetrieveUi {
 public:
  // Counts the messages shown. filters and list exit with 1 when this is non-zero, even after
  // finishing their work.
  int shown = 0;
  // Carriage returns become newlines so multi-line messages print properly on a terminal. Every
  // message is answered OK.
  dialogs::MessageResult ShowMessage(const dialogs::MessageRequest& request) noexcept override {
    std::string text = request.text;
    for (char& c : text) {
      if (c == '\r') c = '\n';
    }
    std::fprintf(stderr, "%s\n", text.c_str());
    ++shown;
    return dialogs::MessageResult::kOk;
  }
  // An empty string means nothing was picked from the finder.
  std::string RunFinder(lists::FinderKind) override { return {}; }
};

// Returns 1 so callers can write `return Fail(...)`.
int Fail(const std::string& text) {
  std::fprintf(stderr, "tallyx accounts: %s\n", text.c_str());
  return 1;
}

// The window opened on COMPANY with list `position`, as its first paint leaves it.
std::unique_ptr<lists::RetrieveAccounts> OpenWindow(pastel::Session& session, host::SpreadsheetHost& sheet,
                                                    platform::SettingsStore& settings, ConsoleUi& ui,
                                                    const std::string& company, size_t position) {
  // The window reads the company and the starting list from the settings, so both are written
  // before it is constructed.
  settings.WriteText(platform::kSettingImportData, company);
  settings.WriteDword(platform::kSettingImportMaster, static_cast<uint32_t>(lists::MasterLists()[position].value));
  auto window = std::make_unique<lists::RetrieveAccounts>(session, sheet, settings, ui);
  window->Open();
  return window;
}

}  // namespace

// Dispatch and usage both come from this table, so a new subcommand added here is both runnable
// and listed.
const std::vector<AccountsSubcommand>& AccountsSubcommands() {
  static const std::vector<AccountsSubcommand> subcommands = {
      {"find", "find KIND COMPANY [--search TEXT] [--layouts DIR]", RunAccountsFind},
      {"filters", "filters LIST COMPANY", RunAccountsFilters},
      {"list",
       "list LIST COMPANY [--sheet FILE.json] [--at CELL] [--FIELD VALUE]... [--category-start PREFIX]"
       " [--category-end PREFIX]",
       RunAccountsList},
      {"missing", "missing COMPANY (--sheet FILE.json --select RANGE[,RANGE]... | --report REPORT.json) [--type TYPE]",
       RunAccountsMissing},
  };
  return subcommands;
}

// No arguments prints usage and exits 2, --help exits 0, and an unknown subcommand exits 2. The
// subcommand gets the arguments after its name.
int RunAccounts(const std::vector<std::string>& args) {
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    PrintAccountsUsage();
    return args.empty() ? 2 : 0;
  }
  for (const AccountsSubcommand& s : AccountsSubcommands()) {
    if (args[0] == s.name) return s.run(std::vector<std::string>(args.begin() + 1, args.end()));
  }
  PrintAccountsUsage();
  return 2;
}

int RunAccountsFind(const std::vector<std::string>& args) {
  // After KIND and COMPANY come option/value pairs only, so the count must be even.
  if (args.size() < 2 || args.size() % 2 != 0) {
    PrintAccountsUsage();
    return 2;
  }
  const auto kind = lists::FinderKindNamed(args[0]);
  if (!kind) return Fail("no finder list " + args[0] + " (customers, suppliers, items or gl)");
  std::string search, layout_dir;
  for (size_t i = 2; i < args.size(); i += 2) {
    if (args[i] == "--search") {
      search = args[i + 1];
    } else if (args[i] == "--layouts") {
      layout_dir = args[i + 1];
    } else {
      PrintAccountsUsage();
      return 2;
    }
  }
  pastel::Session session(kRecordManager);
  const std::string company = platform::NormaliseCompanyPath(args[1]);
  // An unreadable version means the folder is not a data set, and the command stops before opening
  // any file.
  session.version = pastel::DetectVersion(kRecordManager, company, &session.directories).version;
  if (session.version == pastel::kVersionUnreadable) return Fail(lists::kInvalidPathMessage);
  session.company_path = company;
  pastel::FileGuard guard(session);
  const std::vector<pastel::FileId> files = lists::FinderFiles(*kind);
  // The customers finder needs its first two files and every other finder only its first. A later
  // file that fails to open is tolerated.
  const size_t needed = *kind == lists::FinderKind::kCustomers ? 2 : 1;
  for (size_t i = 0; i < files.size(); ++i) {
    if (!guard.Open(files[i]) && i < needed) return Fail(lists::OpenErrorMessage(company, session.last_open_status));
  }
  // An empty --layouts passes null to the finder instead of an empty layout set.
  const lists::FinderLayouts layouts(layout_dir);
  lists::AccountFinder finder(session, *kind, layout_dir.empty() ? nullptr : &layouts, nullptr);
  if (!finder.Show()) return Fail("the list could not be loaded");
  finder.SetSearchText(search);
  finder.Find();
  std::string text = finder.grid().CopyText();
  std::string out;
  // Carriage returns are removed from the grid's copy text so lines end in bare newlines.
  for (char c : text) {
    if (c != '\r') out += c;
  }
  std::fputs(out.c_str(), stdout);
  return 0;
}

int RunAccountsFilters(const std::vector<std::string>& args) {
  // Takes exactly LIST COMPANY with no options.
  if (args.size() != 2) {
    PrintAccountsUsage();
    return 2;
  }
  const auto position = ListNamed(args[0]);
  if (!position) return Fail("no list " + args[0]);
  pastel::Session session(kRecordManager);
  host::MemoryWorkbook book;
  platform::MemorySettings settings;
  ConsoleUi ui;
  auto window = OpenWindow(session, book, settings, ui, args[1], *position);
  std::printf("%s\n", window->master().caption);
  // Prints each field of the page with its current text, its maximum length and whether it is
  // uppercased.
  for (const auto& [name, id] : PageFields(window->page())) {
    const lists::CodeField& field = window->field(id);
    std::printf("%s: %s (at most %zu%s)\n", name.c_str(), field.text.c_str(), field.max_length,
                field.upper_case ? ", upper case" : "");
  }
  if (const auto choices = PageChoices(window->page())) {
    const char* names[] = {"category-start", "category-end"};
    const ChoiceId ids[] = {choices->first, choices->second};
    for (int k = 0; k < 2; ++k) {
      const lists::ChoiceList& list = window->choice(ids[k]);
      std::printf("%s:%s\n", names[k], list.entries.empty() ? " (empty: no category filter)" : "");
      for (size_t i = 0; i < list.entries.size(); ++i) {
        std::printf("  %s%s\n", list.entries[i].text.c_str(), list.chosen == i ? "  (chosen)" : "");
      }
    }
  }
  window->Close();
  // A message from the window, such as a failure to open, turns the exit code into 1 after the
  // page is printed.
  return ui.shown == 0 ? 0 : 1;
}

int RunAccountsList(const std::vector<std::string>& args) {
  if (args.size() < 2 || args.size() % 2 != 0) {
    PrintAccountsUsage();
    return 2;
  }
  const auto position = ListNamed(args[0]);
  if (!position) return Fail("no list " + args[0]);
  host::MemoryWorkbook book;
  std::optional<host::Cell> at;
  std::vector<std::pair<CodeFieldId, std::string>> fields;
  std::string category_start, category_end;
  try {
    // Options are applied in the order given. A JSON parse error or a failure while loading is
    // caught below and reported through Fail.
    for (size_t i = 2; i < args.size(); i += 2) {
      const std::string& option = args[i];
      const std::string& value = args[i + 1];
      if (option == "--sheet") {
        std::ifstream in(value);
        if (!in) return Fail("cannot read " + value);
        host::LoadSheetJson(json::parse(in), book);
      } else if (option == "--at") {
        at = host::ParseCellAddress(value);
        if (!at) return Fail("not a cell: " + value);
      } else if (option == "--category-start") {
        category_start = value;
      } else if (option == "--category-end") {
        category_end = value;
      } else if (option.rfind("--", 0) == 0 && FieldNames().count(option.substr(2))) {
        fields.emplace_back(FieldNames().at(option.substr(2)), value);
      } else {
        PrintAccountsUsage();
        return 2;
      }
    }
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  if (at) book.SelectCell(*at);
  // The starting cell is taken before GO writes, so the output below reads back the rows written
  // from that point.
  const host::Cell start = *book.ActiveCell();

  pastel::Session session(kRecordManager);
  platform::MemorySettings settings;
  ConsoleUi ui;
  auto window = OpenWindow(session, book, settings, ui, args[1], *position);
  for (const auto& [id, value] : fields) window->SetField(id, value);
  if (const auto choices = PageChoices(window->page())) {
    const std::pair<ChoiceId, const std::string*> wanted[] = {{choices->first, &category_start},
                                                              {choices->second, &category_end}};
    for (const auto& [id, prefix] : wanted) {
      if (prefix->empty()) continue;
      const lists::ChoiceList& list = window->choice(id);
      size_t i = 0;
      while (i < list.entries.size() && list.entries[i].text.rfind(*prefix, 0) != 0) ++i;
      if (i == list.entries.size()) return Fail("no category entry begins with " + *prefix);
      window->Choose(id, i);
    }
  } else if (!category_start.empty() || !category_end.empty()) {
    return Fail(std::string(window->master().caption) + " has no categories to choose");
  }
  // When GO fails, its messages have already gone to standard error and no JSON is printed.
  if (!window->Go()) return 1;

  json cells = json::object();
  // Reads back two columns from the starting cell for each row that GO wrote.
  for (int row = start.row; row < start.row + window->rows_written(); ++row) {
    for (int column : {start.column, start.column + 1}) {
      const host::Cell cell{row, column};
      const platform::Variant value = book.Value(cell);
      const std::string key = host::CellAddress(cell);
      std::string plain;
      // '$' is removed from the address so the keys are plain references such as "A1".
      for (char c : key) {
        if (c != '$') plain += c;
      }
      // Text stays a string, any other non-empty value is written as a number, and empty cells are
      // left out.
      if (value.type() == platform::VariantType::kText) {
        cells[plain] = value.text();
      } else if (!value.IsEmpty()) {
        cells[plain] = platform::AsDouble(value);
      }
    }
  }
  // Wraps the cells as a one-sheet JSON under the name Sheet1, indented by one space.
  std::cout << json{{"sheets", {{"Sheet1", cells}}}}.dump(1) << '\n';
  return ui.shown == 0 ? 0 : 1;
}

}  // namespace tallyx::cli
