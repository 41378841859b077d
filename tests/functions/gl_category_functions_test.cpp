/*
 * Tests the category functions (GLFin, GLRep, their budget and history-budget forms, CatTitle and
 * GAAPTitle) on a version-20 general-ledger data set. Each test passes the fixture directory as
 * the company argument to Ttallyx10::Call, and the session runs on the engine call, so every
 * lookup reads the files written by the fixture. Expected figures come either from GLBalance over
 * the same accounts or from the per-period figures described in the fixture comments. The tests
 * also check the error texts for a bad directory or a missing table, and that the session is left
 * with no file loaded and with its company path unchanged.
 */
#include <gtest/gtest.h>

#include "btrieve/engine.h"
#include "functions/tallyx10.h"
#include "support/gl_fixture.h"
#include "support/variants.h"

namespace tallyx::functions {
namespace {

using platform::Variant;
using testing::D;
using testing::DataSetFixture;
using testing::GLCompany;
using testing::I;
using testing::T;

class GLCategoryFunctionsTest : public ::testing::Test {
 protected:
  Variant Company() const { return T(data_.dir()); }
  // Sums a comma list of accounts for a GLBalance period keyword; GLFin results are compared
  // against it.
  Variant Balance(const char* accounts, const std::string& period) {
    return tallyx_.Call("GLBalance", Company(), T(accounts), T(period));
  }

