#include "views/transactions_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "btrieve/engine.h"
#include "formula/function_codes.h"
#include "functions/tallyx10.h"
#include "platform/text.h"
#include "support/fixture.h"
#include "support/variants.h"
#include "views/transaction_grid.h"

namespace tallyx::views {
namespace {

using nlohmann::json;
using testing::DataSetFixture;

// Counts the messages the view shows and keeps the last.
class RecordingUi : public dialogs::Ui {
 public:
  dialogs::MessageResult ShowMessage(const dialogs::MessageRequest& request) noexcept override {
    ++shown;
    last = request;
    return dialogs::MessageResult::kOk;
  }
  int shown = 0;
  dialogs::MessageRequest last;
};

json Trn(const char* ledger, const std::string& account, int period, double amount, double tax = 0, int type = 1,
         double foreign = 0, const char* job = "") {
  return {{"LedgerType", ledger},
          {"AccountCode", account},
          {"Period", period},
          {"Amount", amount},
          {"Tax", tax},
          {"EntryType", type},
          {"ForeignAmount", foreign},
          {"CostCode", job},
          {"Reference", "R" + std::to_string(period)}};
}

json Months(std::initializer_list<double> values) { return json(std::vector<double>(values)); }

// A company whose master figures agree with its transactions, except where a case says otherwise:
// - 1000000 bank (balance sheet): 20 from earlier years (period 99) is in last year's period 1 figure, which
//   is what the opening row must show; last year 30 in period 2; this year 100 in period 1 and 50 in 3.
// - 3000000 sales (income, category I5): -500 and -300 this year, -999 last year.
// - 2000000 is a main account; its sub-accounts 2000001 and 2000100 carry 7 and 11 in period 101.
// - 8400000 and 9400000 are the customer and supplier control accounts.
// - Customer A (category 1): an invoice 1140 (tax 140) in 101 and a receipt -500 (bank type 6) in 102;
//   customer B (category 1): 60 in 101 in US dollars. Supplier S01: an invoice -1140 (tax -140) in 101 and
//   a payment 500 (bank type 5) in 102.
// - Job J0001 on 1000000 and 3000000 with a customer entry; cost-code transactions of J0001.
json Company() {
  json parameters = testing::ParameterRecord();
  parameters["CustomerControlAccount"] = "8400000";
  parameters["SupplierControlAccount"] = "9400000";
  parameters["BankEntryType"] = {5};
  json names = json::array();
  for (int n = 1; n <= 12; ++n) names.push_back("Type " + std::to_string(n));
  parameters["EntryTypeName"] = names;
  json files = {
      {"accprmgl.dat", {parameters}},
      {"accmas.dat",
       {{{"AccountCode", "1000000"},
         {"Description", "Bank"},
         {"FinCategory", 5},
         {"RepCategory", 1},
         {"ThisYear", Months({100, 0, 50})},
         {"LastYear", Months({20, 30})}},
        {{"AccountCode", "3000000"},
         {"Description", "Sales"},
         {"FinCategory", 85},
         {"RepCategory", 2},
         {"ThisYear", Months({-500, -300})},
         {"LastYear", Months({0, 0, 0, 0, -999})}},
        {{"AccountCode", "2000000"},
         {"Description", "Loans"},
         {"FinCategory", 5},
         {"MainAccountFlag", 1},
         {"ThisYear", Months({18})}},
        {{"AccountCode", "2000001"}, {"FinCategory", 5}, {"RepCategory", 1}, {"ThisYear", Months({7})}},
        {{"AccountCode", "2000100"}, {"FinCategory", 5}, {"RepCategory", 1}, {"ThisYear", Months({11})}},
        {{"AccountCode", "8400000"},
         {"Description", "Debtors"},
         {"FinCategory", 6},
         {"ThisYear", Months({1200, -500})}},
        {{"AccountCode", "9400000"},
         {"Description", "Creditors"},
         {"FinCategory", 7},
         {"ThisYear", Months({-1140, 500})}}}},
      {"accmasd.dat",
       {{{"CustomerCode", "A"},
         {"CategoryNo", 1},
         {"BalanceThisYear", Months({1140, -500})},
         {"SalesThisYear", Months({1000})}},
        {{"CustomerCode", "B"},
         {"CategoryNo", 1},
         {"BalanceThisYear", Months({60})},
         {"SalesThisYear", Months({60})}}}},
      {"accmasc.dat",
       {{{"SupplierCode", "S01"}, {"BalanceThisYear", Months({-1140, 500})}, {"PurchasesThisYear", Months({-1000})}}}},
      {"accprmdc.dat", {json::object()}},
      {"accprmSt.dat", {{{"EntryTypeNo", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 40}}}}},
      {"accfcurr.dat", {{{"CurrencyNo", 1}, {"Description", "US Dollar"}}}},
      {"accgrp.dat", {{{"GroupCode", "G1"}, {"SalesAccount", "3000000"}, {"CostOfSalesAccount", "5000000"}}}},
      {"acctrn.dat",
       {Trn("G", "1000000", 99, 20), Trn("G", "1000000", 2, 30), Trn("G", "1000000", 101, 100, 0, 1, 0, "J0001"),
        Trn("G", "1000000", 103, 50), Trn("G", "3000000", 5, -999), Trn("G", "3000000", 101, -500, 0, 1, 0, "J0001"),
        Trn("G", "3000000", 102, -300), Trn("G", "2000001", 101, 7), Trn("G", "2000100", 101, 11),
        Trn("G", "2100000", 101, 1000),  // follows the main account's subs in key order: never one of them
        Trn("D", "A", 101, 1140, 140, 10, 1140, "J0001"), Trn("D", "A", 102, -500, 0, 6, -500),
        Trn("D", "A", 102, 33, 0, 40, 33),  // a stock entry (inventory entry type 11): not a sale
        Trn("D", "B", 101, 60, 0, 10, 40), Trn("C", "S01", 101, -1140, -140, 11, -1140),
        Trn("C", "S01", 102, 500, 0, 5, 500)}},
      {"acccctrn.dat",
       {{{"CostCode", "J0001"}, {"AccountCode", "1000000"}, {"Period", 1}, {"Amount", 10}},
        {{"CostCode", "J0001"}, {"AccountCode", "1000000"}, {"Period", -1}, {"Amount", 5}},
        {{"CostCode", "J0001"}, {"AccountCode", "3000000"}, {"Period", 2}, {"Amount", 40}}}},
  };
  files["acctrn.dat"][13]["CurrencyNo"] = 1;  // customer B's entry is in dollars
  // Customer A's stock entry is in its balance but not its sales.
  files["accmasd.dat"][0]["BalanceThisYear"] = Months({1140, -467});
  files["accmas.dat"][5]["ThisYear"] = Months({1200, -467});
  return DataSetFixture::Company(20, files);
}

// How a figure is made of its rows: the Amount column, the stored amounts (Amount plus Tax on customer and
// supplier rows), or their negatives (supplier figures are credits).
enum class Measure { kAmount, kStored, kNegStored, kNegAmount };

class TransactionsViewTest : public ::testing::Test {
 protected:
  static int CodeOf(const std::string& function) {
    return formula::GetFormulaFunctionCode(platform::UpperAscii(function));
  }

