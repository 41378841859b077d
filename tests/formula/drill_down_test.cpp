// What the drill-down commands hand to the views, read from the selected cell of the in-memory workbook.
#include "formula/drill_down.h"

#include <gtest/gtest.h>

#include "formula/function_codes.h"
#include "host/memory_workbook.h"

namespace tallyx::formula {
namespace {

using platform::Variant;

// Fixture whose A1 holds a company path and B1 a period text, so formulas naming A1 and B1 give
// the readers those values as arguments.
class DrillDownTest : public ::testing::Test {
 protected:
  DrillDownTest() {
    book_.SetValue({1, 1}, Variant::Text("C:\\Pastel\\Demo"));  // A1
    book_.SetValue({1, 2}, Variant::Text("month 3"));           // B1
  }
  // Puts `formula` with its computed value into C5 and selects it.
  void SelectFormula(const std::string& formula, const Variant& value = Variant()) {
    // The formula and its result are stored separately, so a test can give the cell any value,
    // including text, errors or none.
    book_.SetFormula(kCell, formula);
    book_.SetComputedValue(kCell, value);
    book_.Select({kCell, kCell});
  }
  // Row 5, column 3, which is C5, following the row-first order of the cells set in the
  // constructor.
  static constexpr host::Cell kCell{5, 3};
  host::MemoryWorkbook book_;
};

TEST_F(DrillDownTest, DetailsViewTakesTheFirstThreeArgumentsSwappedForUnpostedDocuments) {
  SelectFormula("=GLBalance(A1,\"1000000..1999999\",B1)", Variant::Double(12.5));
  auto details = ReadDetailsInputs(book_);
  ASSERT_TRUE(details.has_value());
  EXPECT_EQ(details->FunctionType, kGLBalance);
  EXPECT_EQ(details->CompanyPath, "C:\\Pastel\\Demo");
  EXPECT_EQ(details->AccountText, "1000000..1999999");
  EXPECT_EQ(details->Qualifier, "month 3");  // as written: only the transactions view upper-cases

  // For these unposted-document functions the third argument becomes the account text and the
  // second, the document type SI, becomes the qualifier.
  for (const char* formula : {"=UnpostStr(A1,\"SI\",\"ABC\")", "=UnpostItem(A1,\"SI\",\"ABC\",\"001\")"}) {
    SelectFormula(formula);
    details = ReadDetailsInputs(book_);
    ASSERT_TRUE(details.has_value()) << formula;
    EXPECT_EQ(details->AccountText, "ABC") << formula;
    EXPECT_EQ(details->Qualifier, "SI") << formula;
  }
}

TEST_F(DrillDownTest, TransactionsViewTakesTheCellValueAndUpperCasedArgumentsThreeToFive) {
  // Arguments three to five come back upper-cased as Param3 to Param5, and the cell's numeric
  // value becomes FormulaResult.
  SelectFormula("=SLItem(A1,\"CASH01\",\"item-a\",B1,\"qty\")", Variant::Double(1500.25));
  const auto transactions = ReadTransactionsInputs(book_);
  ASSERT_TRUE(transactions.has_value());
  EXPECT_EQ(transactions->FunctionType, kSLItem);
  EXPECT_EQ(transactions->CompanyPath, "C:\\Pastel\\Demo");
  EXPECT_EQ(transactions->AccountText, "CASH01");
  EXPECT_EQ(transactions->FormulaResult, 1500.25);
  EXPECT_EQ(transactions->Param3, "ITEM-A");
  EXPECT_EQ(transactions->Param4, "MONTH 3");
  EXPECT_EQ(transactions->Param5, "QTY");

  // No swap here: the document type stays the account text.
  SelectFormula("=UnpostItem(A1,\"SI\",\"abc\")", Variant::Text("12"));
  auto unposted = ReadTransactionsInputs(book_);
  ASSERT_TRUE(unposted.has_value());
  EXPECT_EQ(unposted->AccountText, "SI");
  EXPECT_EQ(unposted->Param3, "ABC");
  // A missing fifth argument reads as empty text, and the text value "12" converts to 12.
  EXPECT_EQ(unposted->Param5, "");
  EXPECT_EQ(unposted->FormulaResult, 12);

  struct Case {
    Variant value;
    double number;
  } values[] = {{Variant(), 0},
                {Variant::Text("Account does not exist "), 0},
                {Variant::Error(host::kErrorValue), 0},
                {Variant::Boolean(true), 0},
                {Variant::Integer(-7), -7}};
  // Only numbers pass through as the result: no value, non-numeric text, an error or a boolean
  // gives 0, while an integer keeps its value, here -7.
  for (const Case& c : values) {
    SelectFormula("=GLBalance(A1,\"1000000\",B1)", c.value);
    unposted = ReadTransactionsInputs(book_);
    ASSERT_TRUE(unposted.has_value());
    EXPECT_EQ(unposted->FormulaResult, c.number);
  }
}

// GetVersion opens neither view, GLBudget only details, GLJobCost only transactions, and a formula
// without an interface function opens no details.
TEST_F(DrillDownTest, NothingOpensForOtherCodesOrSelections) {
  SelectFormula("=GetVersion(A1)");
  EXPECT_FALSE(ReadDetailsInputs(book_).has_value());
  EXPECT_FALSE(ReadTransactionsInputs(book_).has_value());
  SelectFormula("=GLBudget(A1,\"1000000\",B1,\"C\")");
  EXPECT_TRUE(ReadDetailsInputs(book_).has_value());
  EXPECT_FALSE(ReadTransactionsInputs(book_).has_value());
  SelectFormula("=GLJobCost(A1,\"1000000\",\"JOB1\",B1)");
  EXPECT_FALSE(ReadDetailsInputs(book_).has_value());
  EXPECT_TRUE(ReadTransactionsInputs(book_).has_value());
  SelectFormula("=SUM(A1:A3)");
  EXPECT_FALSE(ReadDetailsInputs(book_).has_value());

  SelectFormula("=GLBalance(A1,\"1000000\",B1)");
  // A two-cell selection or a selection that is no cell opens nothing, even with a qualifying
  // formula in C5.
  book_.Select({kCell, {6, 3}});  // two cells
  EXPECT_FALSE(ReadDetailsInputs(book_).has_value());
  book_.SelectNonCell();
  EXPECT_FALSE(ReadTransactionsInputs(book_).has_value());
}

}  // namespace
}  // namespace tallyx::formula
