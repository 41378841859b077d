/*
 * Runs `tallyx report` on a JSON report description and checks standard output, standard error and
 * the exit status. The fixture company has a set name, current period 3 and two accounts with
 * ThisYear figures, so the expected totals can be worked out by hand. The tests cover named values
 * substituted into text, money columns with a difference column, figures that fail at run time
 * (exit 1) and descriptions refused before running (exit 2).
 */
#include <gtest/gtest.h>

#include <fstream>

#include "support/fixture.h"
#include "support/run_command.h"

namespace tallyx::testing {
namespace {

class ReportCommandTest : public ::testing::Test {
 protected:
  static nlohmann::json Description() {
    auto d = DataSetFixture::Company(20);
    d["files"]["accprmgl.dat"][0]["CompanyName"] = "Report Trading";
    d["files"]["accprmgl.dat"][0]["CurrentPeriod"] = 3;
    // Year to date: Sales is -100.25 + -50 = -150.25 and Purchases is 40 + 0.5 = 40.50, which the
    // first test expects.
    d["files"]["accmas.dat"] = {{{"AccountCode", "1000000"}, {"Description", "Sales"}, {"ThisYear", {-100.25, -50}}},
                                {{"AccountCode", "2000000"}, {"Description", "Purchases"}, {"ThisYear", {40, 0.5}}}};
    return d;
  }

  CommandResult Report(const nlohmann::json& report) {
    // The description is written to report.json inside the data set's folder, so each call
    // overwrites the file left by the one before.
    const std::string path = data_.dir() + "/report.json";
    std::ofstream(path) << report.dump();
    return RunTallyx("report " + ShellQuote(path) + " " + ShellQuote(data_.dir()));
  }

  // The member is initialised from the static Description, because the fixture needs the company
  // description when it is constructed.
  DataSetFixture data_{Description()};
};

TEST_F(ReportCommandTest, ValuesTablesAndDifferences) {
  // Both values read the same period, so {period} and {last} each become 3; {company} stands for
  // the data set passed on the command line.
  const auto r = Report(nlohmann::json::parse(R"({
    "values": [["period", ["CompanyDetails", "{company}", "PERIOD"]], ["last", ["CompanyDetails", "{company}", "PERIOD"]]],
    "sections": [
      {"rows": [["Company: ", ["CompanyDetails", "{company}", "NAME"], " at period {last}"]]},
      {"heading": "To period {period}",
       "columns": [{"title": "Sales", "width": 10}, {"title": "Purchases", "width": 10}, {"title": "Net", "width": 8}],
       "rows": [[{"money": ["GLBalance", "{company}", "1000000", "YEAR TO DATE"]},
                 {"money": ["GLBalance", "{company}", "2000000", "YEAR TO DATE"]}, {"difference": [0, 1]}]]}]})"));
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // Each section starts with a blank line, and money is shown with two decimals, right-aligned
  // under its title; the difference of columns 0 and 1 is -150.25 - 40.50 = -190.75.
  EXPECT_EQ(r.out,
            "\nCompany: Report Trading at period 3\n"
            "\nTo period 3\n"
            "       Sales  Purchases      Net\n"
            "     -150.25      40.50  -190.75\n");
}

TEST_F(ReportCommandTest, FailedFiguresFailTheReport) {
  // A text where a number is wanted, and a call that fails: both print "(error)" and make the exit status 1.
  const auto r = Report(nlohmann::json::parse(R"({"sections": [{"rows": [
      [{"money": ["CompanyDetails", "{company}", "NAME"]}, " ", ["GetExchName", "{company}", "abc"]]]}]})"));
  EXPECT_EQ(r.exit_code, 1);
  // The report still prints a whole row, with "(error)" in place of each failed figure.
  EXPECT_EQ(r.out, "\n(error) (error)\n");
  EXPECT_NE(r.err.find("not a number: \"Report Trading\""), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("2 figures of the report failed"), std::string::npos) << r.err;
}

TEST_F(ReportCommandTest, BadDescriptionsAreRefused) {
  // The refused descriptions are: a top-level array, a difference with no columns to take, an
  // unknown function, and values given as an object instead of an array.
  for (const char* bad :
       {R"([])", R"({"sections": [{"rows": [[{"difference": [0, 1]}]]}]})",
        R"({"sections": [{"rows": [[["NoSuchFunction"]]]}]})", R"({"values": {"a": 1}, "sections": []})"}) {
    const auto r = Report(nlohmann::json::parse(bad));
    // Exit status 2 marks a description refused outright, as opposed to 1 for figures that fail
    // while the report runs.
    EXPECT_EQ(r.exit_code, 2) << bad;
    EXPECT_FALSE(r.err.empty()) << bad;
  }
}

}  // namespace
}  // namespace tallyx::testing
