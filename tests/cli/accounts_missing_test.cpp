// `tallyx accounts missing` as a user runs it: over a sheet JSON with a selection, and over a report description.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "support/fixture.h"
#include "support/run_command.h"

namespace tallyx::testing {
namespace {

using nlohmann::json;

// Fixture for each test. Accounts 1000000 and 1000010 are in category 5, blocked account 2000000
// is in category 6, and customer ABC is the only customer. Every expected listing below follows
// from these records.
class AccountsMissingCommand : public ::testing::Test {
 protected:
  AccountsMissingCommand()
      : company_(DataSetFixture::Company(
            20,
            {{"accmas.dat",
              {{{"AccountCode", "1000000"}, {"FinCategory", 5}, {"Description", "Sales"}},
               {{"AccountCode", "1000010"}, {"FinCategory", 5}, {"Description", "Sales north"}},
               {{"AccountCode", "2000000"}, {"FinCategory", 6}, {"Description", "Debtors"}, {"Blocked", 1}}}},
             {"accfcat.dat", {{{"Number", 5}, {"Description", "Income"}}, {{"Number", 6}, {"Description", "Assets"}}}},
             {"accmasd.dat", {{{"CustomerCode", "ABC"}, {"Name", "Abc Traders"}}}}})) {}

  // Writes the JSON into the company's own folder, appending the name to dir() directly, and
  // returns the path shell-quoted so it can be joined straight onto a command line.
  std::string Write(const std::string& name, const json& content) {
    const std::string path = company_.dir() + name;
    std::ofstream(path) << content.dump();
    return ShellQuote(path);
  }

  DataSetFixture company_;
};

// The sheet names 1000000 in B2's formula, the text abc in B3 and 1000010 in D9. Each run selects
// part of it and lists the fixture's accounts that the selected cells do not name.
TEST_F(AccountsMissingCommand, ListsWhatTheSelectionDoesNotName) {
  const std::string sheet =
      Write("sheet.json", {{"sheets",
                            {{"Sheet1",
                              {{"A1", company_.dir()},
                               {"B2", {{"formula", "=GLBalance(A1,\"1000000\",\"MONTH 1\")"}, {"value", 5}}},
                               {"B3", "abc"},
                               {"D9", "1000010"}}}}}});
  const std::string base = "accounts missing " + ShellQuote(company_.dir()) + " --sheet " + sheet;
  // Column B names only 1000000 and abc, so 2000000 and 1000010 are missing and share one
  // tab-separated row ending in CRLF.
  auto r = RunTallyx(base + " --select B:B");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "Main Account\tDetails\tSub Accounts\tDetails\r\n2000000\tDebtors\t1000010\tSales north\r\n");

  // B2:B3 with D9 names 1000000 and 1000010, and --exclude-blocked drops 2000000. Nothing is left,
  // yet one row of empty cells is still printed.
  r = RunTallyx(base + " --select B2:B3,D9 --exclude-blocked");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "Main Account\tDetails\tSub Accounts\tDetails\r\n\t\t\t\r\n");

  // Only category 6 is searched, leaving 2000000; with no sub account missing, its sub columns
  // stay blank.
  r = RunTallyx(base + " --select B2 --categories 6-6");
  EXPECT_EQ(r.out, "Main Account\tDetails\tSub Accounts\tDetails\r\n2000000\tDebtors\t\t\r\n");

  // The customer listing has two columns only, and its single row is empty.
  r = RunTallyx(base + " --select B2:B3 --type customers");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "Main Account\tDetails\r\n\t\r\n");  // ABC is named, in any case

  // A company folder that does not exist is a failure while running, exit 1, unlike the usage
  // errors that follow.
  r = RunTallyx("accounts missing " + ShellQuote(company_.dir() + "none") + " --sheet " + sheet + " --select B2");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("Invalid Pastel Data path supplied"), std::string::npos) << r.err;

  // Usage errors, each exit 2 with a message: an unknown type, a selection ending in a colon,
  // categories 7-9, no --select at all, and --categories given together with --type customers.
  for (const char* bad : {" --select B2 --type nobody", " --select B2:", " --select B2 --categories 7-9", "",
                          " --select B2 --type customers --categories 5-6"}) {
    r = RunTallyx(base + bad);
    EXPECT_EQ(r.exit_code, 2) << bad;
    EXPECT_FALSE(r.err.empty()) << bad;
  }
}

// Report rows hold calls as arrays of function name and arguments, one nested under "money". The
// range 1000000..1000009 covers 1000000 but not 1000010, so the output matches selecting column B
// of the sheet.
TEST_F(AccountsMissingCommand, TakesTheCallsOfAReport) {
  const std::string report = Write(
      "report.json", {{"sections",
                       {{{"rows",
                          {{"  Sales: ", {{"money", {"GLBalance", "{company}", "1000000..1000009", "YEAR TO DATE"}}}},
                           {"  ABC: ", {"SLBalance", "{company}", "abc", "MONTH 1"}}}}}}}});
  auto r = RunTallyx("accounts missing " + ShellQuote(company_.dir()) + " --report " + report);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "Main Account\tDetails\tSub Accounts\tDetails\r\n2000000\tDebtors\t1000010\tSales north\r\n");
  // The SLBalance row's "abc" names ABC, so only the empty customer row is printed.
  r = RunTallyx("accounts missing " + ShellQuote(company_.dir()) + " --report " + report + " --type customers");
  EXPECT_EQ(r.out, "Main Account\tDetails\r\n\t\r\n");
}

}  // namespace
}  // namespace tallyx::testing
