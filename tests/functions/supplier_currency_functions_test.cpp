/*
 * Checks supplier functions against a ledger company in versions 1, 5 and 20. These are balances
 * and purchases, category titles and detail keywords, whose answers shift with the version's
 * fields. A fixed version-20 company then checks exchange rates and currency names. The tests
 * cover the fallback rate of one, text arguments that are converted, and failures that either
 * throw ConversionError or return message text.
 */
#include <gtest/gtest.h>

#include "btrieve/engine.h"
#include "functions/tallyx10.h"
#include "support/ledger_fixture.h"
#include "support/variants.h"

namespace tallyx::functions {
namespace {

using platform::Variant;
using testing::D;
using testing::DataSetFixture;
using testing::I;
using testing::LedgerCompany;
using testing::T;

// Same order rule as the job fixture: tallyx_ takes session_, so it is declared after it.
class SupplierFunctionsTest : public ::testing::TestWithParam<int> {
 protected:
  Variant Company() const { return T(data_.dir()); }
  Variant Call(const std::string& name, std::vector<Variant> args) {
    args.insert(args.begin(), Company());
    return tallyx_.Call(*FindFunction(name), args);
  }
  // PLDetail answers are turned to text so the case table can hold plain strings.
  std::string Detail(const std::string& account, const std::string& field) {
    return platform::AsText(Call("PLDetail", {T(account), T(field)}));
  }

  DataSetFixture data_{LedgerCompany(GetParam())};
  pastel::Session session_{&btrieve::EngineBtrCall};
  Ttallyx10 tallyx_{session_};
};

// S1 moves -r this year and -1000 r last year and purchases 10 r and 10000 r; S2 moves -1000 and
// purchases -500 in period 1. Suppliers answer with the sign changed.
TEST_P(SupplierFunctionsTest, BalancesAndPurchasesChangeSign) {
  // Balance carries last year's total: sign-changed, last year's moves are 1000 × (1+…+13) =
  // 91000, plus this year's 1 + 2, giving 91003.
  EXPECT_EQ(Call("PLBalance", {T("s1"), T("YEAR TO DATE 2"), I(0)}), D(91003));
  // A comma list sums its accounts: S1's 1 plus S2's 1000.
  EXPECT_EQ(Call("PLBalance", {T("S1,S2"), T("NET MONTH 1"), I(0)}), D(1001));
  // A known account with no moves gives double 0, while the unknown S9 gives integer 0.
  EXPECT_EQ(Call("PLBalance", {T("S2"), T("LAST YEAR 1"), I(0)}), D(0));
  EXPECT_EQ(Call("PLBalance", {T("S9"), T("MONTH 1"), I(0)}), I(0));
  // Purchases of 10 r change sign: month 2 is -20, and S1 plus S2 to date 1 is -(10 - 500) = 490.
  EXPECT_EQ(Call("PLPurchases", {T("S1"), T("MONTH 2")}), D(-20));
  EXPECT_EQ(Call("PLPurchases", {T("S1,S2"), T("YEAR TO DATE 1")}), D(490));
  EXPECT_EQ(Call("PLPurchases", {T("S1"), T("LAST YEAR TO DATE 2")}), D(-30000));
}

// Category 0 always has its fixed title. Up to version 5 other numbers give the unavailable
// message. From version 6 unknown numbers, even -70000, give a single space.
TEST_P(SupplierFunctionsTest, CategoryTitles) {
  const int v = GetParam();
  EXPECT_EQ(Call("PLCatTitle", {I(0)}), T("No Category"));
  if (v <= 5) {
    EXPECT_EQ(Call("PLCatTitle", {I(3)}), T("Not available in this Pastel data set"));
  } else {
    EXPECT_EQ(Call("PLCatTitle", {I(3)}), T("Importers"));
    EXPECT_EQ(Call("PLCatTitle", {I(4)}), T(" "));
    EXPECT_EQ(Call("PLCatTitle", {I(-70000)}), T(" "));
    // Without the category file the result stays empty.
    DataSetFixture no_categories{DataSetFixture::Company(v)};
    // This overload takes the function name as text and the arguments directly.
    EXPECT_TRUE(tallyx_.Call("PLCatTitle", T(no_categories.dir()), I(3)).IsEmpty());
  }
}

// Fields added in later versions read as empty or as default values before their version: contra
// account before 2, category -1 and date 1980-01-01 before 6 and 5, and supervisor names before 8.
TEST_P(SupplierFunctionsTest, Details) {
  const int v = GetParam();
  const bool v5 = v >= 5, v6 = v >= 6, v8 = v >= 8;
  const struct {
    const char* field;
    std::string value;
  } cases[] = {
      {"NAME", "Supplier One"},
      {"ADDRESS2", "Park"},
      {"DELADDR2", "Park"},  // the postal address, not the stored delivery lines
      {"DELADDR1", "Unit 1"},
      {"CONTACT", "Sam"},
      {"TELEPHONE", "011"},
      {"CELLPHONE", "083"},
      {"FAX", "012"},
      {"EMAIL", "s@example.com"},
      {"CONTRAACCOUNT", v >= 2 ? "3000000" : ""},
      {"LASTCREDIT", "2025-01-31"},
      {"LASTAMOUNT", "-20.00"},
      {"MONTHTERMS", "No"},
      {"TERMS", "21"},
      {"CATEGORY", v6 ? "3" : "-1"},
      {"CREATEDATE", v5 ? "2019-01-10" : "1980-01-01"},
      {"SUPNAME", v8 ? "Sue" : ""},
      {"SUPSURNAME", v8 ? "Plier" : ""},
      {"SUPID", v8 ? "SID" : ""},
      {"BLOCKED", "No"},
      {"DISCOUNT", "Keyword not recognised"},
      {"SALESMAN", "Keyword not recognised"},
  };
  for (const auto& c : cases) EXPECT_EQ(Detail("S1", c.field), c.value) << c.field;
  EXPECT_EQ(Detail("S3", "NAME"), "Account does not exist");
  EXPECT_EQ(Detail("S2", "TERMS"), "30");  // terms 0 without monthly terms: 30 days
}

// 1, 5 and 20 fall before, at and after the version limits used in Details.
INSTANTIATE_TEST_SUITE_P(Versions, SupplierFunctionsTest, ::testing::Values(1, 5, 20));

class CurrencyFunctionsTest : public ::testing::Test {
 protected:
  // Arguments go through unchanged, so tests can pass numbers, text or an empty Variant.
  Variant Rate(Variant currency, Variant period, Variant this_year) {
    return tallyx_.Call("GetExchangeRate", T(data_.dir()), currency, period, this_year);
  }

