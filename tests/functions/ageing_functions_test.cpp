// SLAge, SLAgeDoc, PLAge, PLAgeDoc and SLItem on a small ledger: open-item and balance-forward customers and
// suppliers, aged at 2026-12-31, and the history lines of one customer's item.
#include <gtest/gtest.h>

#include "btrieve/engine.h"
#include "functions/tallyx10.h"
#include "support/ledger_fixture.h"
#include "support/variants.h"

namespace tallyx::functions {
namespace {

using nlohmann::json;
using platform::Variant;
using testing::DataSetFixture;
using testing::I;
using testing::T;

// Builds a master record whose code field is named by key. Every record gets TermsDays 14, and
// BalanceThisYear is a one-element array holding the balance that the buckets must add up to.
json Master(const char* key, const char* code, int open_item, int month_terms, double balance) {
  return {{key, code},
          {"OpenItem", open_item},
          {"MonthTerms", month_terms},
          {"TermsDays", 14},
          {"BalanceThisYear", {balance}}};
}

// Builds an open-item record. GroupRef ties items of one account together, as INV2's 150 and -50
// net to the 100 in the expected buckets.
json Item(const char* ledger, const char* code, const char* kind, const char* ref, const char* date, double amount) {
  return {{"LedgerType", ledger}, {"AccountCode", code}, {"DocKind", kind},
          {"GroupRef", ref},      {"DocDate", date},     {"Amount", amount}};
}

// Builds a dated transaction for the balance-forward accounts, which age their postings rather
// than grouped items.
json Trn(const char* ledger, const char* code, const char* date, double amount) {
  return {{"LedgerType", ledger}, {"AccountCode", code}, {"TranDate", date}, {"Amount", amount}};
}

// Builds a history line posted to account OI with document number 1, so OI is the only account
// that ever has item sales.
json Line(int type, const char* item, int period, double total, double net, double qty, const char* store) {
  return {{"DocType", type},    {"DocNumber", "1"}, {"ItemCode", item}, {"AccountCode", "OI"}, {"Period", period},
          {"LineTotal", total}, {"NetValue", net},  {"Quantity", qty},  {"StoreCode", store}};
}

// Terms 14 are 21-day buckets; monthly terms are 30-day ones.
json AgeingCompany(int version) {
  // The ItemSales expectations read period 103 as this year's month 3 and period 3 as last year's.
  // The DocType 1 line of 999 never enters the WIDGET totals, the DocType 4 line reads negated,
  // and GADGET is summed apart.
  json lines = json::array({Line(3, "WIDGET", 103, 100, 90, 2, "001"), Line(4, "WIDGET", 103, 30, 27, 1, "002"),
                            Line(3, "WIDGET", 3, 500, 450, 5, "001"), Line(1, "WIDGET", 103, 999, 999, 9, "001"),
                            Line(3, "GADGET", 103, 7, 7, 1, "001")});
  // Version 1 records carry no store code, so the field is dropped, and store filtering is only
  // checked for later versions.
  if (version == 1) {
    for (json& l : lines) l.erase("StoreCode");
  }
  // Customer OI is open item with a balance of 300, BF is balance forward with 1000 but only 800
  // posted, and ZERO is open item with items that cancel. Supplier balances are stored negative.
  json files = {
      {"accmasd.dat", json::array({Master("CustomerCode", "OI", 1, 1, 300), Master("CustomerCode", "BF", 0, 0, 1000),
                                   Master("CustomerCode", "ZERO", 1, 1, 0)})},
      {"accmasc.dat", json::array({Master("SupplierCode", "S1", 0, 1, -500), Master("SupplierCode", "S2", 1, 1, -80)})},
      {"accoi.dat",
       json::array({Item("D", "OI", "1", "INV1", "2026-12-20", 200), Item("D", "OI", "1", "INV2", "2026-11-15", 150),
                    Item("D", "OI", "2", "INV2", "2026-12-10", -50), Item("D", "ZERO", "1", "A", "2026-12-20", 100),
                    Item("D", "ZERO", "1", "B", "2026-10-20", -100), Item("C", "S2", "1", "GRN1", "2026-12-30", -80)})},
      {"acctrn.dat", json::array({Trn("D", "BF", "2026-12-15", 600), Trn("D", "BF", "2026-09-10", 300),
                                  Trn("D", "BF", "2026-12-20", -100), Trn("C", "S1", "2026-11-20", -700),
                                  Trn("C", "S1", "2026-12-26", 200)})},
      {"accHisth.dat", json::array()},
      {"accHistl.dat", lines},
      {"accprmdc.dat", json::array({{{"AgeingDays", json::array({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 21})}}})},
  };
  return DataSetFixture::Company(version, files);
}

class AgeingFunctionsTest : public ::testing::TestWithParam<int> {
 protected:
  // Prepends the data directory as the first argument, since each table-driven call here takes the
  // company first.
  Variant Call(const std::string& name, std::vector<Variant> args) {
    args.insert(args.begin(), T(data_.dir()));
    return tallyx_.Call(*FindFunction(name), args);
  }
  double Number(const std::string& name, std::vector<Variant> args) { return platform::AsDouble(Call(name, args)); }
  // Ages one account into one bucket as at 2026-12-31 unless another date is passed.
  double Age(const std::string& name, const std::string& account, Variant bucket, Variant date = T("2026-12-31")) {
    return Number(name, {T(account), bucket, date});
  }

