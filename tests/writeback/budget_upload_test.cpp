// The budget upload: budgets and main-account totals written in one transaction, the checks that stop it with
// the data set untouched, and the budget import file.
#include "writeback/budget_upload.h"

#include <gtest/gtest.h>

#include "btrieve/engine.h"
#include "pastel/gl.h"
#include "pastel/openers.h"
#include "scripted_ui.h"
#include "support/file_text.h"
#include "support/fixture.h"
#include "support/variants.h"
#include "writeback/rows_file.h"

namespace tallyx::writeback {
namespace {

using nlohmann::json;
using testing::DataSetFixture;
using testing::FileText;

// Six accmas.dat accounts for version 20. 1000000 carries MainAccountFlag 1 and is the main
// account of 1000010, 1000020 and 1000030, which all share the main part "1000". No 1100000
// exists, so 1100010 has no main account. 2000000 is a separate main account. Budget arrays
// shorter than 13 are read back with 0 in the periods they omit.
json Accounts() {
  return json::array({
      {{"AccountCode", "1000000"}, {"Description", "Sales"}, {"MainAccountFlag", 1}, {"BudgetLastYear", {5.0}}},
      {{"AccountCode", "1000010"}, {"Description", "Sales Cape Town"}, {"BudgetThisYear", {1.0, 2.0, 3.0}}},
      {{"AccountCode", "1000020"}, {"Description", "Sales Durban"}, {"BudgetNextYear", {0, 0, 7.0}}},
      {{"AccountCode", "1000030"}, {"Description", "Sales Online"}, {"BudgetThisYear", {100.0}}},
      {{"AccountCode", "1100010"}, {"Description", "No main account"}},
      {{"AccountCode", "2000000"}, {"Description", "Purchases"}, {"BudgetThisYear", {9.0, 9.0}}},
  });
}

// gtest builds a fresh fixture for each test, so every test starts from the untouched Accounts()
// data set.
class BudgetUploadTest : public ::testing::Test {
 protected:
  // The company is built as version 20, the same version that Budgets() sets on its own session.
  BudgetUploadTest() : data_(DataSetFixture::Company(20, {{"accmas.dat", Accounts()}})) {
    model_.data_folder = data_.dir();
  }
  // The CSV text is parsed under the name "rows.csv" and handed to LoadTable. It returns false
  // when a heading or a value cannot be placed.
  bool Load(std::string_view csv) { return model_.LoadTable(ParseCsvRows(csv, "rows.csv")); }
  // These are the raw bytes of accmas.dat. Comparing them before and after a run shows whether
  // anything at all was written.
  std::string GlBytes() const { return FileText(data_.dir() + "/accmas.dat"); }
  // The budgets of one account: set 'C', 'F' or 'L', periods 1..13.
  std::vector<double> Budgets(const std::string& account, char set) {
    // The budgets are read back through a separate session rather than the model's session_, so
    // the test sees what reached the file.
    pastel::Session session(&btrieve::EngineBtrCall);
    session.company_path = data_.dir() + "/";
    session.version = 20;
    pastel::FileGuard guard(session);
    EXPECT_TRUE(guard.Open(pastel::FileId::kAccmas));
    pastel::PastelFile* accmas = session.Loaded(pastel::FileId::kAccmas);
    // FindAccount returns status 0 when the account is found. The account code is streamed into
    // the failure text so a miss names it.
    EXPECT_EQ(pastel::FindAccount(accmas, account), 0) << account;
    const pastel::Accmas a(*accmas);
    std::vector<double> out;
    for (int n = 1; n <= pastel::kPeriods; ++n) {
      // Any set other than 'C' or 'F' reads last year's budgets.
      out.push_back(set == 'C' ? a.BudgetThisYear(n) : set == 'F' ? a.BudgetNextYear(n) : a.BudgetLastYear(n));
    }
    return out;
  }

