/*
 * Tests MissingAccounts, which lists the accounts or codes of a company that the worksheet
 * selection does not name. Codes are read from cell texts, numbers, intervals written a..b, comma
 * or blank lists, and the code arguments of formulas. Each test builds a fixture company from JSON
 * tables and points both A1 and the import-data setting at it. It then fills column B of an
 * in-memory workbook, selects it, opens a model and runs StartSearch. Results are read from the
 * grid, where main and sub-accounts fill separate column pairs, and a recording UI catches any
 * message shown.
 */
#include "lists/missing_accounts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "btrieve/engine.h"
#include "host/memory_workbook.h"
#include "support/fixture.h"

namespace tallyx::lists {
namespace {

using host::Cell;
using host::Range;
using nlohmann::json;
using platform::Variant;

// Keeps the text of each message instead of showing it and always answers OK, so tests can check
// which failures were reported.
class RecordingUi final : public dialogs::Ui {
 public:
  dialogs::MessageResult ShowMessage(const dialogs::MessageRequest& request) noexcept override {
    shown.push_back(request.text);
    return dialogs::MessageResult::kOk;
  }
  std::vector<std::string> shown;
};

// The engine, except that the n-th GetNext after `fail_after` is set fails with an I/O error.
int g_next_calls_left = -1;
// Each GetNext counts g_next_calls_left down, and the call that finds it at 0 returns an I/O
// status; -1 turns the failure off. With 1, the first GetNext passes through and the second fails.
int16_t TALLYX_BTRCALL_CONV FailingNext(uint16_t op, void* position, void* data, uint32_t* length, void* key,
                                        uint8_t key_length, int8_t key_number) {
  if (op == btrieve::kOpGetNext && g_next_calls_left >= 0 && g_next_calls_left-- == 0) {
    return btrieve::status::kIoError;
  }
  // Every other call goes to the real engine unchanged.
  return btrieve::EngineBtrCall(op, position, data, length, key, key_length, key_number);
}

// Builds one general-ledger record, with the blocked flag stored as 1 or 0.
json Account(const char* code, int category, const char* description, bool blocked = false) {
  return {{"AccountCode", code}, {"FinCategory", category}, {"Description", description}, {"Blocked", blocked ? 1 : 0}};
}

// Five main accounts (ending in 000) and two sub-accounts over three categories; 3000000 is blocked.
json GLFiles() {
  // Category 120 holds no account, so it shows among the categories but never in the results.
  return {{"accmas.dat",
           {Account("1000000", 5, "Sales"), Account("1000003", 5, "Sales  north "),
            Account("1000007", 5, "Sales south"), Account("2000000", 6, "Debtors"),
            Account("3000000", 6, "Old bank", true), Account("4000000", 9, "Rent"), Account("5000000", 9, "Wages")}},
          {"accfcat.dat",
           {{{"Number", 5}, {"Description", "Income"}},
            {{"Number", 6}, {"Description", "Current assets"}},
            {{"Number", 9}, {"Description", "Expenses"}},
            {{"Number", 120}, {"Description", "Spare"}}}}};
}

// Adds customer, supplier, item and store tables. Customer codes 150 and 0150 differ only by a
// leading zero, and one item code holds a blank.
json CodeFiles() {
  json files = GLFiles();
  files["accmasd.dat"] = {{{"CustomerCode", "ABC"}, {"Name", "Abc Traders"}},
                          {{"CustomerCode", "C1"}, {"Name", "Cee One"}, {"Blocked", 1}},
                          {{"CustomerCode", "150"}, {"Name", "One fifty"}},
                          {{"CustomerCode", "0150"}, {"Name", "Zero one fifty"}}};
  files["accmasc.dat"] = {{{"SupplierCode", "S1"}, {"Name", "Supplier One"}},
                          {{"SupplierCode", "S2"}, {"Name", "Supplier Two"}}};
  files["accPrd.dat"] = {{{"ItemCode", "A100"}, {"Description", "Widget"}},
                         {{"ItemCode", "B200"}, {"Description", "Gadget"}},
                         {{"ItemCode", "BOLT 10MM"}, {"Description", "Bolt"}}};
  files["accstore.dat"] = {{{"StoreCode", "001"}, {"Name", "Main Store"}}, {{"StoreCode", "002"}, {"Name", "Branch"}}};
  return files;
}

class MissingAccountsTest : public ::testing::Test {
 protected:
  // The new fixture replaces any earlier one. The model reads its company path from the
  // import-data setting.
  void Build(int version, json files) {
    fixture_ = std::make_unique<testing::DataSetFixture>(testing::DataSetFixture::Company(version, std::move(files)));
    book_.SetText({1, 1}, fixture_->dir());
    settings_.WriteText(platform::kSettingImportData, fixture_->dir());
  }
  // Puts `cells` (B2, B3, ...: a formula when it starts with "=", else a text, or a number) into column B and
  // selects them.
  void SelectColumnB(const std::vector<json>& cells) {
    for (size_t i = 0; i < cells.size(); ++i) {
      const Cell cell{static_cast<int>(i) + 2, 2};
      if (cells[i].is_number()) {
        book_.SetValue(cell, Variant::Double(cells[i].get<double>()));
      } else if (const std::string text = cells[i].get<std::string>(); text.rfind('=', 0) == 0) {
        book_.SetFormula(cell, text);
      } else {
        // An empty string leaves the cell unset, so it stays empty instead of holding an empty
        // text.
        if (!text.empty()) book_.SetText(cell, text);
      }
    }
    // The selection runs from B2 down to the last cell given, unset cells included.
    book_.Select(Range{{2, 2}, {static_cast<int>(cells.size()) + 1, 2}});
  }
  MissingAccounts& Model() {
    // Each call builds and opens a new model, so settings written since the last call are read
    // again.
    model_ = std::make_unique<MissingAccounts>(session_, book_, settings_, ui_);
    model_->Open();
    return *model_;
  }
  // The grid as "code|details" per column pair, row by row: {main, sub}.
  std::vector<std::pair<std::string, std::string>> Rows() const {
    std::vector<std::pair<std::string, std::string>> rows;
    const dialogs::GridModel& grid = model_->grid();
    for (size_t r = 0; r < grid.RowCount(); ++r) {
      auto pair = [&](size_t code, size_t details) {
        const std::string c = grid.CellText(r, code), d = grid.CellText(r, details);
        // A pair whose two cells are empty reads as an empty string, so rows where one list has
        // run out compare as empty.
        return c.empty() && d.empty() ? std::string() : c + "|" + d;
      };
      rows.emplace_back(pair(MissingAccounts::kMainCode, MissingAccounts::kMainDetails),
                        pair(MissingAccounts::kSubCode, MissingAccounts::kSubDetails));
    }
    return rows;
  }
  std::vector<std::string> MainCodes() const {
    std::vector<std::string> codes;
    for (const auto& [main, sub] : Rows()) {
      // The code is the part before the bar.
      if (!main.empty()) codes.push_back(main.substr(0, main.find('|')));
    }
    return codes;
  }
  std::vector<std::string> SubCodes() const {
    std::vector<std::string> codes;
    for (const auto& [main, sub] : Rows()) {
      if (!sub.empty()) codes.push_back(sub.substr(0, sub.find('|')));
    }
    return codes;
  }

