/*
 * Tests the single-account general-ledger functions (GLBalance, CBBalance, GLBudget, GLDetails,
 * GLHistBal and GLHistBud) on fixture data sets of several versions. Each test builds its own data
 * set, calls the function through Ttallyx10 by name or through its table row, and checks period
 * keyword parsing, account lists and ranges, history years, and the results for broken or older
 * directories. Numeric results go through IsNumber, so an empty lookup (integer 0) and a computed
 * 0 both pass where 0 is expected. Several tests end with ExpectAllClosed, which requires each
 * call to release the files it loaded.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "btrieve/engine.h"
#include "functions/tallyx10.h"
#include "platform/variant.h"
#include "support/gl_fixture.h"
#include "support/variants.h"

namespace tallyx::functions {
namespace {

using platform::Variant;
using platform::VariantType;
using testing::DataSetFixture;
using testing::GLCompany;
using testing::T;

class GLFunctionsTest : public ::testing::Test {
 protected:
  Variant Company() const { return T(data_.dir()); }
  // Walks every file slot of the session; a loaded slot left behind by a function call fails the
  // test.
  void ExpectAllClosed() {
    for (size_t k = 0; k < pastel::kFileCount; ++k) EXPECT_EQ(session_.Loaded(static_cast<pastel::FileId>(k)), nullptr);
  }

  DataSetFixture data_{GLCompany(20)};
  // The session uses the engine call, so functions open the fixture's real files; it must be
  // declared before tallyx_, which is built from it.
  pastel::Session session_{&btrieve::EngineBtrCall};
  Ttallyx10 tallyx_{session_};
};

// A number result: the integer 0 when no account was found, else the double sum.
::testing::AssertionResult IsNumber(const Variant& v, double expected) {
  // Doubles are compared exactly, because the fixture figures are small integers or halves that a
  // double holds exactly.
  if (v.type() == VariantType::kDouble && v.dbl() == expected) return ::testing::AssertionSuccess();
  // The integer 0 passes only when 0 is expected, so a missing account cannot pass as a nonzero
  // figure.
  if (v.type() == VariantType::kInteger && v.integer() == 0 && expected == 0) return ::testing::AssertionSuccess();
  // The failure message shows the variant's type and text, so an integer result where a double was
  // wanted is visible.
  return ::testing::AssertionFailure() << platform::VariantTypeName(v.type()) << " " << platform::AsText(v)
                                       << ", expected " << expected;
}

TEST_F(GLFunctionsTest, GLBalancePeriodKeywords) {
  // 2000000 is a balance-sheet account (TY[r] = r, LY[r] = 1000 r); 3000000 an income account (TY[r] = 10 r).
  // The current period is 4.
  struct Case {
    const char* account;
    const char* period;
    double expected;
  } cases[] = {
      {"2000000", "MONTH 3", 91006},
      {"2000000", "month 3", 91006},
      {"2000000", "NET CHANGE 3", 3},
      {"3000000", "MONTH 3", 30},
      {"3000000", "NET CHANGE 3", 30},
      {"2000000", "YEAR TO DATE 13", 91091},
      {"3000000", "YEAR TO DATE 2", 30},
      {"2000000", "MONTH 1", 91001},
      {"2000000", "MONTH 10", 91055},
      {"2000000", " MONTH 3", 91000},  // unrecognised: the balance brought forward
      {"2000000", "MONTH 14", 91000},
      {"2000000", "MONTH 03", 91000},
      {"2000000", "NET CHANGE 14", 0},
      {"2000000", "OPENING BALANCE", 91000},
      {"3000000", "OPENING BALANCE", 0},
      {"2000000", "THIS MONTH", 91010},
      {"3000000", "THIS MONTH", 40},
      {"2000000", "THIS MONTH LAST YEAR", 10000},
      {"3000000", "THIS MONTH LAST YEAR", 4000},
      {"2000000", "LAST YEAR MONTH 4", 10000},
      {"3000000", "LAST YEAR MONTH 4", 4000},
      {"2000000", "LAST YEAR NET CHANGE 4", 4000},
      {"2000000", "LAST YEAR TO DATE 2", 3000},
      {"2000000", "YEAR TO DATE", 91010},
      {"3000000", "YEAR TO DATE", 100},
      {"3000000", "LAST YEAR TO DATE", 10000},
      // Lists: a balance-sheet and an income account each read by its own type.
      {"2000000,3000000", "MONTH 3", 91036},
      {"2000000 3000000", "MONTH 3", 91036},
      {"2000000,9999999,", "MONTH 3", 91006},
      {"3000000,3000000", "NET CHANGE 1", 20},
      {"2000000   ", "NET CHANGE 1", 1},
      // Ranges add the accounts that exist among their numbers, and nothing that is not such a number.
      {"1999999..2100000", "NET CHANGE 2", 1000004},
      {"2100000..2000000", "NET CHANGE 2", 4},
      {"2000000..2000000", "NET CHANGE 2", 4},
      {"2000000..99999999", "NET CHANGE 1", 1000 * 1000 + 1 + 1 + 500 + 10 + 10 + 1},
      {"9999999", "MONTH 3", 0},
      {"200000", "MONTH 3", 0},  // looked up as 0200000
  };
  // Worked cases: MONTH 3 on 2000000 is 91000 brought forward (last year's 1000 r over 13 periods)
  // plus 1+2+3; on income account 3000000 it is period 3 alone, 30. THIS MONTH uses current period
  // 4: 91000+1+2+3+4 = 91010. An unrecognised keyword, MONTH 14 or MONTH 03 falls back to the
  // brought-forward 91000. In lists each account is read by its own type (91006+30 = 91036), a
  // repeated account counts twice (10+10), and a missing account or a trailing comma adds nothing.
  // The code 200000 is looked up as 0200000 and is not found.
  for (const Case& c : cases) {
    EXPECT_TRUE(IsNumber(tallyx_.Call("GLBalance", Company(), T(c.account), T(c.period)), c.expected))
        << c.account << " / " << c.period;
  }
  // Every case above must have closed its files again.
  ExpectAllClosed();
}

TEST_F(GLFunctionsTest, RangeAddsWhatTheExpandedListAdds) {
  // The first range holds the code 20000A0 in key order, which is none of its numbers.
  std::string listed;
  // Writes out every number of both ranges, each followed by a comma, including a trailing one.
  for (int n = 2000000; n <= 2000100; ++n) listed += std::to_string(n) + ",";
  for (int n = 2049990; n <= 2050010; ++n) listed += std::to_string(n) + ",";
  const Variant by_range =
      tallyx_.Call("GLBalance", Company(), T("2000000..2000100,2049990..2050010"), T("YEAR TO DATE"));
  const Variant by_list = tallyx_.Call("GLBalance", Company(), T(listed), T("YEAR TO DATE"));
  // 91010 is 2000000's YEAR TO DATE; equal results show that the range skips 20000A0 just as the
  // list does, since the list never names it.
  EXPECT_TRUE(IsNumber(by_range, 4e6 + 91010));
  EXPECT_EQ(by_range, by_list);
}

TEST_F(GLFunctionsTest, NotADataSetOrNoCalendarGivesNoFigure) {
  testing::TempDir empty;
  // An empty directory is reported as not a data set.
  EXPECT_EQ(tallyx_.Call("GLBalance", T(empty.dir()), T("2000000"), T("MONTH 1")),
            T("** Not a valid Pastel Directory **"));
  // GLHistBud uses the same directory check.
  EXPECT_EQ(tallyx_.Call("GLHistBud", T(empty.dir()), T("2000000"), T("1"), Variant::Integer(1)),
            T("** Not a valid Pastel Directory **"));
  testing::TempDir broken;
  // Creates an empty accmas.dat so that the directory passes the data set check but holds no
  // readable records.
  std::ofstream(broken.File("accmas.dat"));
  // With such a file GLBalance yields the integer 0 rather than the error text.
  EXPECT_EQ(tallyx_.Call("GLBalance", T(broken.dir()), T("2000000"), T("MONTH 1")), Variant::Integer(0));
  EXPECT_EQ(tallyx_.Call("GLBudget", T(broken.dir()), T("2000000"), T("1"), T("C")), Variant::Integer(0));
  // GLDetails still reports this directory with the error text.
  EXPECT_EQ(tallyx_.Call("GLDetails", T(broken.dir()), T("2000000"), T("DESCR")),
            T("** Not a valid Pastel Directory **"));
}

TEST_F(GLFunctionsTest, CBBalanceHomeOrCashbookCurrency) {
  // The bank account's cash-book movements are 0.5 r this year and 50 r last year.
  EXPECT_EQ(tallyx_.Call("CBBalance", Company(), T("8410000"), T("MONTH 3"), T("H")),
            tallyx_.Call("GLBalance", Company(), T("8410000"), T("MONTH 3")));
  // Lower-case h does not select home currency: the cash-book figures give 4550 brought forward
  // (50 r over 13 periods) plus 0.5 × (1+2+3).
  EXPECT_TRUE(IsNumber(tallyx_.Call("CBBalance", Company(), T("8410000"), T("MONTH 3"), T("h")), 4550 + 3));
  // An empty currency argument also reads the cash book: NET CHANGE 2 is 0.5 × 2.
  EXPECT_TRUE(IsNumber(tallyx_.Call("CBBalance", Company(), T("8410000"), T("NET CHANGE 2"), Variant()), 1));
  // An account without a cash-book record adds nothing.
  EXPECT_TRUE(IsNumber(tallyx_.Call("CBBalance", Company(), T("8410000,2000000"), T("NET CHANGE 2"), T("F")), 1));
  // An account with no cash-book record on its own gives 0.
  EXPECT_TRUE(IsNumber(tallyx_.Call("CBBalance", Company(), T("2000000"), T("NET CHANGE 2"), T("F")), 0));
  // The range reaches only the bank account; last year's 50 + 100 gives 150.
  EXPECT_TRUE(
      IsNumber(tallyx_.Call("CBBalance", Company(), T("8400000..8500000"), T("LAST YEAR TO DATE 2"), T("F")), 150));
  ExpectAllClosed();
}

TEST_F(GLFunctionsTest, GLBudgetReadings) {
  // 2000000 budgets: this year 2 r, last year 3 r, next year 4 r; 3000000: this year 20 r.
  struct Case {
    const char* account;
    const char* period;
    const char* type;
    double expected;
  } cases[] = {
      {"2000000", "3", "C", 6},
      {"2000000", "3", "X", 0},
      {"2000000", "YEAR TO DATE 3", "X", 12},
      {"2000000", "YEAR TO DATE 6", "L", 63},
      {"2000000", "LAST YEAR TO DATE 6", "C", 63},
      {"2000000", "6", "F", 24},
      {"2000000", "6", "c", 12},
      {"2000000", "FUTURE YEAR TO DATE 2", "C", 12},
      {"2000000", "YEAR TO DATE 2", "F", 12},
      {"2000000", "YEAR TO DATE", "C", 0},
      {"2000000", "14", "C", 0},
      {"2000000", "0", "C", 0},
      {"2000000,3000000", "YEAR TO DATE 2", "C", 66},
      {"1999999..3000000", "2", "C", 4 + 7 + 500 + 40},
  };
  // Worked cases: type C reads this year (period 3 is 6), L last year (3 × 21 = 63 to period 6), F
  // next year (4 × 6 = 24). A LAST or FUTURE prefix overrides the type. Lower-case c gives 12 at
  // period 6, the current figure. X gives 0 for a single period but 2+4+6 with YEAR TO DATE 3.
  // YEAR TO DATE without a number, 0 and 14 give 0. In the list, 2000000 adds 2+4 and 3000000 adds
  // 20+40, giving 66.
  for (const Case& c : cases) {
    EXPECT_TRUE(IsNumber(tallyx_.Call("GLBudget", Company(), T(c.account), T(c.period), T(c.type)), c.expected))
        << c.account << " / " << c.period << " / " << c.type;
  }
}

TEST_F(GLFunctionsTest, GLDetailsFields) {
  struct Case {
    const char* account;
    const char* field;
    const char* expected;
  } cases[] = {
      {"3000000", "FINCAT", "I5"},
      {"4000000", "FINCAT", "B80"},
      {"2000000", "fincat", "B3"},
      {"2000000", " FINCAT", "Keyword not recognised"},
      {"2000000", "DESCR", "Debtors"},
      {"2000000", "REPCAT", "12"},
      {"2000000", "EXTERNAL", "EXT-1"},
      {"2000000", "GAAP", "GA100"},
      {"2000000", "GAAPTITLE", "Trade receivables"},
      {"2100000", "GAAPTITLE", ""},
      {"2000000", "FAX", "Keyword not recognised"},
      {"9999999", "DESCR", "Account does not exist 9999999"},
      {"20000001", "DESCR", "Debtors"},  // the lookup cuts the code to its width
  };
  // Field names match in any case, but a leading space makes the keyword unrecognised; an
  // eight-digit code is cut to the seven-character width and finds 2000000.
  for (const Case& c : cases) {
    EXPECT_EQ(tallyx_.Call("GLDetails", Company(), T(c.account), T(c.field)), T(c.expected))
        << c.account << " " << c.field;
  }
  // A double account number is turned into its text code before the lookup.
  EXPECT_EQ(tallyx_.Call("GLDetails", Company(), Variant::Double(2000000), T("DESCR")), T("Debtors"));
  // GLDetails must not leave files loaded either.
  ExpectAllClosed();

  DataSetFixture older(GLCompany(4));
  // In a version-4 data set GAAP gives n/a and GAAPTITLE gives na.
  EXPECT_EQ(tallyx_.Call("GLDetails", T(older.dir()), T("2000000"), T("GAAP")), T("n/a"));
  EXPECT_EQ(tallyx_.Call("GLDetails", T(older.dir()), T("2000000"), T("GAAPTITLE")), T("na"));
  auto without_gaap = GLCompany(20);
  // Removes the GAAP table from the version-20 file set; GAAPTITLE then is not recognised as a
  // keyword.
  without_gaap["files"].erase("ACCGAAP.DAT");
  DataSetFixture no_gaap(without_gaap);
  EXPECT_EQ(tallyx_.Call("GLDetails", T(no_gaap.dir()), T("2000000"), T("GAAPTITLE")), T("Keyword not recognised"));
}

TEST_F(GLFunctionsTest, GLHistBalInHistoryYears) {
  // History year 2 of 2000000 (balance sheet), 2100000 and 3000000 (income): opening 200, movement r + 20.
  struct Case {
    const char* account;
    const char* period;
    double expected;
  } cases[] = {
      {"2000000", "MONTH 3", 200 + 21 + 22 + 23},
      {"3000000", "MONTH 3", 23},
      {"2000000", "NET CHANGE 3", 23},
      {"2000000", "YEAR TO DATE", 200 + 21 + 22 + 23 + 24},
      {"3000000", "YEAR TO DATE", 21 + 22 + 23 + 24},
      {"3000000", "THIS MONTH", 24},
      {"2000000", "LAST YEAR TO DATE 3", 0},
      {"2000000", "THIS MONTH LAST YEAR", 0},
      {"2000000", "OPENING BALANCE", 200},
      {"3000000", "OPENING BALANCE", 200},
      {"2000000", "anything", 200},
      {"3000000", "anything", 0},
      {"2000000", "NET", 0},
      {"2000000,3000000", "MONTH 3", 266 + 23},
      {"1999999..3000000", "NET CHANGE 1", 21 * 3},
      {"4000000", "MONTH 3", 0},  // no history record
  };
  // History year 2: balance-sheet MONTH 3 is opening 200 plus 21+22+23, while income account
  // 3000000 gives 23 alone. YEAR TO DATE runs to current period 4. LAST YEAR keywords, and NET
  // without a number, give 0. An unrecognised keyword gives the opening 200 for a balance-sheet
  // account and 0 for an income account. The list adds 266 and 23, and the range gives 21 for each
  // of three accounts.
  for (const Case& c : cases) {
    EXPECT_TRUE(
        IsNumber(tallyx_.Call("GLHistBal", Company(), T(c.account), T(c.period), Variant::Integer(2)), c.expected))
        << c.account << " / " << c.period;
  }
  // Years 0, 6 and -1 yield the integer 0.
  for (int year : {0, 6, -1}) {
    EXPECT_EQ(tallyx_.Call("GLHistBal", Company(), T("2000000"), T("MONTH 3"), Variant::Integer(year)),
              Variant::Integer(0));
  }
  // Year 5 given as text is converted and read: NET CHANGE 1 gives 51.
  EXPECT_TRUE(IsNumber(tallyx_.Call("GLHistBal", Company(), T("2000000"), T("NET CHANGE 1"), T("5")), 51));
  // A year that is not a number throws.
  EXPECT_THROW(tallyx_.Call("GLHistBal", Company(), T("2000000"), T("MONTH 3"), T("two")), platform::ConversionError);
  ExpectAllClosed();
}

TEST_F(GLFunctionsTest, GLHistBudReadings) {
  // History budgets of year 2: 2000000 has 5, -5, 3, -3, 1 in periods 1 to 5; 2100000 has 5 r.
  struct Case {
    const char* account;
    const char* period;
    double expected;
  } cases[] = {
      {"2100000", "7", 35},
      {"2100000", "YEAR TO DATE 7", 140},
      {"2100000", "year to date 3", 30},
      {"2100000", "YEAR TO DATE", 0},
      {"2100000", "YEAR TO DATE 14", 0},
      {"2100000", "14", 0},
      {"2100000", "seven", 0},
      {"2000000,2100000", "YEAR TO DATE 4", -3 + 50},
      {"2000000", "YEAR TO DATE 5", 1},
  };
  // 2100000 has 5 r: period 7 gives 35 and YEAR TO DATE 7 gives 5 × (1+…+7) = 140; the keyword
  // matches in any case. An empty, out-of-range or non-numeric period gives 0. 2000000's periods 1
  // to 4 sum to 0, so only period 4 (-3) is given; periods 1 to 5 sum to 1, which is given.
  for (const Case& c : cases) {
    EXPECT_TRUE(
        IsNumber(tallyx_.Call("GLHistBud", Company(), T(c.account), T(c.period), Variant::Integer(2)), c.expected))
        << c.account << " / " << c.period;
  }
  // History year 9 yields the integer 0.
  EXPECT_EQ(tallyx_.Call("GLHistBud", Company(), T("2100000"), T("7"), Variant::Integer(9)), Variant::Integer(0));
}

TEST_F(GLFunctionsTest, HistoryFunctionsBeforeVersion6GiveZero) {
  // A version-5 data set: both history functions yield the integer 0, while GLBalance still reads
  // its figures.
  DataSetFixture older(GLCompany(5));
  EXPECT_EQ(tallyx_.Call("GLHistBal", T(older.dir()), T("2000000"), T("MONTH 3"), Variant::Integer(1)),
            Variant::Integer(0));
  EXPECT_EQ(tallyx_.Call("GLHistBud", T(older.dir()), T("2000000"), T("7"), Variant::Integer(1)), Variant::Integer(0));
  EXPECT_TRUE(IsNumber(tallyx_.Call("GLBalance", T(older.dir()), T("2000000"), T("NET CHANGE 1")), 1));
  ExpectAllClosed();
}

TEST_F(GLFunctionsTest, SixCharacterCodesOfVersion1) {
  // Two accounts with six-character codes: 100000 (category 81) with 1 r and 100001 (category 2)
  // with 2 r.
  nlohmann::json files = {{"accmas.dat",
                           {{{"AccountCode", "100000"}, {"FinCategory", 81}, {"ThisYear", testing::Series(1)}},
                            {{"AccountCode", "100001"}, {"FinCategory", 2}, {"ThisYear", testing::Series(2)}}}}};
  DataSetFixture v1(DataSetFixture::Company(1, files));
  EXPECT_TRUE(IsNumber(tallyx_.Call("GLBalance", T(v1.dir()), T("100000"), T("NET CHANGE 2")), 2));
  // The range adds 2 from 100000 and 4 from 100001.
  EXPECT_TRUE(IsNumber(tallyx_.Call("GLBalance", T(v1.dir()), T("099999..100001"), T("NET CHANGE 2")), 6));
  // A seven-character code is cut to the six-character width of version 1, so it finds 100000.
  EXPECT_TRUE(IsNumber(tallyx_.Call("GLBalance", T(v1.dir()), T("1000000"), T("NET CHANGE 2")), 2));
  // Category number 81 is reported as I1 in this version.
  EXPECT_EQ(tallyx_.Call("GLDetails", T(v1.dir()), T("100000"), T("FINCAT")), T("I1"));
}

TEST_F(GLFunctionsTest, CalledThroughTheTable) {
  // The table lookup ignores case, and a double account number is converted to its code.
  EXPECT_TRUE(
      IsNumber(tallyx_.Call(*FindFunction("glbalance"), {Company(), Variant::Double(2000000), T("MONTH 3")}), 91006));
  // A double history year is accepted as year 2.
  EXPECT_TRUE(
      IsNumber(tallyx_.Call(*FindFunction("GLHistBud"), {Company(), T("2100000"), T("7"), Variant::Double(2)}), 35));
  for (const char* name :
       {"GLBalance", "CBBalance", "GLBudget", "GLDetails", "GLHistBal", "GLHistBud", "CatTitle", "GLFin", "GLRep",
        "GLFinBudget", "GLRepBudget", "GLFinBudgetHist", "GLRepBudgetHist", "GAAPTitle"}) {
    // Every general-ledger and category function named here must be built into this tallyx.
    EXPECT_TRUE(Ttallyx10::IsAvailable(*FindFunction(name))) << name;
  }
}

}  // namespace
}  // namespace tallyx::functions