  // Members are built in declaration order, so data_, ui_, settings_ and session_ all exist before
  // model_ takes references to them.
  DataSetFixture data_;
  testing::ScriptedUi ui_;
  platform::MemorySettings settings_;
  pastel::Session session_{&btrieve::EngineBtrCall};
  BudgetUploadModel model_{session_, ui_, settings_};
};

// Trace: " month 1 " is trimmed and capitalised to "Month 1". The input's Description heading does
// not add a budget column. The grid keeps Account, Description and Main Account first, then the
// budget columns in selection order.
TEST_F(BudgetUploadTest, HeadingsOfAnyCaseAddColumnsInTheSelectionsOrder) {
  ASSERT_TRUE(Load("account,Future 12, month 1 ,Description\n1000010,4,5,\n"));
  EXPECT_EQ(model_.grid().titles,
            (std::vector<std::string>{"Account", "Description", "Main Account", "Future 12", "Month 1"}));
  EXPECT_EQ(BudgetColumnOf("Future 12")->set, 'F');
  EXPECT_EQ(BudgetColumnOf("Future 12")->period, 12);
  EXPECT_EQ(BudgetColumnOf("Last 3")->set, 'L');
  EXPECT_FALSE(BudgetColumnOf("Description"));

  // Period 14 is past the last period, so the load fails and leaves no rows.
  EXPECT_FALSE(Load("Account,Month 14\n1000010,4\n"));
  EXPECT_TRUE(model_.grid().rows.empty());
  // The heading and the value under it each fail to place.
  ASSERT_EQ(model_.error_list().MessageCount(), 2u);
  // Both messages name column #2, the Month 14 column.
  for (const std::string& m : model_.error_list().messages()) EXPECT_NE(m.find("column number #2"), std::string::npos);
}

TEST_F(BudgetUploadTest, UploadWritesBudgetsAndTheMainAccountTotals) {
  // The rows set Month 1, Future 12, Month 2 and Last 1 for two sub-accounts. Month 2 is blank for
  // 1000010, and Last 1 is blank for 1000020.
  ASSERT_TRUE(Load("Account,Month 1,Future 12,Month 2,Last 1\n1000010,10.5,3,,2\n1000020,20,4,8,\n"));
  const Outcome outcome = model_.UpdateBudget();
  ASSERT_TRUE(outcome.ok) << (outcome.errors.empty() ? "" : outcome.errors[0]);
  EXPECT_EQ(outcome.count, 2);
  EXPECT_EQ(outcome.caption, "Uploading Budgets");
  // A successful upload shows exactly one dialog.
  ASSERT_EQ(ui_.shown.size(), 1u);
  EXPECT_EQ(ui_.shown[0].heading, "Update Budget");

  // The empty Month 2 cell writes 0 over the 2.0 there; periods without a column stay as they were.
  EXPECT_EQ(Budgets("1000010", 'C'), (std::vector<double>{10.5, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // Index 11 is period 12.
  EXPECT_EQ(Budgets("1000010", 'F')[11], 3);
  EXPECT_EQ(Budgets("1000010", 'L')[0], 2);
  // Period 3 of the future set keeps its fixture value of 7, because only Future 12 was uploaded.
  EXPECT_EQ(Budgets("1000020", 'F')[2], 7);
  EXPECT_EQ(Budgets("1000020", 'L')[0], 0);
  // The main account sums all its sub-accounts, 1000030 too, which was not in the selection; its own last-year
  // 5.0 is replaced.
  EXPECT_EQ(Budgets("1000000", 'C'), (std::vector<double>{130.5, 8, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // Future period 3 totals 7, from 1000020 alone. Future period 12 totals 3 + 4 = 7.
  EXPECT_EQ(Budgets("1000000", 'F')[2], 7);
  EXPECT_EQ(Budgets("1000000", 'F')[11], 7);
  EXPECT_EQ(Budgets("1000000", 'L')[0], 2);
  // Other main accounts are left alone.
  EXPECT_EQ(Budgets("2000000", 'C')[1], 9);
}

// 1100010 has main part "1100", and no such main account exists, so only its own budget is
// written.
TEST_F(BudgetUploadTest, ASubAccountWithoutMainAccountGetsItsBudgetAndNoTotals) {
  ASSERT_TRUE(Load("Account,Month 1\n1100010,6\n"));
  ASSERT_TRUE(model_.UpdateBudget().ok);
  EXPECT_EQ(Budgets("1100010", 'C')[0], 6);
}

TEST_F(BudgetUploadTest, AFailedCheckWritesNothingAndSaysWhy) {
  // Each case must fail and leave accmas.dat byte for byte unchanged. In the last case, "abc" sits
  // in grid column 5: Account, Description, Main Account, Month 1, Month 2.
  struct Case {
    const char* rows;
    const char* message;
  } cases[] = {
      {"Account,Month 1\n1000010,1\n1000000,5\n", "You can not update the budget on a main account"},
      {"Account,Month 1\n1000010,1\n1234567,5\n", "<b>Account number not found</b><br>Account No:  1234567"},
      {"Account,Month 1\n1000010,1\n10000100,5\n", "<b>Account number is too long</b>"},
      {"Account,Month 1,Month 2\n1000010,1,abc\n",
       "<b>Reading numeric value</b><br>Account No:  1000010<br>"
       "Description: Sales Cape Town<br>Column Number 5"},
  };
  // The bytes are taken once before the loop, so every case is compared against the original file.
  const std::string before = GlBytes();
  for (const Case& c : cases) {
    ASSERT_TRUE(Load(c.rows)) << c.rows;
    const Outcome outcome = model_.UpdateBudget();
    EXPECT_FALSE(outcome.ok) << c.rows;
    ASSERT_FALSE(outcome.errors.empty()) << c.rows;
    // Only the last error is matched, since earlier messages may come before it.
    EXPECT_NE(outcome.errors.back().find(c.message), std::string::npos) << outcome.errors.back();
    EXPECT_EQ(GlBytes(), before) << c.rows;
  }
  // There is one mark per loaded row. The last case loaded only 1000010, which is not a main
  // account. A row naming 1000000 is marked true.
  EXPECT_EQ(model_.main_account_marks(), (std::vector<bool>{false}));
  ASSERT_TRUE(Load("Account,Month 1\n1000000,5\n"));
  model_.UpdateBudget();
  EXPECT_EQ(model_.main_account_marks(), (std::vector<bool>{true}));

  // Answering No to the question cancels the upload before anything is written.
  ui_.answer = dialogs::MessageResult::kNo;
  ASSERT_TRUE(Load("Account,Month 1\n1000010,1\n"));
  EXPECT_TRUE(model_.UpdateBudget().cancelled);
  EXPECT_EQ(GlBytes(), before);
}

// Each line holds 13 amounts with two decimals, then the quoted account, ending in CRLF. Trace:
// "x" becomes 0.00, -2.005 becomes -2.01, and 12345.678 becomes 12345.68. The Future 1 column is
// left out for the this-year set.
TEST_F(BudgetUploadTest, ImportFileHoldsThirteenAmountsOfTheChosenSet) {
  ASSERT_TRUE(Load("Account,Month 3,Future 1,Month 4\n2000000,150,7,x\n1000010,-2.005,,12345.678\n"));
  const std::string path = data_.dir() + "/TallyxBudget.txt";
  Outcome outcome = model_.CreateImportFile(path, BudgetSet::kThisYear);
  ASSERT_TRUE(outcome.ok);
  EXPECT_EQ(FileText(path),
            "0.00,0.00,150.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,\"2000000\"\r\n"
            "0.00,0.00,-2.01,12345.68,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,\"1000010\"\r\n");
  // An existing file is only replaced after a Yes.
  ui_.answer = dialogs::MessageResult::kNo;
  // The file already exists here, so a No cancels the run.
  EXPECT_TRUE(model_.CreateImportFile(path, BudgetSet::kNextYear).cancelled);
  ui_.answer = dialogs::MessageResult::kYes;
  ASSERT_TRUE(model_.CreateImportFile(path, BudgetSet::kNextYear).ok);
  // After Yes, the next-year set is written, and 2000000's Future 1 value of 7 leads the file.
  EXPECT_EQ(FileText(path).substr(0, 10), "7.00,0.00,");
}

// Version 1 splits a six-character code 3 and 3. Version 20 trims spaces and splits 4 and 3. A
// code with only a main part has an empty sub part.
TEST(BudgetAccountParts, MainAndSubPartsFollowTheCodeLength) {
  EXPECT_EQ(pastel::MainAccountPart("100010", 1), "100");
  EXPECT_EQ(pastel::SubAccountPart("100010", 1), "010");
  EXPECT_EQ(pastel::MainAccountPart(" 1000010 ", 20), "1000");
  EXPECT_EQ(pastel::SubAccountPart(" 1000010 ", 20), "010");
  EXPECT_EQ(pastel::SubAccountPart("1000", 20), "");
}

}  // namespace
}  // namespace tallyx::writeback
