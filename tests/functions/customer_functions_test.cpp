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

class CustomerFunctionsTest : public ::testing::TestWithParam<int> {
 protected:
  Variant Company() const { return T(data_.dir()); }
  Variant Call(const std::string& name, std::vector<Variant> args) {
    args.insert(args.begin(), Company());
    return tallyx_.Call(*FindFunction(name), args);
  }
  Variant Balance(const std::string& accounts, const std::string& period, Variant foreign = Variant()) {
    return Call("SLBalance", {T(accounts), T(period), foreign});
  }
  std::string Detail(const std::string& account, const std::string& field) {
    return platform::AsText(Call("SLDetail", {T(account), T(field)}));
  }

  DataSetFixture data_{LedgerCompany(GetParam())};
  pastel::Session session_{&btrieve::EngineBtrCall};
  Ttallyx10 tallyx_{session_};
};

// A's movement of period r is r this year and 1000 r last year; last year's total is 91000.
TEST_P(CustomerFunctionsTest, BalancePeriods) {
  const struct {
    const char* period;
    double value;
  } cases[] = {
      {"YEAR TO DATE 2", 91000 + 3},
      {"month 2", 91000 + 3},
      {"NET MONTH 2", 2},
      {"LAST YEAR 2", 3000},
      {"LAST YEAR TO DATE 2", 3000},
      {"NET LAST YEAR 2", 2000},
      {"YEAR TO DATE 13", 91000 + 91},
      {"anything", 91000},
      {"NET", 0},
      {"LAST YEAR", 0},
      {"MONTH 14", 91000},
      {"MONTH 2 ", 91000},
  };
  for (const auto& c : cases) EXPECT_EQ(Balance("A", c.period), D(c.value)) << c.period;
  // Foreign 1, as a number or a text, takes the foreign-currency movements; anything else the home ones.
  EXPECT_EQ(Balance("A", "NET MONTH 2", T("1")), D(1));
  EXPECT_EQ(Balance("A", "NET MONTH 2", I(1)), D(1));
  EXPECT_EQ(Balance("A", "NET MONTH 2", T("Y")), D(2));
  EXPECT_EQ(Balance("A", "LAST YEAR 1", I(2)), D(1000));
}

