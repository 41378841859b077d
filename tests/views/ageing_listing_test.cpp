// The ageing listing on a small ledger aged at 2026-12-31: balance-forward customers whose payments settle,
// partly pay or exceed their invoices, an open-item customer whose first group starts with a payment, a
// supplier, an account in a foreign currency, and terms whose stored ageing period is 0.
#include "views/ageing_listing.h"

#include <gtest/gtest.h>

#include "views_fixture.h"

namespace tallyx::views {
namespace {

using nlohmann::json;
using testing::ColumnTexts;
using testing::ListingFixture;

json Master(const char* key, const char* code, int open_item, int month_terms, double balance, int currency = 0) {
  return {{key, code},       {"OpenItem", open_item},  {"MonthTerms", month_terms},
          {"TermsDays", 14}, {"CurrencyNo", currency}, {"BalanceThisYear", {balance}}};
}

json Trn(const char* ledger, const char* code, const char* ref, const char* date, double amount, double foreign = 0) {
  return {{"LedgerType", ledger},     {"AccountCode", code}, {"Period", 112},
          {"Reference", ref},         {"TranDate", date},    {"Amount", amount},
          {"ForeignAmount", foreign}, {"Description", ref}};
}

json Item(const char* code, const char* kind, const char* group, const char* ref, const char* date, double amount) {
  return {{"LedgerType", "D"}, {"AccountCode", code}, {"DocKind", kind}, {"GroupRef", group},
          {"Reference", ref},  {"DocDate", date},     {"Amount", amount}};
}

json AgeingCompany() {
  json trn = json::array();
  for (const char* code : {"BF", "PART"}) {
    trn.push_back(Trn("D", code, "INV1", "2026-09-01", 100));  // 121 days
    trn.push_back(Trn("D", code, "INV2", "2026-11-15", 200));  // 46 days
    trn.push_back(Trn("D", code, "INV3", "2026-12-20", 300));  // 11 days
  }
  trn.push_back(Trn("D", "BF", "INV4", "2027-01-05", 50));  // not yet due
  trn.push_back(Trn("D", "BF", "PAY1", "2026-12-22", -100));
  trn.push_back(Trn("D", "PART", "PAY1", "2026-12-22", -150));
  trn.push_back(Trn("D", "OVER", "INV1", "2026-12-01", 100));
  trn.push_back(Trn("D", "OVER", "PAY1", "2026-12-02", -250));
  trn.push_back(Trn("D", "TERMS", "INV1", "2026-11-21", 70));  // 40 days
  trn.push_back(Trn("D", "FX", "INV1", "2026-12-15", 1000, 100));
  trn.push_back(Trn("C", "S1", "GRN1", "2026-11-20", -500));  // 41 days
  trn.push_back(Trn("C", "S1", "PAY1", "2026-12-26", 200));
  json files = {
      {"accmasd.dat",
       json::array({Master("CustomerCode", "BF", 0, 0, 550), Master("CustomerCode", "PART", 0, 0, 450),
                    Master("CustomerCode", "OVER", 0, 0, -150), Master("CustomerCode", "OI", 1, 0, 150),
                    Master("CustomerCode", "TERMS", 0, 1, 70), Master("CustomerCode", "FX", 0, 0, 1000, 2)})},
      {"accmasc.dat", json::array({Master("SupplierCode", "S1", 0, 0, -300)})},
      {"acctrn.dat", trn},
      {"accoi.dat",
       json::array(
           {Item("OI", "2", "G1", "PAY-G1", "2026-12-30", -50), Item("OI", "1", "G1", "INV-G1", "2026-10-15", 150),
            Item("OI", "1", "G2", "INV-G2", "2026-12-10", 80), Item("OI", "2", "G2", "PAY-G2", "2026-12-20", -30)})},
      {"accHisth.dat", json::array()},
      {"accHistl.dat", json::array()},
      {"accprmdc.dat", json::array({json::object()})},  // every ageing period stored as 0
      {"accfcurr.dat", json::array({{{"CurrencyNo", 2}, {"Description", "Dollar"}, {"Symbol", "$"}}})},
  };
  return testing::DataSetFixture::Company(7, files);
}

class AgeingListingTest : public ::testing::Test {
 protected:
  dialogs::GridModel Age(int function, const char* account, const std::string& bucket,
                         const std::string& date = "2026-12-31") {
    return data_.Run({function, account, bucket, date},
                     [&](ListingContext& c) { ListAgeing(c, c.inputs.AccountText); });
  }
  std::vector<std::string> References(int function, const char* account, const std::string& bucket) {
    return ColumnTexts(Age(function, account, bucket), kReference);
  }