  // The view of `function(company, args...)` with the cell holding the function's own value.
  TransactionsView& Open(const std::string& function, std::vector<std::string> args) {
    std::vector<platform::Variant> call{testing::T(data_.dir())};
    for (const auto& a : args) call.push_back(testing::T(a));
    const platform::Variant value = tallyx_.Call(*functions::FindFunction(function), call);
    formula::TransactionsInputs in;
    in.FunctionType = CodeOf(function);
    in.CompanyPath = data_.dir();
    args.resize(4);
    in.AccountText = args[0];
    in.FormulaResult = formula::CellValueAsNumber(value);
    in.Param3 = platform::UpperAscii(args[1]);
    in.Param4 = platform::UpperAscii(args[2]);
    in.RawParam4 = args[2];
    in.Param5 = platform::UpperAscii(args[3]);
    view_ = std::make_unique<TransactionsView>(session_, in, ui_);
    view_->Load();
    return *view_;
  }

  static double Sum(const TransactionsView& v, Measure m) {
    const auto& g = v.grid();
    double sum = 0;
    for (dialogs::RowId r = 0; r < g.RowTotal(); ++r) {
      const double amount = g.Cell(r, kAmount).number();
      const double stored = amount + (m == Measure::kStored || m == Measure::kNegStored ? g.Cell(r, kTax).number() : 0);
      sum += (m == Measure::kNegStored || m == Measure::kNegAmount) ? -stored : stored;
    }
    return sum;
  }