  pastel::Session session_{&btrieve::EngineBtrCall};
  host::MemoryWorkbook book_;
  platform::MemorySettings settings_;
  RecordingUi ui_;
  std::unique_ptr<testing::DataSetFixture> fixture_;
  std::unique_ptr<MissingAccounts> model_;
};

TEST_F(MissingAccountsTest, GeneralLedgerSearchLeavesOutWhatTheSelectionNames) {
  using Codes = std::vector<std::string>;
  // Each case selects only column B and gives the main and sub-accounts expected to remain. For
  // example, 1000000..1000005 covers 1000000 and 1000003, which leaves 1000007 as the only
  // sub-account. A backwards range 1000007..1000000 covers only its two ends, so 1000003 stays.
  struct Case {
    const char* what;
    std::vector<json> cells;
    Codes main, sub;
  } cases[] = {
      {"a formula's account and a plain number",
       {"=GLBalance(A1,\"1000000\",\"MONTH 1\")", 2000000},
       {"3000000", "4000000", "5000000"},
       {"1000003", "1000007"}},
      {"a range cell is an interval", {"1000000..1000005"}, {"2000000", "3000000", "4000000", "5000000"}, {"1000007"}},
      {"a range as a formula's account",
       {"=GLBalance(A1,\"1000002..1000009\")"},
       {"1000000", "2000000", "3000000", "4000000", "5000000"},
       {}},
      {"a quoted comma list",
       {"=GLBalance(A1,\"1000000,2000000\")"},
       {"3000000", "4000000", "5000000"},
       {"1000003", "1000007"}},
      {"a plain comma and blank list counts whole",
       {"4000000, 5000000 1000003"},
       {"1000000", "2000000", "3000000"},
       {"1000007"}},
      {"every account in one range", {"0000000..9999999"}, {}, {}},
      {"a backwards range names its two ends",
       {"1000007..1000000"},
       {"2000000", "3000000", "4000000", "5000000"},
       {"1000003"}},
      {"blank cells and a formula of no function",
       {"", "=1+1", "  "},
       {"1000000", "2000000", "3000000", "4000000", "5000000"},
       {"1000003", "1000007"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The workbook is replaced, so each case starts with an empty sheet and selection.
    book_ = host::MemoryWorkbook();
    Build(20, GLFiles());
    SelectColumnB(c.cells);
    MissingAccounts& model = Model();
    model.StartSearch();
    EXPECT_EQ(MainCodes(), c.main);
    EXPECT_EQ(SubCodes(), c.sub);
    // gtest builds the streamed message only when the check fails, so front() is read only when
    // the list is not empty.
    EXPECT_TRUE(ui_.shown.empty()) << ui_.shown.front();
  }
}

TEST_F(MissingAccountsTest, MainAndSubAccountsFillTheirOwnColumnsFromTheTop) {
  Build(20, GLFiles());
  SelectColumnB({""});  // nothing selected names an account
  MissingAccounts& model = Model();
  model.StartSearch();
  // Each column pair fills from row 0, so the grid has as many rows as the longer list, five here.
  // Details lose their trailing blank but keep the inner double blank of "Sales  north ".
  const std::vector<std::pair<std::string, std::string>> expected = {{"1000000|Sales", "1000003|Sales  north"},
                                                                     {"2000000|Debtors", "1000007|Sales south"},
                                                                     {"3000000|Old bank", ""},
                                                                     {"4000000|Rent", ""},
                                                                     {"5000000|Wages", ""}};
  EXPECT_EQ(Rows(), expected);
  // CopyAllText writes a header row and then each grid row, with tab-separated cells and CR LF
  // endings; an empty sub pair gives two empty fields.
  EXPECT_EQ(model.CopyAllText(),
            "Main Account\tDetails\tSub Accounts\tDetails\r\n1000000\tSales\t1000003\tSales  north\r\n"
            "2000000\tDebtors\t1000007\tSales south\r\n3000000\tOld bank\t\t\r\n4000000\tRent\t\t\r\n"
            "5000000\tWages\t\t\r\n");

  model.grid().Select(model.grid().RowAt(1), true);  // Copy All ignores the selection and keeps it
  const std::string copied = model.CopyAllText();
  EXPECT_EQ(copied.substr(0, 12), "Main Account");
  // Six line endings: the header and five rows.
  EXPECT_EQ(std::count(copied.begin(), copied.end(), '\n'), 6);
  EXPECT_EQ(model.grid().SelectedShownRows().size(), 1u);
}

TEST_F(MissingAccountsTest, CategoryRangeAndBlockedAccounts) {
  Build(20, GLFiles());
  SelectColumnB({"2000000"});
  MissingAccounts& model = Model();
  // Categories read as a three-digit number, "=", then the description. The chosen range starts at
  // the first category and ends at the last, index 3.
  EXPECT_EQ(model.categories(),
            (std::vector<std::string>{"005=Income", "006=Current assets", "009=Expenses", "120=Spare"}));
  EXPECT_EQ(model.category_start(), 0u);
  EXPECT_EQ(model.category_end(), 3u);
  // Index 1 is category 6, which holds 2000000 and 3000000. 2000000 is selected, so only 3000000
  // is missing.
  model.SetCategoryStart(1);
  model.SetCategoryEnd(1);
  model.StartSearch();
  EXPECT_EQ(MainCodes(), (std::vector<std::string>{"3000000"}));
  // With blocked accounts left out, 3000000 drops out too.
  model.SetExcludeBlocked(true);
  model.StartSearch();
  EXPECT_TRUE(MainCodes().empty());
  EXPECT_EQ(Rows().size(), 1u);           // one empty row reads as nothing missing
  EXPECT_EQ(model.category_start(), 1u);  // a search keeps the chosen categories
}

TEST_F(MissingAccountsTest, WholeColumnAndSeveralAreasReadOnlyTheUsedCells) {
  Build(20, GLFiles());
  book_.SetText({2, 2}, "1000000");
  book_.SetText({40, 4}, "2000000..3000000");
  book_.SetText({41, 6}, "4000000");  // not selected
  // Only cells that hold something are read from the whole column B and from D30:D50. F41 lies
  // outside both areas, so 4000000 is still listed.
  book_.SelectAreas({Range{{1, 2}, {1048576, 2}}, Range{{30, 4}, {50, 4}}});
  MissingAccounts& model = Model();
  model.StartSearch();
  EXPECT_EQ(MainCodes(), (std::vector<std::string>{"4000000", "5000000"}));
  EXPECT_EQ(SubCodes(), (std::vector<std::string>{"1000003", "1000007"}));
}

// Version 1 codes have six digits. 100000..100009 covers 100000 but not 100010, and the formula
// names 200000 as a number argument.
TEST_F(MissingAccountsTest, SixDigitAccountsOfTheFirstVersion) {
  json files = {{"accmas.dat",
                 {Account("100000", 5, "Sales"), Account("100010", 5, "Sales two"), Account("200000", 6, "Debtors")}}};
  Build(1, files);
  SelectColumnB({"100000..100009", "=GLBalance(A1,200000)"});
  Model().StartSearch();
  EXPECT_TRUE(MainCodes().empty());
  EXPECT_EQ(SubCodes(), (std::vector<std::string>{"100010"}));
}

TEST_F(MissingAccountsTest, CodeListsOfCustomersSuppliersItemsAndStores) {
  using Codes = std::vector<std::string>;
  // rows is the grid's row count. For customers it is one more than the codes listed, because of
  // the empty row at the end.
  struct Case {
    AccountType type;
    std::vector<json> cells;
    bool exclude_blocked;
    Codes listed;
    size_t rows;
  } cases[] = {
      // Letter case does not matter; customers keep one empty row at the end.
      {AccountType::kCustomers, {"=SLBalance(A1,\"abc\")"}, false, {"0150", "150", "C1"}, 4},
      {AccountType::kCustomers, {"abc", "000100..000200"}, true, {"0150"}, 2},
      {AccountType::kCustomers, {"abc,c1", "150", "0150"}, false, {}, 1},
      {AccountType::kSuppliers, {"s1"}, false, {"S2"}, 1},
      {AccountType::kSuppliers, {"S1", "S2"}, false, {}, 1},
      // A function that reads one code reads a blank inside it; one that reads a list splits at blanks.
      {AccountType::kInventory, {"=ICStock(A1,\"b200\")", " bolt 10mm "}, false, {"A100"}, 1},
      {AccountType::kInventory, {"=ICStock(A1,\"BOLT 10MM\")", "a100, b200"}, false, {}, 1},
      {AccountType::kInventory, {"a100 b200"}, false, {"A100", "B200", "BOLT 10MM"}, 3},
      {AccountType::kCustomers, {"=SLBalance(A1,\"abc c1\")"}, false, {"0150", "150"}, 3},
      {AccountType::kStores, {"001"}, false, {"002"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.type) << " " << c.cells.front());
    book_ = host::MemoryWorkbook();
    Build(20, CodeFiles());
    SelectColumnB(c.cells);
    MissingAccounts& model = Model();
    model.SetAccountType(c.type);
    model.SetExcludeBlocked(c.exclude_blocked);
    model.StartSearch();
    EXPECT_EQ(MainCodes(), c.listed);
    EXPECT_EQ(Rows().size(), c.rows);
    EXPECT_TRUE(SubCodes().empty());
    // The sub-account columns are hidden for these types.
    EXPECT_FALSE(model.grid().column(MissingAccounts::kSubCode).visible);
    EXPECT_TRUE(ui_.shown.empty());
  }
}

TEST_F(MissingAccountsTest, StoresOfTheFirstVersionGiveAnEmptyGridSilently) {
  // A version 1 company with no tables at all gives one empty row for stores and shows no message.
  Build(1, json::object());
  SelectColumnB({"001"});
  MissingAccounts& model = Model();
  model.SetAccountType(AccountType::kStores);
  model.StartSearch();
  EXPECT_EQ(Rows().size(), 1u);
  EXPECT_TRUE(MainCodes().empty());
  EXPECT_TRUE(ui_.shown.empty());
}

TEST_F(MissingAccountsTest, FailuresAreSaidAndNeverLookLikeNothingMissing) {
  Build(20, GLFiles());  // no customer file
  SelectColumnB({"1000000"});
  MissingAccounts& model = Model();

  model.SetAccountType(AccountType::kCustomers);
  // The fixture has no customer table, so opening it fails with file-not-found. The message built
  // by OpenErrorMessage starts with the company path and error number 12.
  model.StartSearch();
  ASSERT_EQ(ui_.shown.size(), 1u);
  EXPECT_EQ(ui_.shown[0], OpenErrorMessage(session_.company_path, btrieve::status::kFileNotFound));
  EXPECT_EQ(ui_.shown[0].rfind("ERROR: Opening Pastel Table " + session_.company_path + "\r\rError No 12 ", 0), 0u);

  model.SetAccountType(AccountType::kGeneralLedger);
  // A selection that is not cells gives the not-a-range message.
  book_.SelectNonCell();
  model.StartSearch();
  EXPECT_EQ(ui_.shown.back(), kNotARangeMessage);

  // A path with no company gives the invalid-path message even though the selection is still not
  // cells, so the path is checked first.
  model.SetCompany(fixture_->dir() + "nothing-here");
  model.StartSearch();
  EXPECT_EQ(ui_.shown.back(), kInvalidPathMessage);

  // A blank company gives the no-company message, again ahead of the other checks.
  model.SetCompany("  ");
  model.StartSearch();
  EXPECT_EQ(ui_.shown.back(), kNoCompanyMessage);

  model.SetAccountType(std::nullopt);  // no type chosen: nothing at all
  const size_t shown = ui_.shown.size();
  model.StartSearch();
  EXPECT_EQ(ui_.shown.size(), shown);
}

TEST_F(MissingAccountsTest, AReadFailureKeepsTheRowsFoundAndSaysSo) {
  Build(20, GLFiles());
  // This model uses a session whose second GetNext fails.
  pastel::Session failing(&FailingNext);
  SelectColumnB({"2000000"});
  MissingAccounts model(failing, book_, settings_, ui_);
  model.Open();
  g_next_calls_left = 1;  // the second GetNext of the walk fails
  model.StartSearch();
  // Reset straight away, so later engine calls pass through.
  g_next_calls_left = -1;
  // The rows found before the failure stay in the grid, and a reading message with error number 2
  // is shown.
  EXPECT_EQ(model.grid().CellText(0, MissingAccounts::kMainCode), "1000000");
  EXPECT_EQ(model.grid().CellText(0, MissingAccounts::kSubCode), "1000003");
  ASSERT_EQ(ui_.shown.size(), 1u);
  EXPECT_EQ(ui_.shown[0].rfind("ERROR: Reading Pastel Table " + failing.company_path + "\r\rError No 2 ", 0), 0u);
}

TEST_F(MissingAccountsTest, SettingsAreReadOnOpeningAndWrittenOnClosing) {
  Build(20, GLFiles());
  // CheckAccount 3 opens the model on items and 2 stands for suppliers, so the setting is an index
  // into the account types.
  settings_.WriteInteger(platform::kSettingCheckAccount, 3);
  settings_.WriteBool(platform::kSettingBlockedAccount, true);
  MissingAccounts& model = Model();
  EXPECT_EQ(model.company(), fixture_->dir());
  EXPECT_EQ(model.account_type(), AccountType::kInventory);
  EXPECT_TRUE(model.exclude_blocked());
  // Categories are disabled while items are chosen.
  EXPECT_FALSE(model.CategoriesEnabled());
  EXPECT_EQ(model.version(), 20);
  // Opening also sets the session's version from the company.
  EXPECT_EQ(session_.version, 20);

  model.SetAccountType(AccountType::kSuppliers);
  model.SetExcludeBlocked(false);
  model.SetCompany("/elsewhere/");
  // Close writes the type, the blocked flag and the company path back to the settings.
  model.Close();
  EXPECT_EQ(settings_.ReadInteger(platform::kSettingCheckAccount, -9), 2);
  EXPECT_FALSE(settings_.ReadBool(platform::kSettingBlockedAccount, true));
  EXPECT_EQ(settings_.ReadText(platform::kSettingImportData, ""), "/elsewhere/");

  settings_.WriteInteger(platform::kSettingCheckAccount, 7);  // unknown: the first type stays
  EXPECT_EQ(Model().account_type(), AccountType::kGeneralLedger);
}

TEST(SelectedCodes, RangesStayIntervals) {
  // General-ledger ranges are kept as intervals of seven digits. 1200000..1200000 lies within
  // 0000000..9999999 and is merged into it, which leaves one range. The six-digit 100000 is kept
  // as a separate code.
  SelectedCodes gl(SelectedCodes::Kind::kGeneralLedger, 7);
  gl.AddText("0000000..9999999, 100000, 1200000..1200000");
  EXPECT_EQ(gl.range_count(), 1u);  // the second range lies inside the first
  EXPECT_EQ(gl.code_count(), 1u);
  EXPECT_TRUE(gl.Contains("0100000"));
  EXPECT_TRUE(gl.Contains("9999999"));
  EXPECT_FALSE(gl.Contains("999999"));  // six digits are no member of a seven-digit range
  // Eight digits are outside a seven-digit range.
  EXPECT_FALSE(gl.Contains("12000000"));

  SelectedCodes codes(SelectedCodes::Kind::kCodes, 6);
  // With six digits, 000010..000020 covers "15" but not "015" or "21". A quoted text is one code
  // matched in any case.
  codes.AddText("a100..a200, 000010..000020, \"two words\"");
  EXPECT_FALSE(codes.Contains("A100..A200"));  // ends that are no numbers: an entry that names nothing
  EXPECT_TRUE(codes.Contains("Two Words"));
  EXPECT_TRUE(codes.Contains("15"));
  EXPECT_FALSE(codes.Contains("015"));
  EXPECT_FALSE(codes.Contains("21"));
}

}  // namespace
}  // namespace tallyx::lists
