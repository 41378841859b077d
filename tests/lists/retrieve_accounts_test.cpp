/*
 * Exercises the retrieve-accounts window against a company data set written to disk by
 * DataSetFixture. The window talks to a FaultyHost, which wraps an in-memory workbook, and to a
 * ScriptedUi, which records each message and answers finder requests. Every test calls UseCompany
 * before OpenWindow, because Open reads the data folder and the list number from settings_. Go
 * writes code and description pairs starting at the active cell, and Written reads them back.
 * host_, settings_, ui_ and session_ last for the whole test, so the looping tests reset the
 * workbook and the messages on each pass.
 */
#include "lists/retrieve_accounts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "host/memory_workbook.h"
#include "platform/path.h"
#include "support/lists_fixture.h"

namespace tallyx::lists {
namespace {

using host::Cell;
using platform::Variant;
using platform::VariantType;
using testing::DataSetFixture;
using testing::GLCode;
using testing::ListsCompany;

// The in-memory workbook, with faults a test can switch on: no active cell, a calculation mode that cannot be
// read, and a write that fails at one row.
class FaultyHost final : public host::SpreadsheetHost {
 public:
  // Every override without a fault forwards here. Tests read and set this book directly, which
  // bypasses the switchable faults.
  host::MemoryWorkbook book;
  bool no_active_cell = false;
  bool calculation_unreadable = false;
  // 0 switches the fault off, because rows count from 1 here (A1 is Cell{1, 1}).
  int failing_row = 0;

  std::optional<Cell> ActiveCell() override { return no_active_cell ? std::nullopt : book.ActiveCell(); }
  std::optional<host::Range> Selection() override { return book.Selection(); }
  std::vector<host::Range> SelectionAreas() override { return book.SelectionAreas(); }
  host::Range UsedRange() override { return book.UsedRange(); }
  std::vector<std::vector<std::string>> Formulas(host::Range range) override { return book.Formulas(range); }
  void SelectCell(Cell cell) override { book.SelectCell(cell); }
  Variant Value(Cell cell) override { return book.Value(cell); }
  void SetValue(Cell cell, const Variant& value) override {
    // The throw comes before the book is touched, so the failing cell stays empty and Written
    // stops just above it.
    if (cell.row == failing_row) throw host::HostError("the sheet is protected");
    book.SetValue(cell, value);
  }
  std::string Formula(Cell cell) override { return book.Formula(cell); }
  void SetFormula(Cell cell, std::string_view formula) override { book.SetFormula(cell, formula); }
  Variant Evaluate(std::string_view expression) override { return book.Evaluate(expression); }
  host::Calculation GetCalculation() override {
    if (calculation_unreadable) throw host::HostError("no calculation mode");
    return book.GetCalculation();
  }
  void SetCalculation(host::Calculation mode) override { book.SetCalculation(mode); }
  // Recalculation, new workbooks and replacing are not observed by these tests, so they do
  // nothing.
  void CalculateFull() override {}
  void NewWorkbook() override {}
  void Replace(std::string_view, std::string_view) override {}
};

class ScriptedUi final : public RetrieveUi {
 public:
  std::vector<std::string> messages;
  // The default answer is an empty code. The finder test shows that an empty answer leaves the
  // field unchanged.
  std::function<std::string(FinderKind)> finder = [](FinderKind) { return std::string(); };
  dialogs::MessageResult ShowMessage(const dialogs::MessageRequest& request) noexcept override {
    // Every message in these tests, errors included, must use the information icon and an empty
    // title; any other request fails the test at once.
    EXPECT_EQ(request.icon, dialogs::MessageIcon::kInformation);
    EXPECT_EQ(request.title, "");
    messages.push_back(request.text);
    return dialogs::MessageResult::kOk;
  }
  std::string RunFinder(FinderKind kind) override { return finder(kind); }
};

class RetrieveTest : public ::testing::Test {
 protected:
  void UseCompany(int version) {
    data_ = std::make_unique<DataSetFixture>(ListsCompany(version));
    settings_.WriteText(platform::kSettingImportData, data_->dir());
  }
  std::unique_ptr<RetrieveAccounts> OpenWindow(int master_value) {
    // This is the stored list number, not a position in the window's list: position 6 is stored as
    // 9.
    settings_.WriteDword(platform::kSettingImportMaster, static_cast<uint32_t>(master_value));
    auto window = std::make_unique<RetrieveAccounts>(session_, host_, settings_, ui_);
    window->Open();
    return window;
  }
  // The two columns from A1 down to the first empty code cell, as "code|description", texts marked "t:".
  std::vector<std::string> Written() {
    std::vector<std::string> rows;
    // Reading stops at the first empty code cell, so nothing written after a gap is seen, and an
    // empty A1 gives an empty vector.
    for (int row = 1; !host_.book.Value(Cell{row, 1}).IsEmpty(); ++row) {
      // The "n:" marker shows a code written as a number, such as currency 1. The "t:" marker
      // shows a text code such as "000123", whose leading zeros must survive.
      auto show = [](const Variant& v) { return (v.type() == VariantType::kText ? "t:" : "n:") + platform::AsText(v); };
      rows.push_back(show(host_.book.Value(Cell{row, 1})) + "|" + show(host_.book.Value(Cell{row, 2})));
    }
    return rows;
  }
  // rfind with position 0 is a starts-with test. On a miss the failure is recorded and 0 is
  // returned, so the test can carry on.
  static size_t EntryStarting(const ChoiceList& list, const std::string& prefix) {
    for (size_t i = 0; i < list.entries.size(); ++i) {
      if (list.entries[i].text.rfind(prefix, 0) == 0) return i;
    }
    ADD_FAILURE() << "no entry " << prefix;
    return 0;
  }