  ListingFixture data_{AgeingCompany()};
};

using Refs = std::vector<std::string>;

TEST_F(AgeingListingTest, BucketsOfEachAccount) {
  const struct {
    int function;
    const char* account;
    const char* bucket;
    Refs references;
  } cases[] = {
      // The payment settles the oldest invoice; the others stay in their buckets.
      {18, "BF", "5", {}},
      {18, "BF", "2", {"INV2"}},
      {18, "BF", "1", {"INV3"}},
      {18, "BF", "0", {"INV4"}},
      // A bucket that is text counts as 0; one past 5 selects nothing.
      {18, "BF", "X", {"INV4"}},
      {18, "BF", "6", {}},
      // The open-item group that starts with a payment: the payment has age 0 until its invoice is reached.
      {18, "OI", "1", {"PAY-G1", "INV-G2", "PAY-G2"}},
      {18, "OI", "3", {"INV-G1"}},
      // Terms 14 with a stored ageing period of 0 take 30 days, as the ageing functions do.
      {18, "TERMS", "2", {"INV1"}},
      {18, "TERMS", "5", {}},
      // A supplier's negated balance matches its negated transactions: its invoice is not wiped.
      {22, "S1", "2", {"GRN1"}},
      {22, "S1", "1", {}},
      // An account that does not exist lists nothing.
      {18, "NONE", "1", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(References(c.function, c.account, c.bucket), c.references) << c.account << " bucket " << c.bucket;
  }
}

TEST_F(AgeingListingTest, PartPaymentsAndUnallocatedPayments) {
  // A partly paid invoice shows its full amount, dated 1 January 1980, in its own bucket.
  const dialogs::GridModel part = Age(18, "PART", "2");
  ASSERT_EQ(part.RowCount(), 1u);
  EXPECT_EQ(part.CellText(0, kReference), "INV2");
  EXPECT_EQ(part.Cell(part.RowAt(0), kDate).date(), (platform::Date{1980, 1, 1}));
  EXPECT_DOUBLE_EQ(part.Cell(part.RowAt(0), kAmount).number(), 200);
  EXPECT_TRUE(References(18, "PART", "5").empty());

  // Payments beyond every invoice: one "Unallocated Payments" row of age 0, dated today.
  const dialogs::GridModel over = Age(18, "OVER", "1");
  ASSERT_EQ(over.RowCount(), 1u);
  EXPECT_EQ(over.CellText(0, kDescription), "Unallocated Payments");
  EXPECT_DOUBLE_EQ(over.Cell(over.RowAt(0), kAmount).number(), -150);
  EXPECT_EQ(over.Cell(over.RowAt(0), kDate).date(), (platform::Date{2026, 12, 31}));
  EXPECT_EQ(over.FooterText(kAmount), "-150.00");
}

TEST_F(AgeingListingTest, SupplierAmountsAreShownAsOwed) {
  const dialogs::GridModel s1 = Age(22, "S1", "2");
  ASSERT_EQ(s1.RowCount(), 1u);
  EXPECT_DOUBLE_EQ(s1.Cell(s1.RowAt(0), kAmount).number(), 500);
  EXPECT_EQ(s1.CellText(0, kCurrency), "Home currency");
  EXPECT_EQ(s1.CellText(0, kExchangeRate), "1.00");
}

TEST_F(AgeingListingTest, ForeignAccountAllocatesHomeAmountsAndShowsForeignOnes) {
  const dialogs::GridModel fx = Age(18, "FX", "1");
  ASSERT_EQ(fx.RowCount(), 1u);
  EXPECT_DOUBLE_EQ(fx.Cell(fx.RowAt(0), kAmount).number(), 1000);
  EXPECT_DOUBLE_EQ(fx.Cell(fx.RowAt(0), kCurrencyAmount).number(), 100);
  EXPECT_DOUBLE_EQ(fx.Cell(fx.RowAt(0), kExchangeRate).number(), 10);
  EXPECT_EQ(fx.CellText(0, kCurrency), "Dollar");
}

TEST_F(AgeingListingTest, AgeDateForms) {
  // A serial, an ISO text, and nothing (today, which the fixture fixes at 2026-12-31) give the same listing;
  // a later date moves the invoice into the next bucket.
  const std::string serial = std::to_string(platform::Date{2026, 12, 31}.Serial());
  for (const std::string& date : {serial, std::string("2026-12-31"), std::string(), std::string("not a date")}) {
    EXPECT_EQ(ColumnTexts(Age(18, "BF", "2", date), kReference), Refs{"INV2"}) << date;
  }
  EXPECT_EQ(ColumnTexts(Age(18, "BF", "2", "2027-01-20"), kReference), Refs{"INV3"});
}

}  // namespace
}  // namespace tallyx::views
