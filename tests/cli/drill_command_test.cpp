#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/fixture.h"
#include "support/run_command.h"

namespace tallyx::testing {
namespace {

using nlohmann::json;

// Account 1000000 (balance sheet): 30 last year and 100 this year, with 20 from earlier years in its master
// figures only, so its year to date (150) needs an opening row of 20.
json Company() {
  json parameters = ParameterRecord();
  return DataSetFixture::Company(
      20,
      {{"accprmgl.dat", {parameters}},
       {"accfcurr.dat", json::array()},
       {"accmas.dat", {{{"AccountCode", "1000000"}, {"FinCategory", 5}, {"ThisYear", {100}}, {"LastYear", {50}}}}},
       {"acctrn.dat",
        {{{"LedgerType", "G"}, {"AccountCode", "1000000"}, {"Period", 1}, {"Amount", 30}, {"TranDate", "2024-03-15"}},
         {{"LedgerType", "G"},
          {"AccountCode", "1000000"},
          {"Period", 101},
          {"Amount", 100},
          {"Reference", "R1"},
          {"TranDate", "2025-03-15"}}}}});
}

TEST(DrillCommand, TransactionsAsJsonAndText) {
  DataSetFixture data(Company());
  const std::string formula = "=GLBalance(A1,\"1000000\",\"YEAR TO DATE 1\")";
  auto r = RunTallyx("drill " + ShellQuote(formula) + " --cell A1=" + ShellQuote(data.dir()) + " --format json");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const json out = json::parse(r.out);
  EXPECT_EQ(out["title"], "Transactions - Formula result = 150.00");
  EXPECT_EQ(out["columns"].size(), 15u);
  ASSERT_EQ(out["rows"].size(), 2u) << r.out;
  EXPECT_EQ(out["rows"][1]["Reference"], "R1");
  EXPECT_EQ(out["rows"][1]["Amount"], 100);
  EXPECT_EQ(out["rows"][1]["Date"], "2025-03-15");
  EXPECT_EQ(out["opening"]["Reference"], "BFWD");
  EXPECT_EQ(out["opening"]["Amount"], 20);
  EXPECT_EQ(out["totals"]["Amount"], 150);

  // --value stands for the cell's value.
  r = RunTallyx("drill " + ShellQuote(formula) + " --cell A1=" + ShellQuote(data.dir()) + " --value 130");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("Transactions - Formula result = 130.00"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("BFWD"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Totals\t\t\t130.00"), std::string::npos) << r.out;
}

TEST(DrillCommand, DetailsPage) {
  DataSetFixture data(Company());
  auto r = RunTallyx("drill --details --format json " +
                     ShellQuote("=GLBalance(\"" + data.dir() + "\",\"1000000..1000001\",\"MONTH 1\")"));
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const json out = json::parse(r.out);
  EXPECT_EQ(out["title"], "General Ledger Details");
  EXPECT_EQ(out["entries"][1]["marked"], true);
  EXPECT_EQ(out["page"], "cx_GLTab");
}

TEST(DrillCommand, ExitStatuses) {
  DataSetFixture data(Company());
  const std::string company = ShellQuote(data.dir());
  const struct {
    std::string args;
    int status;
    const char* message;  // part of standard error
  } cases[] = {
      {"drill " + ShellQuote("=GLBalance(\"" + data.dir() + "\",\"1000000..1002000\",\"MONTH 1\")"), 1,
       "included in the range is 2001"},
      {"drill " + ShellQuote("=GLBalance(\"/no/such/company\",\"1000000\",\"MONTH 1\")"), 1, "/no/such/company"},
      {"drill " + ShellQuote("=SUM(A1:A2)"), 2, "does not open"},
      {"drill " + ShellQuote("=GLBalance(A1)") + " --format xml", 2, "--format"},
      {"drill", 2, "Usage"},
  };
  for (const auto& c : cases) {
    const auto r = RunTallyx(c.args);
    EXPECT_EQ(r.exit_code, c.status) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
  }
}

}  // namespace
}  // namespace tallyx::testing