  // The same session is used by the window and by the finder built in
  // FinderButtonsFillTheirFieldsAndCancelChangesNothing. This lets that test check afterwards
  // which files are still loaded.
  pastel::Session session_{&btrieve::EngineBtrCall};
  std::unique_ptr<DataSetFixture> data_;
  FaultyHost host_;
  platform::MemorySettings settings_;
  ScriptedUi ui_;
};

TEST_F(RetrieveTest, GeneralLedgerPageFollowsTheCodeLengthAndFiltersByCategoryAndCodeParts) {
  // Version 1 uses three-digit main codes (001 to 999); versions 5 and 20 use four digits.
  for (int version : {1, 5, 20}) {
    SCOPED_TRACE(version);
    // The host outlives each pass, so the book is reset to keep one version's rows out of the
    // next.
    host_.book = host::MemoryWorkbook();
    UseCompany(version);
    auto window = OpenWindow(3);
    ASSERT_EQ(window->page(), FilterPage::kGeneralLedger);
    const bool short_codes = version == 1;
    EXPECT_EQ(window->field(CodeFieldId::kMainStart).text, short_codes ? "001" : "0001");
    EXPECT_EQ(window->field(CodeFieldId::kMainEnd).text, short_codes ? "999" : "9999");
    EXPECT_EQ(window->field(CodeFieldId::kMainStart).max_length, short_codes ? 3u : 4u);
    EXPECT_EQ(window->field(CodeFieldId::kSubEnd).text, "999");
    const ChoiceList& start = window->choice(ChoiceId::kFinancialStart);
    ASSERT_EQ(start.entries.size(), 6u);
    EXPECT_EQ(start.entries[0].text, "005=Fixed assets");
    EXPECT_EQ(start.entries[1].text, "045=Loans");
    EXPECT_EQ(start.entries[5].text, "120=Expenses");
    EXPECT_EQ(window->choice(ChoiceId::kFinancialEnd).chosen, 5u);

    // Categories 45 to 90, sub-accounts 000 to 009.
    window->Choose(ChoiceId::kFinancialStart, 1);
    window->Choose(ChoiceId::kFinancialEnd, 4);
    window->SetField(CodeFieldId::kSubEnd, "009");
    // Selecting A3 makes row 3 the first row written. After the two rows, the active cell is left
    // on row 5, the first row below them.
    host_.book.Select({Cell{3, 1}, Cell{3, 1}});
    EXPECT_TRUE(window->Go());
    EXPECT_EQ(host_.book.Value(Cell{3, 1}).text(), GLCode(version, "1000"));
    EXPECT_EQ(host_.book.Value(Cell{3, 2}).text(), "Sales");
    // Texts that Excel would turn into a formula stay text.
    EXPECT_EQ(host_.book.Value(Cell{4, 1}).text(), GLCode(version, "3000"));
    // A description starting with "=" is stored as literal text, and the formula reads back the
    // same text, so the host never parses it as a formula.
    EXPECT_EQ(host_.book.Value(Cell{4, 2}).text(), "=Loans");
    EXPECT_EQ(host_.book.Formula(Cell{4, 2}), "=Loans");
    EXPECT_TRUE(host_.book.Value(Cell{5, 1}).IsEmpty());
    EXPECT_EQ(host_.book.ActiveCell(), (Cell{5, 1}));
    // A successful Go closes the window.
    EXPECT_TRUE(window->closed());
  }
}

// With main 1000 to 2000 and sub 001 to ZZZ, "1000010" splits into main "1000" and sub "010" and
// passes. "1000000" fails because its sub "000" is below 001.
TEST_F(RetrieveTest, GeneralLedgerMainAndSubRangesSplitTheCode) {
  UseCompany(20);
  auto window = OpenWindow(3);
  window->SetField(CodeFieldId::kMainStart, "1000");
  window->SetField(CodeFieldId::kMainEnd, "2000");
  window->SetField(CodeFieldId::kSubStart, "001");
  window->SetField(CodeFieldId::kSubEnd, "ZZZ");
  EXPECT_TRUE(window->Go());
  EXPECT_EQ(Written(), (std::vector<std::string>{"t:1000010|t:-Discount"}));
}

TEST_F(RetrieveTest, CustomersByCategoryAndCodeKeepLeadingZeros) {
  UseCompany(20);
  auto window = OpenWindow(7);
  ASSERT_EQ(window->page(), FilterPage::kCustomer);
  const ChoiceList& start = window->choice(ChoiceId::kCustomerCategoryStart);
  ASSERT_EQ(start.entries.size(), 3u);
  EXPECT_EQ(start.entries[0].text, "00=No Category");
  EXPECT_EQ(start.entries[2].text, "02=Export");
  // The default end code is six Z characters, which covers every code in the list.
  EXPECT_EQ(window->field(CodeFieldId::kAccountEnd).text, "ZZZZZZ");
  EXPECT_TRUE(window->Go());
  // Codes come out in order, and "000123" is written as text, so its leading zeros are kept.
  EXPECT_EQ(Written(), (std::vector<std::string>{"t:000123|t:Zero Padded", "t:C002|t:Blue Crane",
                                                 "t:SMITH1|t:John Smith & Sons"}));

  host_.book = host::MemoryWorkbook();
  window = OpenWindow(7);
  // "000123" sorts below SMITH0, so the account range keeps it; the category start at entry 1 is
  // what drops it. SMITH1 sorts after SMITH0, which leaves only C002.
  window->Choose(ChoiceId::kCustomerCategoryStart, 1);
  window->SetField(CodeFieldId::kAccountEnd, "smith0");  // upper-cased as typed
  EXPECT_EQ(window->field(CodeFieldId::kAccountEnd).text, "SMITH0");
  EXPECT_TRUE(window->Go());
  EXPECT_EQ(Written(), (std::vector<std::string>{"t:C002|t:Blue Crane"}));
}

TEST_F(RetrieveTest, InventoryByCategoryCountsABlankCategoryAsNone) {
  for (int version : {1, 20}) {
    SCOPED_TRACE(version);
    host_.book = host::MemoryWorkbook();
    UseCompany(version);
    auto window = OpenWindow(4);
    const ChoiceList& start = window->choice(ChoiceId::kItemCategoryStart);
    if (version == 1) {
      // Version 1 lists two categories and has no "No Category" entry, unlike version 20.
      ASSERT_EQ(start.entries.size(), 2u);
      EXPECT_EQ(start.entries[0].text, "GR1=Hardware");
      window->Choose(ChoiceId::kItemCategoryEnd, 0);
      EXPECT_TRUE(window->Go());
      EXPECT_EQ(Written(), (std::vector<std::string>{"t:A100|t:Widget"}));
      continue;
    }
    ASSERT_EQ(start.entries.size(), 3u);
    EXPECT_EQ(start.entries[0].text, "000=No Category");
    // Items have a 15-character default end code.
    EXPECT_EQ(window->field(CodeFieldId::kItemEnd).text, std::string(15, 'Z'));
    // The end category is looked up by its code prefix rather than by a fixed index.
    window->Choose(ChoiceId::kItemCategoryEnd, EntryStarting(window->choice(ChoiceId::kItemCategoryEnd), "C1="));
    EXPECT_TRUE(window->Go());
    EXPECT_EQ(Written(), (std::vector<std::string>{"t:A100|t:Widget", "t:C300|t:Loose part"}));
  }
}

// A case with no rows and an empty message means Go wrote nothing and said nothing. Only version 1
// with list 14 expects a message.
TEST_F(RetrieveTest, EveryOtherListWritesItsCodesAndDescriptions) {
  struct Case {
    int version;
    int master;
    std::vector<std::string> rows;
    std::string message;
  } cases[] = {
      {20, 2, {"t:S001|t:Karoo Paper", "t:S002|t:Smithfield Steel"}, ""},
      {20, 5, {"t:001|t:Main store"}, ""},
      {1, 5, {}, ""},  // no stores in version 1, and no message
      {20, 6, {"n:1|t:US Dollar", "n:3|t:Euro"}, ""},
      {20,
       9,
       {"t:B5|t:Fixed assets", "t:B45|t:Loans", "t:B84|t:Retained", "t:I05|t:Sales", "t:I10|t:Other income",
        "t:I40|t:Expenses"},
       ""},
      {20, 8, {"n:12|t:Trading"}, ""},
      {20, 10, {"n:1|t:Trade", "n:2|t:Export"}, ""},
      {20, 11, {"t:007|t:Agent Bond"}, ""},
      {20, 12, {"t:J1|t:Job one"}, ""},
      {20, 13, {"t:GA100|t:Trade receivables"}, ""},
      {20, 14, {"t:C1|t:Tools", "t:C2|t:Toys"}, ""},
      {1, 14, {}, kNoInventoryCategoriesMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + " list " + std::to_string(c.master));
    host_.book = host::MemoryWorkbook();
    ui_.messages.clear();
    UseCompany(c.version);
    auto window = OpenWindow(c.master);
    EXPECT_TRUE(window->Go());
    EXPECT_EQ(Written(), c.rows);
    // An empty message string in a case stands for no message at all.
    EXPECT_EQ(ui_.messages, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
  }
}

// The three refusals run in this order: a folder of spaces only, no active cell, and a folder with
// no data set. Only the last one shows kInvalidPathMessage; the first two refuse silently.
TEST_F(RetrieveTest, GoStaysOpenWithoutAFolderACellOrADataSet) {
  UseCompany(20);
  auto window = OpenWindow(2);
  window->SetDirectory("  ");
  EXPECT_FALSE(window->Go());
  window->SetDirectory(data_->dir());
  host_.no_active_cell = true;
  EXPECT_FALSE(window->Go());
  host_.no_active_cell = false;
  testing::TempDir empty;
  window->SetDirectory(empty.dir());
  EXPECT_FALSE(window->Go());
  EXPECT_EQ(ui_.messages, (std::vector<std::string>{kInvalidPathMessage}));
  EXPECT_FALSE(window->closed());
  EXPECT_TRUE(Written().empty());
}

TEST_F(RetrieveTest, AMissingFileGivesTheOpenErrorAndWritesNothing) {
  UseCompany(5);
  auto window = OpenWindow(5);  // stores, whose file goes missing before GO
  // The stores file is deleted after Open, so the failure shows up only when Go opens the table.
  std::filesystem::remove(platform::FindFileInDirectory(data_->dir(), "accstore.dat"));
  EXPECT_TRUE(window->Go());
  ASSERT_EQ(ui_.messages.size(), 1u);
  // Only the start of the message is checked, up to the error number: the normalised company path
  // followed by two carriage returns.
  EXPECT_EQ(ui_.messages[0].rfind(
                "ERROR: Opening Pastel Table " + platform::NormaliseCompanyPath(data_->dir()) + "\r\rError No ", 0),
            0u)
      << ui_.messages[0];
  EXPECT_TRUE(Written().empty());
}

TEST_F(RetrieveTest, AWriteThatFailsKeepsTheRowsAndNamesTheCell) {
  UseCompany(20);
  // List 10 has two rows (Trade, then Export). The first row is written and the second throws. Go
  // still returns true, and the message names the cell and the host's error.
  host_.failing_row = 2;
  auto window = OpenWindow(10);
  EXPECT_TRUE(window->Go());
  EXPECT_EQ(Written(), (std::vector<std::string>{"n:1|t:Trade"}));
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_NE(ui_.messages[0].find("$A$2"), std::string::npos) << ui_.messages[0];
  EXPECT_NE(ui_.messages[0].find("the sheet is protected"), std::string::npos) << ui_.messages[0];
}

TEST_F(RetrieveTest, CalculationIsManualWhileOpenAndRestoredOnlyWhenItWasRead) {
  UseCompany(20);
  // Semi-automatic differs from both the default mode and manual, so a restore can be seen.
  host_.book.SetCalculation(host::Calculation::kSemiAutomatic);
  {
    auto window = OpenWindow(2);
    EXPECT_EQ(host_.book.GetCalculation(), host::Calculation::kManual);
  }  // closed without GO or Cancel
  EXPECT_EQ(host_.book.GetCalculation(), host::Calculation::kSemiAutomatic);

  host_.calculation_unreadable = true;
  auto window = OpenWindow(2);
  // The mode could not be read, so Close has nothing to restore and leaves this manual setting
  // alone.
  host_.book.SetCalculation(host::Calculation::kManual);  // the user's own choice meanwhile
  window->Close();
  EXPECT_EQ(host_.book.GetCalculation(), host::Calculation::kManual);
}

TEST_F(RetrieveTest, ClosingStoresTheListAndFolderAndUnknownValuesSelectTheFirstList) {
  UseCompany(20);
  // 99 is not a known list, so the first position is chosen.
  auto window = OpenWindow(99);
  EXPECT_EQ(window->master_position(), 0u);
  window->ChooseMaster(6);  // Financial Categories
  window->SetDirectory("C:\\Elsewhere");
  window->Close();
  EXPECT_EQ(settings_.ReadDword(platform::kSettingImportMaster, 0), 9u);
  EXPECT_EQ(settings_.ReadText(platform::kSettingImportData, ""), "C:\\Elsewhere");
  // The second window opens with the settings the first one wrote on Close.
  RetrieveAccounts again(session_, host_, settings_, ui_);
  again.Open();
  EXPECT_EQ(again.master().caption, std::string("Financial Categories"));
  EXPECT_EQ(again.directory(), "C:\\Elsewhere");
}

TEST_F(RetrieveTest, FinderButtonsFillTheirFieldsAndCancelChangesNothing) {
  UseCompany(20);
  std::vector<std::string> seen;
  std::string pick;
  // The finder sees the files the window opened for it, category and parameter files included.
  ui_.finder = [&](FinderKind kind) {
    AccountFinder finder(session_, kind, nullptr, nullptr);
    if (!finder.Show()) return std::string();
    if (kind == FinderKind::kCustomers) {
      // Records the caption of the first user-defined customer column, which the finder takes from
      // the files the window opened.
      seen.push_back(finder.grid().column(*finder.grid().FindColumn("CustomerUDF01")).caption);
    }
    // A row gets focus if its code (column 0 at its display position) or its description matches
    // pick.
    for (dialogs::RowId r = 0; r < finder.grid().RowTotal(); ++r) {
      const std::string code = finder.grid().CellText(*finder.grid().PositionOf(r), 0);
      if (code == pick || finder.grid().Cell(r, 1).text() == pick) finder.grid().SetFocused(r);
    }
    if (!pick.empty()) finder.SelectRecord();
    return finder.selected_code();
  };
  auto window = OpenWindow(3);
  // For the full code "3000000", the main-start field takes "3000" and the sub-end field takes
  // "000".
  pick = "3000000";
  window->PressFinder(CodeFieldId::kMainStart);
  window->PressFinder(CodeFieldId::kSubEnd);
  EXPECT_EQ(window->field(CodeFieldId::kMainStart).text, "3000");
  EXPECT_EQ(window->field(CodeFieldId::kSubEnd).text, "000");
  pick = "";
  window->PressFinder(CodeFieldId::kMainStart);
  EXPECT_EQ(window->field(CodeFieldId::kMainStart).text, "3000");

  // Position 0 is the customer list, which has the account code fields.
  window->ChooseMaster(0);
  pick = "C002";
  window->PressFinder(CodeFieldId::kAccountStart);
  EXPECT_EQ(window->field(CodeFieldId::kAccountStart).text, "C002");
  EXPECT_EQ(seen, (std::vector<std::string>{"Region"}));
  window->ChooseMaster(3);
  pick = "B200";
  window->PressFinder(CodeFieldId::kItemEnd);
  EXPECT_EQ(window->field(CodeFieldId::kItemEnd).text, "B200");
  EXPECT_TRUE(ui_.messages.empty());
  // No file stays open after a button.
  EXPECT_EQ(session_.Loaded(pastel::FileId::kAccprd), nullptr);
}

}  // namespace
}  // namespace tallyx::lists
