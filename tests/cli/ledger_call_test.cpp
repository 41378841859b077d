/*
 * Runs the tallyx `call` subcommand on built data sets and checks what it prints and its exit
 * status. The first test runs each call on a fixture company and compares its whole standard
 * output, then reads `call --help` from standard error to look up the help line of several
 * functions. The second builds the demo company from its JSON description and checks that the
 * customer and supplier figures add up to the general-ledger control accounts, both for the year
 * and for each period.
 */
#include <gtest/gtest.h>

#include "support/ledger_fixture.h"
#include "support/run_command.h"
#include "support/source_tree.h"

namespace tallyx::testing {
namespace {

TEST(LedgerCallCommand, CustomerSupplierAndCurrencyCalls) {
  DataSetFixture data(LedgerCompany(20));
  // The folder is shell-quoted once and then spliced into every call string, so a path with spaces
  // still reaches tallyx as a single argument.
  const std::string dir = ShellQuote(data.dir());
  // Each pair holds the call's argument text and its entire expected standard output; the trailing
  // newline is part of the match.
  const std::pair<std::string, std::string> calls[] = {
      {"SLBalance " + dir + " A 'NET MONTH 2' num:0", "2\n"},
      {"SLDetail " + dir + " a LASTCREDIT", "2025-02-03\n"},
      {"PLBalance " + dir + " S2 'NET MONTH 1' num:0", "1000\n"},
      {"PLCatTitle " + dir + " num:3", "Importers\n"},
      {"GetExchName " + dir + " num:2", "US Dollar\n"},
      {"GetExchangeRate " + dir + " num:2 num:3 num:0", "19.5\n"},
  };
  for (const auto& [call, out] : calls) {
    const auto r = RunTallyx("call " + call);
    EXPECT_EQ(r.exit_code, 0) << call << ": " << r.err;
    EXPECT_EQ(r.out, out) << call;
  }
  const auto help = RunTallyx("call --help");
  for (const char* name : {"SLDetail", "SLCatSales", "PLDetail", "PLCatTitle", "GetExchangeRate", "GetExchName"}) {
    // Help is written to standard error; a function's line starts with two spaces, its name and an
    // opening parenthesis.
    const size_t at = help.err.find("  " + std::string(name) + "(");
    ASSERT_NE(at, std::string::npos) << name;
    // The text is cut from the name up to the next newline, so a "not available" on any other
    // function's line does not count; with no newline, substr takes the rest.
    EXPECT_EQ(help.err.substr(at, help.err.find('\n', at) - at).find("not available"), std::string::npos) << name;
  }
}

// The demo company's customers and suppliers add up to their control accounts.
TEST(LedgerCallCommand, DemoLedgersAgreeWithTheControlAccounts) {
  TempDir work;
  const std::string demo = ShellQuote(work.File("demo"));
  auto r =
      RunTallyx("dataset build " + demo + " --from " + ShellQuote(tallyx::testing::SourcePath("demo/company.json")));
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // A failed call is only recorded as an expectation failure, so std::stod then parses whatever
  // was printed and throws if it does not start with a number.
  auto value = [&](const std::string& call) {
    auto result = RunTallyx("call " + call);
    EXPECT_EQ(result.exit_code, 0) << call << ": " << result.err;
    return std::stod(result.out);
  };
  // Customer categories 1, 2 and 3 are summed for the year and compared with control account
  // 8000000.
  const double customers = value("SLCatBalance " + demo + " num:1 'YEAR TO DATE 13' num:0") +
                           value("SLCatBalance " + demo + " num:2 'YEAR TO DATE 13' num:0") +
                           value("SLCatBalance " + demo + " num:3 'YEAR TO DATE 13' num:0");
  EXPECT_DOUBLE_EQ(customers, value("GLBalance " + demo + " 8000000 'YEAR TO DATE 13'"));
  // The suppliers' total has the opposite sign to account 9000000, so one side is negated before
  // the comparison.
  EXPECT_DOUBLE_EQ(value("PLBalance " + demo + " S001,S002,S003,S004 'YEAR TO DATE 13' num:0"),
                   -value("GLBalance " + demo + " 9000000 'YEAR TO DATE 13'"));
  // For each period from 1 to 13, the listed customers' net month equals the control account's net
  // change in that period.
  for (int p = 1; p <= 13; ++p) {
    const std::string period = " 'NET MONTH " + std::to_string(p) + "'";
    EXPECT_DOUBLE_EQ(value("SLBalance " + demo + " C001,C002,C003,C004,CASH,C006" + period + " num:0"),
                     value("GLBalance " + demo + " 8000000 'NET CHANGE " + std::to_string(p) + "'"))
        << p;
  }
}

}  // namespace
}  // namespace tallyx::testing