  // Category B3 holds the posting accounts 2000000 and 2100000 and the main account 2200000; 2050000 sits
  // between them in code order but belongs to category 4. Reporting category 12 holds 2000000 (B3),
  // 2050000 (B4), 3000000 (I5) and 3100000 (category 82).
  DataSetFixture data_{GLCompany(20)};
  // Members are initialised in declaration order, so data_ exists before the session and tallyx_
  // gets an already built session_ to hold.
  pastel::Session session_{&btrieve::EngineBtrCall};
  Ttallyx10 tallyx_{session_};
};

TEST_F(GLCategoryFunctionsTest, GLFinMatchesTheAccountFigures) {
  double net = 0;
  // Net change of B3's two posting accounts over periods 1 to 3; with last argument 1, GLFin
  // should give the same sum.
  for (int r = 1; r <= 3; ++r) net += Balance("2000000,2100000", "NET CHANGE " + std::to_string(r)).dbl();
  // The lower-case category code b3 is matched as B3.
  EXPECT_EQ(tallyx_.Call("GLFin", Company(), T("b3"), I(1), I(3), I(1)), D(net));
  // A start period of 0 includes the brought-forward amount, so the result equals the cumulative
  // MONTH 6 balance.
  EXPECT_EQ(tallyx_.Call("GLFin", Company(), T("B3"), I(0), I(6), I(1)), Balance("2000000,2100000", "MONTH 6"));
  // 210 is 10 r summed over periods 1 to 6, the income figures of 3000000; period 0 adds nothing
  // for an income category.
  EXPECT_EQ(tallyx_.Call("GLFin", Company(), T("I5"), I(0), I(6), I(1)), D(210));
  EXPECT_EQ(tallyx_.Call("GLFin", Company(), T("B3"), I(1), I(3), I(0)), D(12000));
  // Periods outside 1..13 add nothing.
  EXPECT_EQ(tallyx_.Call("GLFin", Company(), T("B3"), I(0), I(3), I(0)), D(12000));
  // The end period is held at 13: each posting account adds 1+…+13 = 91, giving 182.
  EXPECT_EQ(tallyx_.Call("GLFin", Company(), T("B3"), I(1), I(20), I(1)), D(182));
  // A start period after the end period adds nothing.
  EXPECT_EQ(tallyx_.Call("GLFin", Company(), T("B3"), I(5), I(4), I(1)), D(0));
  // Text and double arguments are converted to numbers: periods 1 to 3 give 6 for each of the two
  // accounts, 12 in all.
  EXPECT_EQ(tallyx_.Call("GLFin", Company(), T("B3"), T("1"), D(3), T("1")), D(12));
}

TEST_F(GLCategoryFunctionsTest, GLFinWithoutFigures) {
  // An unknown figure type (2) yields the integer 0, not a double.
  EXPECT_EQ(tallyx_.Call("GLFin", Company(), T("B3"), I(1), I(3), I(2)), I(0));
  EXPECT_EQ(tallyx_.Call("GLFin", Company(), T("B9"), I(1), I(3), I(1)), I(0));  // an empty category
  EXPECT_EQ(tallyx_.Call("GLFin", Company(), T("X3"), I(1), I(3), I(1)), I(0));
  EXPECT_EQ(tallyx_.Call("GLFin", Company(), T("B70000"), I(1), I(3), I(1)), I(0));
  // A start period that is not a number throws instead of returning a value.
  EXPECT_THROW(tallyx_.Call("GLFin", Company(), T("B3"), T("first"), I(3), I(1)), platform::ConversionError);
  testing::TempDir empty;
  // A directory holding no data set gives the error text in place of a figure.
  EXPECT_EQ(tallyx_.Call("GLFin", T(empty.dir()), T("B3"), I(1), I(3), I(1)), T("** Not a valid Pastel Directory **"));
}

TEST_F(GLCategoryFunctionsTest, GLRepBringsForwardBelowCategory85) {
  // From period 0: last year's total for 2000000 and 3100000 (category 82), not for 3000000 (85).
  EXPECT_EQ(tallyx_.Call("GLRep", Company(), T("12"), I(0), I(2), I(1)), D(91000 + 91000 + 3 + 2e6 + 30 + 30));
  // Starting at period 1 drops the brought-forward totals and leaves the movements of periods 1
  // and 2.
  EXPECT_EQ(tallyx_.Call("GLRep", Company(), T("12"), I(1), I(2), I(1)), D(3 + 2e6 + 30 + 30));
  // Type 0 for period 2 alone gives 2000 for each of three accounts.
  EXPECT_EQ(tallyx_.Call("GLRep", Company(), T("12"), I(2), I(2), I(0)), D(2000 + 2000 + 2000));
  // A text that is no number names category 0, which holds the accounts without a reporting category.
  EXPECT_EQ(tallyx_.Call("GLRep", Company(), T("twelve"), I(1), I(2), I(1)),
            tallyx_.Call("GLRep", Company(), T("0"), I(1), I(2), I(1)));
  EXPECT_EQ(tallyx_.Call("GLRep", Company(), T("0"), I(1), I(2), I(1)), D(2e9 + 3));  // 20000A0 and the bank
}

TEST_F(GLCategoryFunctionsTest, CategoryBudgets) {
  // Current budgets of 2000000 (2 r) for periods 1 to 3 give 2+4+6; the 21 comes from the other B3
  // accounts.
  EXPECT_EQ(tallyx_.Call("GLFinBudget", Company(), T("B3"), T("YEAR TO DATE 3"), T("C")), D(2 + 4 + 6 + 21));
  // Type L reads last year's budget, 3 r, so period 3 alone gives 9.
  EXPECT_EQ(tallyx_.Call("GLFinBudget", Company(), T("B3"), T("3"), T("L")), D(9));
  // Period 3 current budgets of category 12: 6 from 2000000, 60 (20 r) from 3000000, and 0 from
  // the other two.
  EXPECT_EQ(tallyx_.Call("GLRepBudget", Company(), T("12"), T("3"), T("C")), D(6 + 0 + 60 + 0));
  EXPECT_EQ(tallyx_.Call("GLFinBudget", Company(), T("B9"), T("3"), T("C")), I(0));
  // 2000000's history budgets of periods 1 to 4 sum to 0, so it gives its period 4 alone (-3); 2100000
  // gives periods 1 to 4 (50).
  EXPECT_EQ(tallyx_.Call("GLFinBudgetHist", Company(), T("B3"), T("YEAR TO DATE 4"), I(2)), D(-3 + 50));
  // History year 1, period 7, of category 12 gives 35.
  EXPECT_EQ(tallyx_.Call("GLRepBudgetHist", Company(), T("12"), T("7"), I(1)), D(35));
  // History year 6 yields the integer 0.
  EXPECT_EQ(tallyx_.Call("GLRepBudgetHist", Company(), T("12"), T("7"), I(6)), I(0));
  DataSetFixture older(GLCompany(5));
  // A version-5 data set has no history budgets, so the result is the integer 0.
  EXPECT_EQ(tallyx_.Call("GLFinBudgetHist", T(older.dir()), T("B3"), T("7"), I(1)), I(0));
}

TEST_F(GLCategoryFunctionsTest, CatTitle) {
  struct Case {
    const char* code;
    const char* type;
    const char* expected;
  } cases[] = {
      {"B5", "F", "Fixed assets"},
      {"X5", "F", "Fixed assets"},
      {"i5", "f", "Sales"},
      {"12", "R", "Trading"},
      {"12", "", "Trading"},
      {"13", "R", "Category does not exist"},
      {"5", "F", "Category does not exist"},  // the number follows the first character
      {"B65541", "F", "Category does not exist"},
  };
  // Set to a marker value to show that CatTitle leaves the session's company path untouched.
  session_.company_path = "unchanged";
  for (const Case& c : cases) {
    EXPECT_EQ(tallyx_.Call("CatTitle", Company(), T(c.code), T(c.type)), T(c.expected)) << c.code << " " << c.type;
  }
  EXPECT_EQ(session_.company_path, "unchanged");
  // A blank directory is rejected before any lookup.
  EXPECT_EQ(tallyx_.Call("CatTitle", T("  "), T("B5"), T("F")), T("** Not a valid Pastel Directory **"));
  DataSetFixture bare(DataSetFixture::Company(20));
  // Without the category table the engine's open failure is reported as text, not as a title.
  EXPECT_EQ(tallyx_.Call("CatTitle", T(bare.dir()), T("12"), T("R")),
            T("Error opening required table - Error No (12)"));
}

TEST_F(GLCategoryFunctionsTest, GAAPTitle) {
  EXPECT_EQ(tallyx_.Call("GAAPTitle", Company(), T("GA100")), T("Trade receivables"));
  // Trailing spaces in the GAAP code are ignored.
  EXPECT_EQ(tallyx_.Call("GAAPTitle", Company(), T("GA100   ")), T("Trade receivables"));
  // An unknown GAAP code gives an empty title.
  EXPECT_EQ(tallyx_.Call("GAAPTitle", Company(), T("NONE")), T(""));
  DataSetFixture older(GLCompany(4));
  // A version-4 data set gets a notice text instead of a title.
  EXPECT_EQ(tallyx_.Call("GAAPTitle", T(older.dir()), T("GA100")), T("GAAP codes introduced late in version 2007"));
  DataSetFixture bare(DataSetFixture::Company(20));
  EXPECT_EQ(tallyx_.Call("GAAPTitle", T(bare.dir()), T("GA100")), T("Failed to Open GAAP Table"));
  // GAAPTitle must release every file it opened, so no slot of the session is still loaded.
  for (size_t k = 0; k < pastel::kFileCount; ++k) EXPECT_EQ(session_.Loaded(static_cast<pastel::FileId>(k)), nullptr);
}

}  // namespace
}  // namespace tallyx::functions
