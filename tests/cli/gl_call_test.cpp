/*
 * Runs tallyx call on general ledger functions against GLCompany and against the demo company
 * built from the source tree. The first test covers single calls and a batch. On the command line,
 * num: marks an argument as a number, and an unknown account is answered with a message rather
 * than an exit failure. Batch results carry their type. The second test builds the demo company
 * with dataset build and checks that GLFin category figures equal GLBalance over the matching
 * accounts, and that other calls return nonzero or known text.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "support/gl_fixture.h"
#include "support/run_command.h"
#include "support/source_tree.h"

namespace tallyx::testing {
namespace {

TEST(GLCallCommand, OneCallAndABatch) {
  DataSetFixture data(GLCompany(20));
  const std::string dir = ShellQuote(data.dir());
  auto r = RunTallyx("call GLBalance " + dir + " num:2000000 'MONTH 3'");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "91006\n");
  r = RunTallyx("call GLDetails " + dir + " 9999999 DESCR");
  EXPECT_EQ(r.out, "Account does not exist 9999999\n");
  // A non-numeric last argument makes the call itself fail, exit 1.
  r = RunTallyx("call GLHistBal " + dir + " 2000000 'MONTH 3' two");
  EXPECT_EQ(r.exit_code, 1);

  const std::string company = nlohmann::json(data.dir()).dump();
  // Batch arguments keep their JSON types, so numbers go in as numbers, without the num: prefix
  // the command line needs.
  const std::string input = "[\"GLFin\", " + company + ", \"B3\", 0, 6, 1]\n" + "[\"CatTitle\", " + company +
                            ", \"12\", \"R\"]\n" + "[\"GLFin\", " + company + ", \"B3\", 0, 6, 2]\n";
  r = RunTallyx("call --batch", input);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::istringstream lines(r.out);
  std::vector<nlohmann::json> results;
  for (std::string line; std::getline(lines, line);) results.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(results.size(), 3u) << r.out;
  EXPECT_EQ(results[0], (nlohmann::json{{"type", "double"}, {"value", 182042.0}}));
  EXPECT_EQ(results[1], (nlohmann::json{{"type", "text"}, {"value", "Trading"}}));
  EXPECT_EQ(results[2], (nlohmann::json{{"type", "integer"}, {"value", 0}}));
}

// The demo company must build and its category totals must agree with its accounts.
TEST(GLCallCommand, DemoCompanyAddsUp) {
  TempDir work;
  const std::string demo = ShellQuote(work.File("demo"));
  auto r =
      RunTallyx("dataset build " + demo + " --from " + ShellQuote(tallyx::testing::SourcePath("demo/company.json")));
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Runs one call, records a failure without stopping the test, and returns the output with its
  // newline, so two calls compare as printed.
  auto value = [&](const std::string& call) {
    auto result = RunTallyx("call " + call);
    EXPECT_EQ(result.exit_code, 0) << call << ": " << result.err;
    return result.out;
  };
  // Each pair compares a GLFin category figure with GLBalance over an account list or range for
  // the same period; agreement depends on the demo company's data.
  EXPECT_EQ(value("GLFin " + demo + " B20 num:0 num:10 num:1"),
            value("GLBalance " + demo + " 8400000,8410000 'MONTH 10'"));
  EXPECT_EQ(value("GLFin " + demo + " I1 num:1 num:10 num:1"),
            value("GLBalance " + demo + " 1000000..1999999 'YEAR TO DATE'"));
  EXPECT_NE(value("GLHistBal " + demo + " 1000010 'YEAR TO DATE 12' num:5"), "0\n");
  EXPECT_NE(value("CBBalance " + demo + " 8410000 'YEAR TO DATE' F"), "0\n");
  EXPECT_EQ(value("GAAPTitle " + demo + " A200"), "Cash and cash equivalents\n");
}

}  // namespace
}  // namespace tallyx::testing