  // Currency 2: this year's rate of period r is 18 + r / 2, last year's 17.
  DataSetFixture data_{LedgerCompany(20)};
  pastel::Session session_{&btrieve::EngineBtrCall};
  Ttallyx10 tallyx_{session_};
};

TEST_F(CurrencyFunctionsTest, ExchangeRates) {
  // Currency Variants hold ten-thousandths, so 10000 is a rate of 1; the fallback comes back as
  // this currency value, not as a double.
  const Variant one = Variant::FromCurrency(10000);
  // Period 3 this year: 18 + 3 / 2 = 19.5.
  EXPECT_EQ(Rate(I(2), I(3), I(0)), D(19.5));
  EXPECT_EQ(Rate(T("2"), T("3"), T("0")), D(19.5));
  EXPECT_EQ(Rate(I(2), I(3), I(1)), D(17));
  EXPECT_EQ(Rate(I(2), I(3), Variant()), D(19.5));  // empty is 0: this year
  // Unreadable period text is taken as period 1: 18 + 1 / 2 = 18.5.
  EXPECT_EQ(Rate(I(2), T("abc"), I(0)), D(18.5));   // period 1
  // Periods outside 1 to 13, unknown currencies and a missing currency file all give the rate of
  // one.
  EXPECT_EQ(Rate(I(2), I(14), I(0)), one);
  EXPECT_EQ(Rate(I(2), I(0), I(0)), one);
  EXPECT_EQ(Rate(I(5), I(1), I(0)), one);
  EXPECT_EQ(Rate(I(65538), I(1), I(0)), one);  // not currency 2 cut to 16 bits
  EXPECT_THROW(Rate(T("abc"), I(1), I(0)), platform::ConversionError);
  EXPECT_THROW(Rate(I(2), I(1), T("this")), platform::ConversionError);
  DataSetFixture no_currencies{DataSetFixture::Company(20)};
  EXPECT_EQ(tallyx_.Call("GetExchangeRate", T(no_currencies.dir()), I(2), I(1), I(0)), one);
}

// A missing table gives text with a status code in parentheses that is not 0, rather than the
// not-found message.
TEST_F(CurrencyFunctionsTest, CurrencyNames) {
  EXPECT_EQ(tallyx_.Call("GetExchName", T(data_.dir()), I(2)), T("US Dollar"));
  EXPECT_EQ(tallyx_.Call("GetExchName", T(data_.dir()), I(3)), T("Currency code not found"));
  EXPECT_THROW(tallyx_.Call("GetExchName", T(data_.dir()), T("abc")), platform::ConversionError);
  DataSetFixture no_currencies{DataSetFixture::Company(20)};
  const Variant name = tallyx_.Call("GetExchName", T(no_currencies.dir()), I(2));
  EXPECT_EQ(name.text().rfind("ERROR: Opening Currency Table (", 0), 0u) << name.text();
  EXPECT_NE(name.text(), "ERROR: Opening Currency Table (0)");
}

}  // namespace
}  // namespace tallyx::functions
