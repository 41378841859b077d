/*
 * Builds a company data set for each data-set version and checks the job-costing, sales-code and
 * job-detail functions that Ttallyx10 runs against it. Each fixture call puts the company
 * directory in front of the caller's arguments. Results come back as Variants and are compared
 * with them. The version sets two things: GL account width (6 digits in version 1, 7 otherwise)
 * and whether cost-code transactions are written (version 8 and later). The last two tests call
 * ReadJobPeriods and AccountTest directly, with no data set.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "btrieve/engine.h"
#include "functions/frame.h"
#include "functions/job_costs.h"
#include "functions/tallyx10.h"
#include "inventory_fixture.h"
#include "support/ledger_fixture.h"
#include "support/temp_dir.h"
#include "support/variants.h"

namespace tallyx::functions {
namespace {

using nlohmann::json;
using platform::Variant;
using testing::D;
using testing::DataSetFixture;
using testing::I;
using testing::T;

// A GL account of the version's width: version 1 codes are 6 digits.
std::string Gl(int version, const std::string& code7) { return version == 1 ? code7.substr(0, 6) : code7; }

// Two sales codes, two jobs, two inventory groups (G1 first in key order), two suppliers (S01 with a contra
// account), job transactions of J0001 in every kind of period, and cost-code transactions from version 8.
json JobCompany(int version) {
  // Version 1 cuts the last digit, so "4000000" becomes "400000"; every GL code in the company
  // passes through here so lists and data agree.
  auto gl = [&](const char* code) { return Gl(version, code); };
  // The job goes into the CostCode field and defaults to J0001; only the last row overrides it, to
  // J0002.
  auto trn = [&](const char* type, const std::string& account, int period, double amount, double tax,
                 const char* job = "J0001") {
    // Amount and Tax are stored separately: GL rows count at Amount (100 with tax 14 still sums to
    // 100), while the customer row 114 with tax 14 counts as 100 in the tests below.
    return json{{"LedgerType", type}, {"AccountCode", account}, {"Period", period}, {"Amount", amount},
                {"Tax", tax},         {"CostCode", job}};
  };
  // Each key is a file name holding an array of records; the test of missing files erases
  // "accgrp.dat" from the built company's "files" object.
  json files = {
      {"accsale.dat",
       {{{"SalesCode", "S1"},
         {"Name", "Sam Sales"},
         {"CommissionOnProfit", 1},
         {"SalesThisYear", testing::Series(1)},
         {"SalesLastYear", testing::Series(100)},
         {"ProfitThisYear", testing::Series(0.5)},
         {"ProfitLastYear", testing::Series(10)},
         {"TargetAmount", {1000, 2000, 3000, 4000, 5000}},
         {"CommissionPct", {1, 2, 3, 4, 5}}},
        {{"SalesCode", "S2"}, {"Name", "Blocked Rep"}, {"Blocked", 1}}}},
      {"accjcode.dat",
       {{{"JobCode", "J0001"}, {"Description", "Shopfitting"}}, {{"JobCode", "J0002"}, {"Blocked", 1}}}},
      {"accgrp.dat",
       {{{"GroupCode", "G2"}, {"SalesAccount", gl("9000000")}, {"CostOfSalesAccount", gl("9100000")}},
        {{"GroupCode", "G1"},
         {"SalesAccount", gl("4000000")},
         {"CostOfSalesAccount", gl("5000000")},
         {"PurchaseAccount", gl("5100000")}}}},
      {"accmasc.dat",
       {testing::InVersion(pastel::FileId::kAccmasc, version,
                           {{"SupplierCode", "S01"}, {"ContraAccount", gl("5200000")}}),
        {{"SupplierCode", "S02"}}}},
      {"acctrn.dat",
       {trn("G", gl("1000000"), 101, 100, 14), trn("G", gl("1000000"), 103, 200, 0),
        trn("G", gl("2000000"), 101, 1000, 0), trn("G", gl("1000000"), 5, 50, 0), trn("G", gl("1000000"), 99, 7, 0),
        trn("G", gl("1000000"), 0, 9999, 0), trn("D", "C0001", 101, 114, 14), trn("C", "S01", 102, 57, 7),
        trn("C", "S02", 102, 23, 3), trn("G", gl("1000000"), 101, 5, 0, "J0002")}},
  };
  // Of the instantiated versions 1, 2, 3 and 20, only 20 writes this file, so CCTrans finds rows
  // only there.
  if (version >= 8) {
    // Cost-code rows use plain periods: 1 to 13 for this year and a negative number for an earlier
    // year, with no tax field.
    auto cc = [](const char* account, int period, double amount) {
      return json{{"CostCode", "J0001"}, {"AccountCode", account}, {"Period", period}, {"Amount", amount}};
    };
    // The J0002 row, 9 in period 3, must never appear in a J0001 sum.
    files["acccctrn.dat"] = {
        cc("1000000", 3, 10),    cc("1000000", 10, 20),
        cc("1000000", -1, 5),    cc("2000000", 3, 40),
        cc("2000000", 11, 1000), json{{"CostCode", "J0002"}, {"AccountCode", "1000000"}, {"Period", 3}, {"Amount", 9}}};
  }
  return DataSetFixture::Company(version, files);
}

// Members are built in declaration order: data_ first, then session_, then tallyx_, which takes
// session_ and so must follow it; gtest builds a fresh fixture and company for each test.
class JobFunctionsTest : public ::testing::TestWithParam<int> {
 protected:
  // FindFunction looks the function up by name and its result is dereferenced as is.
  Variant Call(const std::string& name, std::vector<Variant> args) {
    args.insert(args.begin(), T(data_.dir()));
    return tallyx_.Call(*FindFunction(name), args);
  }
  // This member hides the free Gl, so it calls it with the namespace spelled out and passes the
  // test's version.
  std::string Gl(const std::string& code7) const { return functions::Gl(GetParam(), code7); }

  DataSetFixture data_{JobCompany(GetParam())};
  pastel::Session session_{&btrieve::EngineBtrCall};
  Ttallyx10 tallyx_{session_};
};

// S1 sells r in period r this year and 100 r last year, with gross profit 0.5 r and 10 r.
TEST_P(JobFunctionsTest, SalesCodes) {
  // Periods name S1's series: this year's period r holds r and last year's holds 100 r. Codes and
  // keywords match in any case ("s1", "last year month 2"). An unreadable period such as "XYZ"
  // gives 1, the same as month 1.
  const struct {
    const char* function;
    const char* code;
    const char* period;
    Variant expected;
  } cases[] = {
      {"SABalance", "s1", "MONTH 4", D(4)},
      {"SABalance", "S1", "YEAR TO DATE 3", D(6)},
      {"SABalance", "S1", "LAST YEAR TO DATE 4", D(1000)},
      {"SABalance", "S1", "last year month 2", D(200)},
      {"SABalance", "S1", "XYZ", D(1)},
      {"SABalance", "S9", "MONTH 1", T("Sales code does not exist")},
      {"SAGPBalance", "S1", "YEAR TO DATE 2", D(1.5)},
      {"SAGPBalance", "S1", "LAST YEAR MONTH 3", D(30)},
  };
  // Worked sums: "YEAR TO DATE 3" gives 1+2+3 = 6, and "LAST YEAR TO DATE 4" gives 100+200+300+400
  // = 1000.
  for (const auto& c : cases) {
    EXPECT_EQ(Call(c.function, {T(c.code), T(c.period)}), c.expected) << c.function << " " << c.period;
  }
  // Targets are indexed 1 to 5: index 2 gives 2000, and text "5" is converted to give 5. Indexes 6
  // and 0 give integer 0, not an error. Text that is not a number throws ConversionError.
  EXPECT_EQ(Call("SATarget", {T("S1"), I(2)}), D(2000));
  EXPECT_EQ(Call("SATargetPct", {T("S1"), T("5")}), D(5));
  EXPECT_EQ(Call("SATarget", {T("S1"), I(6)}), I(0));
  EXPECT_EQ(Call("SATargetPct", {T("S1"), I(0)}), I(0));
  EXPECT_EQ(Call("SATarget", {T("S9"), I(1)}), T("Sales code does not exist"));
  EXPECT_THROW(Call("SATarget", {T("S1"), T("two")}), platform::ConversionError);

  // Keywords are matched without case. COMMETHOD reads the CommissionOnProfit flag: 1 gives "Gross
  // Profit" and no flag gives "Sales".
  EXPECT_EQ(Call("SADetail", {T("S1"), T("description")}), T("Sam Sales"));
  EXPECT_EQ(Call("SADetail", {T("S1"), T("COMMETHOD")}), T("Gross Profit"));
  EXPECT_EQ(Call("SADetail", {T("S2"), T("COMMETHOD")}), T("Sales"));
  EXPECT_EQ(Call("SADetail", {T("S2"), T("BLOCKED")}), T("Yes"));
  EXPECT_EQ(Call("SADetail", {T("S1"), T("NAME")}), T("Keyword not recognised"));
}

// Job codes are found in any case. An unknown keyword and an unknown code each give their own
// message text.
TEST_P(JobFunctionsTest, JobDetails) {
  EXPECT_EQ(Call("JCDetail", {T("j0001"), T("DESCRIPTION")}), T("Shopfitting"));
  EXPECT_EQ(Call("JCDetail", {T("J0001"), T("BLOCKED")}), T("No"));
  EXPECT_EQ(Call("JCDetail", {T("J0002"), T("BLOCKED")}), T("Yes"));
  EXPECT_EQ(Call("JCDetail", {T("J0001"), T("CODE")}), T("Keyword not recognised"));
  EXPECT_EQ(Call("JCDetail", {T("J0009"), T("BLOCKED")}), T("Project/Job code does not exist"));
}

// J0001: G 100 (tax 14) in 101 and 200 in 103 on 1000000, 1000 in 101 on 2000000, 50 in last year's period 5,
// 7 in earlier years, 9999 in period 0; a customer entry 114 (tax 14) and supplier entries 57 (S01, tax 7)
// and 23 (S02, tax 3).
TEST_P(JobFunctionsTest, JobCostSumsTheListedAccountsInThePeriods) {
  // Built at the version's width, so version 1 reads "100000..499999".
  const std::string range = Gl("1000000") + ".." + Gl("4999999");
  // This year's periods are 101 to 113, last year's 1 to 13, earlier years 99, and period 0 never
  // counts. "XYZ" gives integer 0 here, unlike SABalance. The range sums 100+200+1000 = 1300,
  // leaving out 9999 in period 0. Entry "1" matches only account 1 padded, not 1000000.
  const struct {
    std::string accounts;
    const char* period;
    Variant expected;
  } cases[] = {
      {Gl("1000000"), "YEAR TO DATE 3", D(300)},
      {Gl("1000000"), "month 1", D(100)},
      {Gl("1000000"), "LAST YEAR MONTH 5", D(50)},
      {Gl("1000000"), "LAST YEAR TO DATE 13", D(50)},
      {Gl("1000000"), "PRIOR YEAR", D(7)},
      {Gl("1000000"), "XYZ", I(0)},
      {range, "YEAR TO DATE 13", D(1300)},
      {"1", "YEAR TO DATE 13", I(0)},
      // Neither an account inside a longer entry nor a customer code inside the list's text counts.
      {Gl("1000000") + "1", "YEAR TO DATE 13", I(0)},
      {"XC0001X", "YEAR TO DATE 13", I(0)},
      {"C0001", "YEAR TO DATE 13", D(100)},
      {"", "YEAR TO DATE 13", I(0)},
  };
  // Job codes match in any case ("j0001").
  for (const auto& c : cases) {
    EXPECT_EQ(Call("GLJobCost", {T(c.accounts), T("j0001"), T(c.period)}), c.expected) << c.accounts << " " << c.period;
  }
  // J0002 has its own 5 in period 101. An unknown job gives integer 0, not a message.
  EXPECT_EQ(Call("GLJobCost", {T(Gl("1000000")), T("J0002"), T("MONTH 1")}), D(5));
  EXPECT_EQ(Call("GLJobCost", {T(Gl("1000000")), T("J0009"), T("MONTH 1")}), I(0));
}

// Customer entries carry to the first group's sales account, supplier entries to its cost-of-sales account,
// or with GLJCDef to the supplier's contra account when it has one (not in version 1).
TEST_P(JobFunctionsTest, CustomerAndSupplierEntriesCarryToGroupAccounts) {
  // Version 1 suppliers carry no contra account, so GLJCDef falls back to the cost-of-sales
  // account there.
  const bool contra = GetParam() != 1;
  const char* ytd = "YEAR TO DATE 13";
  // G1 is listed second but comes first in key order, so its sales account takes customer entry
  // 114 - 14 = 100.
  EXPECT_EQ(Call("GLJCDC", {T(Gl("4000000")), T("J0001"), T(ytd)}), D(100));
  // Both supplier entries net of tax: (57 - 7) + (23 - 3) = 70.
  EXPECT_EQ(Call("GLJCDC", {T(Gl("5000000")), T("J0001"), T(ytd)}), D(70));
  // GL entries still count on their own account: 100 + 200 = 300.
  EXPECT_EQ(Call("GLJCDC", {T(Gl("1000000")), T("J0001"), T("YEAR TO DATE 3")}), D(300));
  // Once carried, the customer code itself no longer matches, although GLJobCost sums 100 for
  // "C0001".
  EXPECT_EQ(Call("GLJCDC", {T("C0001"), T("J0001"), T(ytd)}), I(0));
  // With a contra account, S01's 50 moves to 5200000 and only S02's 20 stays, giving 20; version 1
  // keeps all 70.
  EXPECT_EQ(Call("GLJCDef", {T(Gl("5000000")), T("J0001"), T(ytd)}), D(contra ? 20 : 70));
  EXPECT_EQ(Call("GLJCDef", {T(Gl("5200000")), T("J0001"), T(ytd)}), contra ? D(50) : I(0));
  // Customer entries are not affected by the contra rule.
  EXPECT_EQ(Call("GLJCDef", {T(Gl("4000000")), T("J0001"), T(ytd)}), D(100));
}

// Cost-code transactions of J0001: 10 in period 3 and 20 in period 10 on 1000000, 5 in an earlier year;
// 40 in period 3 and 1000 in period 11 on 2000000.
TEST_P(JobFunctionsTest, CostCodeTransactions) {
  // True only for version 20 of the instantiated versions.
  const bool present = GetParam() >= 8;
  // Worked sums: the range to date 10 gives 10 + 20 + 40 = 70, leaving out 1000 in period 11.
  // "LAST YEAR MONTH 3" also gives 10, and " prior year " with its spaces gives the 5 in period
  // -1.
  const struct {
    const char* accounts;
    const char* period;
    double expected;
  } cases[] = {
      {"1000000..4999999", "YEAR TO DATE 10", 70}, {"1000000", "MONTH 3", 10}, {"1000000", "LAST YEAR MONTH 3", 10},
      {"1000000,2000000", " prior year ", 5},      {"1000000", "MONTH 4", 0},  {"1000000..4999999", "XYZ", 0},
  };
  for (const auto& c : cases) {
    // Where the file is missing or nothing matches, the function answers integer 0 rather than a
    // double.
    const Variant expected = present && c.expected != 0 ? D(c.expected) : I(0);
    EXPECT_EQ(Call("CCTrans", {T("j0001"), T(c.accounts), T(c.period)}), expected) << c.accounts << " " << c.period;
  }
}

// An empty directory gives the not-a-Pastel-directory text. A bare company makes the lookups that
// need a missing file give that text too. GLJobCost instead answers 0.
TEST_P(JobFunctionsTest, MissingFilesAndDataSets) {
  testing::TempDir empty;
  auto at = [&](const std::string& dir, const std::string& name, std::vector<Variant> args) {
    args.insert(args.begin(), T(dir));
    return tallyx_.Call(*FindFunction(name), args);
  };
  const Variant not_pastel = T(kNotAPastelDirectory);
  EXPECT_EQ(at(empty.dir(), "SABalance", {T("S1"), T("MONTH 1")}), not_pastel);
  EXPECT_EQ(at(empty.dir(), "GLJobCost", {T("1000000"), T("J0001"), T("MONTH 1")}), not_pastel);
  EXPECT_EQ(at(empty.dir(), "CCTrans", {T("J0001"), T("1000000"), T("MONTH 1")}), not_pastel);
  DataSetFixture bare{DataSetFixture::Company(GetParam())};
  EXPECT_EQ(at(bare.dir(), "SATarget", {T("S1"), I(1)}), not_pastel);
  EXPECT_EQ(at(bare.dir(), "JCDetail", {T("J0001"), T("BLOCKED")}), not_pastel);
  EXPECT_EQ(at(bare.dir(), "GLJobCost", {T("1000000"), T("J0001"), T("MONTH 1")}), I(0));
  // Without the group file the carrying functions answer 0.
  json no_groups = JobCompany(GetParam());
  // Without the groups the whole of GLJCDC is 0, even the 100 that 1000000 holds in month 1.
  no_groups["files"].erase("accgrp.dat");
  DataSetFixture ungrouped{no_groups};
  EXPECT_EQ(at(ungrouped.dir(), "GLJCDC", {T(Gl("1000000")), T("J0001"), T("MONTH 1")}), I(0));
}

// Version 1 checks 6-digit accounts and no contra account, while 20 is the only one with cost-code
// transactions.
INSTANTIATE_TEST_SUITE_P(Versions, JobFunctionsTest, ::testing::Values(1, 2, 3, 20));

// first and last are period numbers as stored in transactions. An unreadable period, such as month
// 14 or a missing number, gives 0 to 0, which no transaction uses.
TEST(JobPeriodsTest, KeywordsNamePeriodNumbers) {
  const struct {
    const char* text;
    int first;
    int last;
  } cases[] = {
      {"MONTH 4", 104, 104},         {"YEAR TO DATE 3", 101, 103}, {"LAST YEAR MONTH 13", 13, 13},
      {"LAST YEAR TO DATE 2", 1, 2}, {"PRIOR YEAR", 99, 99},       {"MONTH 14", 0, 0},
      {"YEAR TO DATE", 0, 0},
  };
  for (const auto& c : cases) {
    const JobPeriods p = ReadJobPeriods(c.text);
    EXPECT_EQ(p.first, c.first) << c.text;
    EXPECT_EQ(p.last, c.last) << c.text;
  }
  // Cost periods use 1 to 13 without the year offset. A year-to-date reading covers 1 to its
  // month, and prior year covers negative periods such as -3.
  const JobPeriods ytd = ReadJobPeriods("YEAR TO DATE 10");
  EXPECT_TRUE(ytd.ContainsCostPeriod(10));
  EXPECT_FALSE(ytd.ContainsCostPeriod(11));
  EXPECT_FALSE(ytd.ContainsCostPeriod(-1));
  EXPECT_FALSE(ytd.ContainsCostPeriod(0));
  EXPECT_TRUE(ReadJobPeriods("PRIOR YEAR").ContainsCostPeriod(-3));
}

// Short entries are padded with zeros to the width, so "42" also matches "0000042". A reversed
// range matches its two ends, 3000000 and 2000000, but not 2500000 between them. Codes of another
// length never match.
TEST(AccountTestTest, EntriesPaddedEntriesAndRangeMembers) {
  const AccountTest test(formula::GLAccountList("42, 8400000, 1000000..1999999, 3000000..2000000", 7), 7);
  for (const char* yes : {"42", "0000042", "8400000", "1000000", "1500000", "1999999", "3000000", "2000000"}) {
    EXPECT_TRUE(test.Matches(yes)) << yes;
  }
  for (const char* no : {"", "  ", "2500000", "999999", "84000001", "400000", "15000000", "Skip"}) {
    EXPECT_FALSE(test.Matches(no)) << no;
  }
}

}  // namespace
}  // namespace tallyx::functions