  static std::vector<std::string> References(const TransactionsView& v) {
    std::vector<std::string> refs;
    for (dialogs::RowId r = 0; r < v.grid().RowTotal(); ++r) refs.push_back(v.grid().Cell(r, kReference).text());
    return refs;
  }

  DataSetFixture data_{Company()};
  pastel::Session session_{&btrieve::EngineBtrCall};
  functions::Ttallyx10 tallyx_{session_};
  RecordingUi ui_;
  std::unique_ptr<TransactionsView> view_;
};

// The central promise: the listed rows plus the opening row make the cell's value.
TEST_F(TransactionsViewTest, RowsAndOpeningRowMakeTheFigure) {
  const struct {
    const char* function;
    std::vector<std::string> args;
    Measure measure;
    size_t rows;   // listed rows, the opening row included
    bool opening;  // whether an opening row was needed
  } cases[] = {
      {"GLBalance", {"1000000", "YEAR TO DATE 3"}, Measure::kAmount, 4, true},  // 30, 100, 50 + BFWD 20
      {"GLBalance", {"1000000", "NET CHANGE 3"}, Measure::kAmount, 1, false},
      {"GLBalance", {"3000000", "YEAR TO DATE 2"}, Measure::kAmount, 2, false},
      {"GLBalance", {"3000000", "MONTH 2"}, Measure::kAmount, 1, false},
      {"GLBalance", {"2000000", "YEAR TO DATE 1"}, Measure::kAmount, 2, false},
      {"GLBalance", {"1000000,3000000", "LAST YEAR TO DATE 13"}, Measure::kAmount, 3, true},
      {"GLBalance", {"8400000", "YEAR TO DATE 2"}, Measure::kStored, 4, false},
      {"CBBalance", {"1000000", "YEAR TO DATE 3", "H"}, Measure::kAmount, 4, true},
      {"GLFin", {"I5", "1", "2", "1"}, Measure::kAmount, 2, false},
      {"GLFin", {"i5", "5", "5", "0"}, Measure::kAmount, 1, false},
      {"GLRep", {"1", "1", "1", "1"}, Measure::kAmount, 3, false},
      {"SLBalance", {"A", "YEAR TO DATE 2"}, Measure::kStored, 3, false},
      {"SLBalance", {"A,B", "MONTH 2"}, Measure::kStored, 3, true},  // A's period 2 and the balance before
      {"SLSales", {"A", "YEAR TO DATE 2"}, Measure::kAmount, 1, false},
      {"SLCatBalance", {"1", "YEAR TO DATE 2"}, Measure::kStored, 4, false},
      {"SLCatSales", {"1", "YEAR TO DATE 1"}, Measure::kAmount, 2, false},
      {"PLBalance", {"S01", "YEAR TO DATE 2"}, Measure::kNegStored, 2, false},
      {"PLPurchases", {"S01", "YEAR TO DATE 2"}, Measure::kNegAmount, 1, false},
      {"GLJobCost", {"1000000..4999999", "J0001", "YEAR TO DATE 1"}, Measure::kAmount, 2, false},
      {"GLJCDC", {"3000000", "J0001", "YEAR TO DATE 1"}, Measure::kAmount, 2, false},
      {"CCTrans", {"J0001", "1000000..3000000", "YEAR TO DATE 2"}, Measure::kAmount, 2, false},
      {"CCTrans", {"J0001", "1000000", "PRIOR YEAR"}, Measure::kAmount, 1, false},
  };
  for (const auto& c : cases) {
    const TransactionsView& v = Open(c.function, c.args);
    const std::string label = std::string(c.function) + "(" + c.args[0] + ", " + c.args[1] + ")";
    EXPECT_NEAR(Sum(v, c.measure), v.inputs().FormulaResult, 1e-9) << label;
    EXPECT_NE(v.inputs().FormulaResult, 0) << label;  // the case shows something
    EXPECT_EQ(v.grid().RowTotal(), c.rows) << label;
    EXPECT_EQ(v.opening_row().has_value(), c.opening) << label;
    EXPECT_EQ(ui_.shown, 0) << label;
  }
}

TEST_F(TransactionsViewTest, OpeningRowHoldsTheEarlierYearsFirst) {
  const TransactionsView& v = Open("GLBalance", {"1000000", "MONTH 3"});
  // A balance-sheet account takes periods 1 to 13 and 101 to 103; period 99 is the opening row's.
  EXPECT_EQ(References(v), (std::vector<std::string>{"BFWD", "R2", "R101", "R103"}));
  EXPECT_EQ(v.grid().Cell(0, kDescription).text(), "Opening Balance");
  EXPECT_DOUBLE_EQ(v.grid().Cell(0, kAmount).number(), 20);
  EXPECT_EQ(v.grid().FooterText(kAmount), "200.00");
  EXPECT_EQ(v.title(), "Transactions - Formula result = 200.00");
  EXPECT_EQ(v.grid().Cell(1, kAccount).text(), "1000/000");
  EXPECT_EQ(v.grid().Cell(1, kCurrency).text(), "Home currency");
}

TEST_F(TransactionsViewTest, ForeignFiguresGetNoOpeningRow) {
  // Customer B's 60 home is 40 dollars: no home amount explains a foreign figure.
  EXPECT_FALSE(Open("SLBalance", {"B", "YEAR TO DATE 1", "1"}).opening_row());
  EXPECT_EQ(view_->grid().RowTotal(), 1u);
  EXPECT_EQ(view_->grid().Cell(0, kCurrency).text(), "US Dollar");
  // CBBalance's value type other than exactly "H" is the bank's own currency.
  for (const char* type : {"h", "F", ""}) {
    EXPECT_FALSE(Open("CBBalance", {"1000000", "YEAR TO DATE 3", type}).opening_row()) << type;
  }
}

TEST_F(TransactionsViewTest, ControlAccountListsTheWholeLedgerWithTax) {
  const TransactionsView& v = Open("GLBalance", {"8400000", "YEAR TO DATE 2"});
  ASSERT_EQ(v.grid().RowTotal(), 4u);
  // Customer rows show the amount without tax and the customer's own code.
  EXPECT_EQ(v.grid().Cell(0, kAccount).text(), "A");
  EXPECT_DOUBLE_EQ(v.grid().Cell(0, kAmount).number(), 1000);
  EXPECT_DOUBLE_EQ(v.grid().Cell(0, kTax).number(), 140);
  EXPECT_EQ(v.grid().Cell(0, kEntryType).text(), "Type 10");
}

TEST_F(TransactionsViewTest, SalesAndPurchasesLeaveOutBankAndStockEntries) {
  EXPECT_EQ(References(Open("SLSales", {"A", "YEAR TO DATE 2"})), (std::vector<std::string>{"R101"}));
  EXPECT_EQ(References(Open("PLPurchases", {"S01", "YEAR TO DATE 2"})), (std::vector<std::string>{"R101"}));
  // The balance takes every entry.
  EXPECT_EQ(References(Open("SLBalance", {"A", "YEAR TO DATE 2"})), (std::vector<std::string>{"R101", "R102", "R102"}));
}

TEST_F(TransactionsViewTest, LargeListsAreRefusedBeforeAnythingIsRead) {
  const struct {
    const char* function;
    std::vector<std::string> args;
    const char* count;
  } cases[] = {
      {"GLBalance", {"1000000..1002000", "MONTH 1"}, "2001"},
      {"GLBalance", {"0000000..9999999", "MONTH 1"}, "10000000"},
      {"SLBalance", {"000001..002001", "MONTH 1"}, "2001"},
  };
  for (const auto& c : cases) {
    ui_ = RecordingUi{};
    TransactionsView& v = Open(c.function, c.args);
    EXPECT_TRUE(v.refused()) << c.function;
    EXPECT_EQ(v.grid().RowTotal(), 0u);
    ASSERT_EQ(ui_.shown, 1);
    EXPECT_NE(ui_.last.text.find("included in the range is " + std::string(c.count) + "\r\rReduce"), std::string::npos)
        << ui_.last.text;
  }
  // 2000 accounts, "Skip" markers not counted, are listed.
  ui_ = RecordingUi{};
  EXPECT_FALSE(Open("GLBalance", {"1000000..1001999", "MONTH 1"}).refused());
  EXPECT_EQ(ui_.shown, 0);
}

TEST(TransactionsViewText, TitleDisplayFormAndRounding) {
  EXPECT_EQ(TransactionsTitle(0), "Transactions");
  EXPECT_EQ(TransactionsTitle(-1234.5), "Transactions - Formula result = -1234.50");
  EXPECT_EQ(GLDisplayForm("100200"), "100/200");
  EXPECT_EQ(GLDisplayForm("1000000"), "1000/000");
  EXPECT_EQ(GLDisplayForm("  "), "");
  EXPECT_DOUBLE_EQ(RoundAmount(2.345), 2.35);
  EXPECT_DOUBLE_EQ(RoundAmount(-2.345), -2.35);
  EXPECT_DOUBLE_EQ(RoundAmount(2.3449), 2.35);  // 2.345 after four and three decimals
  EXPECT_DOUBLE_EQ(RoundAmount(2.3441), 2.34);
}

// Version 1 codes are six characters: a main account's sub-accounts share its first three.
TEST(TransactionsViewVersion1, MainAccountTakesEverySubAccount) {
  json files = {
      {"accmas.dat",
       {{{"AccountCode", "100000"}, {"FinCategory", 85}, {"MainAccountFlag", 1}, {"ThisYear", Months({18})}},
        {{"AccountCode", "100001"}, {"FinCategory", 85}},
        {{"AccountCode", "100100"}, {"FinCategory", 85}}}},
      {"acctrn.dat", {Trn("G", "100001", 101, 7), Trn("G", "100100", 101, 11), Trn("G", "101000", 101, 5)}},
      {"accfcurr.dat", json::array()},
  };
  DataSetFixture data(DataSetFixture::Company(1, files));
  pastel::Session session(&btrieve::EngineBtrCall);
  RecordingUi ui;
  formula::TransactionsInputs in;
  in.FunctionType = formula::kGLBalance;
  in.CompanyPath = data.dir();
  in.AccountText = "100000";
  in.FormulaResult = 18;
  in.Param3 = "MONTH 1";
  TransactionsView v(session, in, ui);
  ASSERT_TRUE(v.Load());
  EXPECT_EQ(v.grid().RowTotal(), 2u);
  EXPECT_FALSE(v.opening_row());
  EXPECT_EQ(v.grid().Cell(1, kAccount).text(), "100/100");
}

}  // namespace
}  // namespace tallyx::views