TEST_P(CustomerFunctionsTest, SalesPeriods) {
  const struct {
    const char* period;
    double value;
  } cases[] = {
      {"YEAR TO DATE 2", 30}, {"MONTH 2", 20},
      {"NET MONTH 2", 20},    {"LAST YEAR TO DATE 2", 30000},
      {"LAST YEAR 2", 20000}, {"NET LAST YEAR 2", 20000},
      {"YEAR TO DATE", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Call("SLSales", {T("A"), T(c.period)}), D(c.value)) << c.period;
}

// The numbered customers carry 1, 2, 4, ... in period 1: 2:1 12:2 100:4 105:8 0101:16 SKIP:32 -5:64
// 999999:128 ZZ0001:256 100000:512.
TEST_P(CustomerFunctionsTest, CodeLists) {
  const struct {
    const char* list;
    double value;
  } cases[] = {
      {"2,12", 3},
      {"2 12", 3},
      {"zz0001", 256},
      {"000001..000012", 3},   // looked up member by member
      {"000001..000200", 15},  // walked: 0101 lies among the keys but is no member
      {"-00010..000200", 79},
      {"000001..999999", 655},
      {"000105..100", 12},         // an end below the start: just the two ends
      {"100,000100..000100", 12},  // the same customer three times
      {"1..200", 0},               // the start is not 6 characters: one entry, which names nothing
      {"skip", 32},                // a code typed as a code
      {"Skip", 0},                 // the marker
      {"000001..99999999", 655},   // members wider than 6 characters find nothing
      {"999999..1000001", 128},    // ... rather than finding 100000 twice
      {"ZZ0001..ZZ0005", 0},       // a range that is not numeric stays one entry, which names nothing
      {"2,", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::AsText(Balance(c.list, "NET MONTH 1")), platform::AsText(D(c.value))) << c.list;
  }
  // Nothing found: the integer 0.
  EXPECT_EQ(Balance("X,Y", "NET MONTH 1"), I(0));
  EXPECT_EQ(Balance("", "NET MONTH 1"), I(0));
  // A customer that is not found between two lookups of one that is.
  EXPECT_EQ(Balance("A,X,A", "NET MONTH 2"), D(4));
  EXPECT_EQ(Call("SLSales", {T("000100..000105,2"), T("MONTH 1")}), D(6.5));
}

TEST_P(CustomerFunctionsTest, Categories) {
  EXPECT_EQ(Call("SLCatBalance", {I(3), T("NET MONTH 1"), I(0)}), D(1023));  // every numbered customer
  EXPECT_EQ(Call("SLCatBalance", {T("1"), T("NET MONTH 2"), T("1")}), D(1));
  EXPECT_EQ(Call("SLCatBalance", {I(9), T("NET MONTH 1"), I(0)}), I(0));
  EXPECT_EQ(Call("SLCatBalance", {T("abc"), T("NET MONTH 1"), I(0)}), I(0));  // category 0
  EXPECT_EQ(Call("SLCatSales", {I(1), T("LAST YEAR 3")}), D(30000));
  EXPECT_EQ(Call("SLCatSales", {I(70000), T("MONTH 1")}), I(0));

  EXPECT_EQ(Call("SLCatTitle", {I(1)}), T("Trade" + std::string(25, ' ')));
  EXPECT_EQ(Call("SLCatTitle", {I(0)}), T("No Category"));
  EXPECT_EQ(Call("SLCatTitle", {T("x")}), T("No Category"));
  EXPECT_EQ(Call("SLCatTitle", {I(7)}), T("Category not found"));
  EXPECT_EQ(Call("SLCatTitle", {I(65537)}), T("Category not found"));
}

TEST_P(CustomerFunctionsTest, Details) {
  const int v = GetParam();
  const bool v2 = v >= 2, v5 = v >= 5, v8 = v >= 8;
  const struct {
    const char* field;
    bool present;
    std::string value;
  } cases[] = {
      {"NAME", true, "Alpha Traders"},
      {"name", true, "Alpha Traders"},
      {"CATEGORY", true, "Trade"},
      {"ADDRESS1", true, "PO Box 1"},
      {"ADDRESS5", true, "8000"},
      {"VATREF", true, "VAT-1"},
      {"DISCOUNT", true, "12.5"},
      {"LASTCREDIT", true, "2025-02-03"},
      {"LASTAMOUNT", true, "1234.50"},
      {"BLOCKED", true, "Yes"},
      {"OPENITEM", true, "Yes"},
      {"COUNTRYCODE", true, "ZA"},
      {"CURRENCY", true, "2"},
      {"CREDIT", true, "50000"},
      {"PRICELIST", true, "2"},
      {"PRICENAME", true, "Wholesale"},
      {"USER1", true, "Region"},
      {"USER5", true, "U5"},
      {"FREIGHT", true, "Road"},
      {"SHIP", true, "Truck"},
      {"LPROG", v2, "LP"},
      {"LCARD", v2, "LC1"},
      {"DELADDR1", true, "Dock 4"},
      {"DELADDR2", true, "Harbour"},
      {"SALESMAN", true, "AB"},
      {"SALESMANNAME", true, "Anna Botha"},
      {"CONTACT", true, "Mary"},
      {"TELEPHONE", true, "021"},
      {"CELLPHONE", true, "082"},
      {"FAX", true, "022"},
      {"EMAIL", true, "a@example.com"},
      {"MONTHTERMS", true, "No"},
      {"TERMS", true, "21"},  // the ageing length of 14-day terms in the parameter record
      {"CUSTNAME", v8, "Ann"},
      {"CUSTSURNAME", v8, "Alpha"},
      {"CUSTID", v8, "ID7"},
      {"BANKNAME", v8, "Bank"},
      {"BANKBRANCH", v8, "250655"},
      {"BANKACCNUMBER", v8, "123"},
      {"THIRDPARTYID", v8, "TP"},
      {"PASSPORTNUMBER", v8, "P9"},
      {"CONTACTDOCS", v8, "Docs Person" + std::string(5, ' ')},
      {"EMAILSTMT", v8, "stmt@example.com" + std::string(184, ' ')},
      {" NAME", true, "Keyword not recognised"},
      {"CONTRAACCOUNT", true, "Keyword not recognised"},
  };
  for (const auto& c : cases) EXPECT_EQ(Detail("a", c.field), c.present ? c.value : "") << c.field;
  // Flags, numbers and dates a version lacks read as their neutral values.
  EXPECT_EQ(Detail("A", "CASHACCOUNT"), v2 ? "Yes" : "No");
  EXPECT_EQ(Detail("A", "CREATEDATE"), v5 ? "2020-06-30" : "1980-01-01");
  EXPECT_EQ(Detail("A", "SOLEPROPRIETOR"), v8 ? "Yes" : "No");
  EXPECT_EQ(Detail("A", "BANKTYPE"), v8 ? "2" : "0");
  EXPECT_EQ(Detail("A", "BANKRELATION"), v8 ? "3" : "0");
  // Monthly terms give the stored value; a customer without a contact record reads empty contacts.
  EXPECT_EQ(Detail("B", "MONTHTERMS"), "Yes");
  EXPECT_EQ(Detail("B", "TERMS"), "2");
  EXPECT_EQ(Detail("B", "CATEGORY"), "Cash");
  EXPECT_EQ(Detail("B", "CONTACT"), "");
  EXPECT_EQ(Detail("B", "PRICENAME"), "<unknown>");  // price list 0
  EXPECT_EQ(Detail("Q", "NAME"), "Account does not exist");
}

// The ageing-length table ends where the terms-kind letters begin (in version 1 from n = 47, later at n = 99):
// day terms that index past it get the neutral 30 days, never a count made of two letters ("PI" is 18768).
TEST(CustomerTerms, AgeingLengthNeverReadsTheTermsKindLetters) {
  nlohmann::json kinds = nlohmann::json::array();
  for (int n = 0; n < 100; ++n) kinds.push_back(n % 2 == 0 ? "P" : "I");
  const struct {
    int version;
    int terms_days;
    const char* terms;
  } cases[] = {{1, 1, "45"},  {1, 46, "30"},  {1, 47, "30"}, {1, 48, "30"},
               {20, 1, "45"}, {20, 98, "30"}, {20, 99, "30"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "version " << c.version << ", " << c.terms_days << " days");
    nlohmann::json description = LedgerCompany(c.version);
    description["files"]["accmasd.dat"] =
        nlohmann::json::array({{{"CustomerCode", "T"}, {"MonthTerms", 1}, {"TermsDays", c.terms_days}}});
    description["files"]["accprmdc.dat"] = nlohmann::json::array({{{"AgeingDays", {0, 45}}, {"TermsKind", kinds}}});
    DataSetFixture data(description);
    pastel::Session session(&btrieve::EngineBtrCall);
    Ttallyx10 tallyx(session);
    const Variant terms = tallyx.Call(*FindFunction("SLDetail"), {T(data.dir()), T("T"), T("TERMS")});
    EXPECT_EQ(platform::AsText(terms), c.terms);
  }
}

TEST_P(CustomerFunctionsTest, WithoutTheFiles) {
  testing::TempDir empty;
  const std::pair<const char*, std::vector<Variant>> calls[] = {
      {"SLBalance", {T("A"), T("MONTH 1"), I(0)}},
      {"SLSales", {T("A"), T("MONTH 1")}},
      {"SLCatBalance", {I(1), T("MONTH 1"), I(0)}},
      {"SLCatSales", {I(1), T("MONTH 1")}},
      {"SLCatTitle", {I(1)}},
      {"SLDetail", {T("A"), T("NAME")}},
  };
  for (auto [name, args] : calls) {
    args.insert(args.begin(), T(empty.dir()));
    EXPECT_EQ(tallyx_.Call(*FindFunction(name), args), T("** Not a valid Pastel Directory **")) << name;
  }
  // A data set whose customer files are missing.
  DataSetFixture gl_only{DataSetFixture::Company(GetParam())};
  const Variant company = T(gl_only.dir());
  EXPECT_EQ(tallyx_.Call(*FindFunction("SLBalance"), {company, T("A"), T("MONTH 1")}), I(0));
  EXPECT_EQ(tallyx_.Call(*FindFunction("SLCatSales"), {company, I(1), T("MONTH 1")}), I(0));
  EXPECT_EQ(tallyx_.Call(*FindFunction("SLCatTitle"), {company, I(1)}), T("Not Found"));
  EXPECT_EQ(tallyx_.Call(*FindFunction("SLDetail"), {company, T("A"), T("NAME")}),
            T("** Not a valid Pastel Directory **"));
}

INSTANTIATE_TEST_SUITE_P(Versions, CustomerFunctionsTest, ::testing::Values(1, 20));

}  // namespace
}  // namespace tallyx::functions
