// `tallyx accounts find|filters|list` as a user runs them.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "support/lists_fixture.h"
#include "support/run_command.h"

namespace tallyx::testing {
namespace {

// Runs the built binary on a generated lists company. --search narrows the finder list without
// regard to case: "disc" finds -Discount, and the customer search must not list 000123.
TEST(AccountsCommand, FindPrintsTheFilteredFinderList) {
  DataSetFixture data(ListsCompany(20));
  auto r = RunTallyx("accounts find gl " + ShellQuote(data.dir()) + " --search disc");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "GL Code\tDescription\tBlocked\n1000010\t-Discount\tFALSE\n");
  r = RunTallyx("accounts find customers " + ShellQuote(data.dir()) + " --search smith");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("\nC002\tBlue Crane"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nSMITH1\tJohn Smith & Sons"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("000123"), std::string::npos) << r.out;

  // A folder with no data set exits with 1 and prints Pastel's invalid-path message; an unknown
  // list kind such as vendors also exits with 1.
  TempDir empty;
  r = RunTallyx("accounts find gl " + ShellQuote(empty.dir()));
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("Invalid Pastel Data path supplied"), std::string::npos) << r.err;
  EXPECT_EQ(RunTallyx("accounts find vendors " + ShellQuote(data.dir())).exit_code, 1);
}

TEST(AccountsCommand, FiltersShowTheDefaultsAndDropDowns) {
  DataSetFixture data(ListsCompany(1));
  // Each filter prints its default value and the most characters it takes; each drop-down entry is
  // printed with its code and name, and chosen entries are marked.
  auto r = RunTallyx("accounts filters gl " + ShellQuote(data.dir()));
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("main-start: 001 (at most 3)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  005=Fixed assets  (chosen)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  120=Expenses  (chosen)"), std::string::npos) << r.out;
}

TEST(AccountsCommand, ListWritesFromTheGivenCellAsSheetJson) {
  DataSetFixture data(ListsCompany(20));
  // --at B3 starts the list at B3, with codes in column B and descriptions in column C. The output
  // is keyed by sheet, then by cell.
  auto r = RunTallyx("accounts list gl " + ShellQuote(data.dir()) +
                     " --at B3 --category-start 090 --category-end 090 --sub-end 999");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(nlohmann::json::parse(r.out),
            nlohmann::json::parse(R"({"sheets": {"Sheet1": {"B3": "1000000", "C3": "Sales",
                                                              "B4": "1000010", "C4": "-Discount"}}})"));
  r = RunTallyx("accounts list currencies " + ShellQuote(data.dir()));
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(nlohmann::json::parse(r.out)["sheets"]["Sheet1"]["A2"], 3);
  // --category-start given for stores ends with exit code 1.
  r = RunTallyx("accounts list stores " + ShellQuote(data.dir()) + " --category-start 1");
  EXPECT_EQ(r.exit_code, 1);
}

}  // namespace
}  // namespace tallyx::testing