  // Members initialise in declaration order, so the data set exists first, then session_, then
  // tallyx_, which is built on session_.
  DataSetFixture data_{AgeingCompany(GetParam())};
  pastel::Session session_{&btrieve::EngineBtrCall};
  Ttallyx10 tallyx_{session_};
};

TEST_P(AgeingFunctionsTest, BucketsOfEachEngineAddUpToTheBalance) {
  const struct {
    const char* function;
    const char* account;
    std::array<double, 6> buckets;
  } cases[] = {
      // Open items: INV1 11 days, INV2 (150 less 50) 46 days.
      {"SLAge", "oi", {0, 200, 0, 100, 0, 0}},
      {"SLAgeDoc", "OI", {0, 200, 100, 0, 0, 0}},
      // Balance forward: 800 posted against a balance of 1000; the oldest bucket holds the 200, less the credit.
      {"SLAge", "BF", {0, 600, 0, 0, 300, 100}},
      {"SLAgeDoc", "BF", {0, 600, 0, 0, 300, 100}},
      {"SLAge", "ZERO", {0, 0, 0, 0, 0, 0}},
      // Suppliers age on the negated amounts: what is owed is positive, as PLBalance shows it.
      {"PLAge", "S1", {0, 0, 500, 0, 0, 0}},
      {"PLAgeDoc", "S1", {0, 0, 500, 0, 0, 0}},
      {"PLAge", "S2", {0, 80, 0, 0, 0, 0}},
      {"PLAgeDoc", "S2", {0, 80, 0, 0, 0, 0}},
  };
  // Each case checks all six buckets and then that they add up to the ledger balance year to date
  // through period 13.
  for (const auto& c : cases) {
    // The first letter of the function name picks PLBalance or SLBalance for the comparison.
    const bool suppliers = c.function[0] == 'P';
    const double balance =
        Number(suppliers ? "PLBalance" : "SLBalance", {T(c.account), T("YEAR TO DATE 13"), Variant()});
    double sum = 0;
    for (int b = 0; b <= 5; ++b) {
      const double v = Age(c.function, c.account, I(b));
      EXPECT_DOUBLE_EQ(v, c.buckets[static_cast<size_t>(b)]) << c.function << " " << c.account << " " << b;
      sum += v;
    }
    EXPECT_DOUBLE_EQ(sum, balance) << c.function << " " << c.account;
  }
  // A code list adds its accounts; codes that are not customers add nothing.
  EXPECT_DOUBLE_EQ(Age("SLAge", "OI,BF,NOPE", I(1)), 800);
}

TEST_P(AgeingFunctionsTest, ArgumentsAndFailures) {
  // A bucket outside 0..5 gives 0; one that is not a number is bucket 0.
  EXPECT_EQ(Call("SLAge", {T("OI"), I(7), T("2026-12-31")}), I(0));
  EXPECT_EQ(Call("SLAge", {T("OI"), I(-1), T("2026-12-31")}), I(0));
  // Aged at 2026-11-30, INV1 dated 2026-12-20 lies after the age date, so it falls in bucket 0,
  // and the text bucket reads that 200.
  EXPECT_DOUBLE_EQ(Age("SLAge", "OI", T("x"), T("2026-11-30")), 200);
  // The age date as a date value, and the default: today.
  EXPECT_DOUBLE_EQ(Age("SLAge", "OI", I(1), Variant::FromDate({2026, 12, 31})), 200);
  // Fixing the session clock makes today, the default age date, 2026-12-31, so the empty date
  // gives the same 200 in bucket 1.
  session_.clock.Fix(platform::DateTime{{2026, 12, 31}, 9, 30, 0});
  EXPECT_DOUBLE_EQ(Age("SLAge", "OI", I(1), Variant()), 200);
  // Text that is not a date also gives the 200 of ageing at the fixed clock date.
  EXPECT_DOUBLE_EQ(Age("SLAge", "OI", I(1), T("not a date")), 200);
  // A zero number as the date still leaves S2's 80 in bucket 1.
  EXPECT_DOUBLE_EQ(Age("PLAge", "S2", I(1), I(0)), 80);
  // Not a data set.
  testing::TempDir empty;
  // A directory without a data set returns the error text in place of a number.
  EXPECT_EQ(tallyx_.Call(*FindFunction("SLAge"), {T(empty.dir()), T("OI"), I(1), Variant()}),
            T("** Not a valid Pastel Directory **"));
}

// Value 1 sums LineTotal, 2 sums NetValue and 3 sums Quantity; text acts as 1 and an unknown
// number gives 0. For example, MONTH 3 with value 2 is 90 less the credit line's 27.
TEST_P(AgeingFunctionsTest, ItemSales) {
  const struct {
    const char* account;
    const char* item;
    const char* store;
    const char* period;
    Variant value;
    double result;
  } cases[] = {
      {"oi", "WIDGET", "", "MONTH 3", I(1), 100 - 30},  // the credit note's line reads negated
      {"OI", "WIDGET", "", "MONTH 3", I(2), 90 - 27},  {"OI", "WIDGET", "", "MONTH 3", I(3), 2 - 1},
      {"OI", "WIDGET", "", "MONTH 3", T("x"), 70},     {"OI", "WIDGET", "", "MONTH 3", I(7), 0},
      {"OI", "WIDGET", "", "LAST YEAR 3", I(1), 500},  {"OI", "WIDGET", "", "YEAR TO DATE 13", I(1), 70},
      {"OI", "WIDGET", "", "MONTH 4", I(1), 0},        {"OI", "GADGET", "", "MONTH 3", I(1), 7},
      {"OI", "WIDG", "", "MONTH 3", I(1), 0},          {"BF", "WIDGET", "", "MONTH 3", I(1), 0},
  };
  // Item codes must match whole, so WIDG finds nothing, and BF has no history lines at all.
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(Number("SLItem", {T(c.account), T(c.item), T(c.store), T(c.period), c.value}), c.result)
        << c.account << " " << c.item << " " << c.period;
  }
  // Store codes are trimmed, so " 001 " selects only the invoice line of 100, and 002 selects the
  // credit line, negated to -30.
  if (GetParam() > 1) {  // store codes came with version 2
    EXPECT_DOUBLE_EQ(Number("SLItem", {T("OI"), T("WIDGET"), T(" 001 "), T("MONTH 3"), I(1)}), 100);
    EXPECT_DOUBLE_EQ(Number("SLItem", {T("OI"), T("WIDGET"), T("002"), T("MONTH 3"), I(1)}), -30);
  }
}

// Runs every test on a version 1 layout and on a version 20 layout.
INSTANTIATE_TEST_SUITE_P(Versions, AgeingFunctionsTest, ::testing::Values(1, 20));

}  // namespace
}  // namespace tallyx::functions
