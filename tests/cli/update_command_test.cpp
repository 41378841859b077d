// `tallyx budget upload` and `tallyx prices load`: the report of a run, its exit status, and the data set
// left as it was when a run fails.
#include <gtest/gtest.h>

#include <fstream>

#include "support/file_text.h"
#include "support/fixture.h"
#include "support/run_command.h"

namespace tallyx::testing {
namespace {

// 1000000 is flagged as a main account and 1000010 is not; HAMMER is stocked only in store 001,
// along with the tax-rate and decimal-place records used by the price load.
class UpdateCommandTest : public ::testing::Test {
 protected:
  static nlohmann::json Description() {
    auto d = DataSetFixture::Company(20);
    d["files"]["accmas.dat"] = {{{"AccountCode", "1000000"}, {"Description", "Sales"}, {"MainAccountFlag", 1}},
                                {{"AccountCode", "1000010"}, {"Description", "Sales Cape Town"}}};
    d["files"]["accPrd.dat"] = {{{"ItemCode", "HAMMER"}, {"Description", "Claw hammer"}, {"SalesTax", 1}}};
    d["files"]["accstkst.dat"] = {{{"ItemCode", "HAMMER"}, {"StoreCode", "001"}}};
    d["files"]["accstklk.dat"] = nlohmann::json::array();
    d["files"]["accprmtx.dat"] = {{{"TaxRate", {1500}}}};
    d["files"]["accprmSt.dat"] = {{{"DecimalPlaces", {0, 2, 2}}}};
    return d;
  }
  std::string Rows(const std::string& name, const std::string& text) {
    // The file goes into the data set's folder; the returned path is already shell-quoted, ready
    // to splice into a command.
    const std::string path = data_.dir() + name;
    std::ofstream(path) << text;
    return ShellQuote(path);
  }
  std::string Dir() const { return ShellQuote(data_.dir()); }

  DataSetFixture data_{Description()};
};

TEST_F(UpdateCommandTest, BudgetUploadReportsRowsOrErrors) {
  auto r =
      RunTallyx("budget upload " + Dir() + " --from " + Rows("b.csv", "Account,Month 1\n1000010,12\n") + " --json");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(nlohmann::json::parse(r.out), nlohmann::json::parse(R"({"ok": true, "rows": 1, "errors": []})"));

  // accmas.dat is captured before an upload that fails, so the equality check below shows that the
  // failed run wrote nothing to it.
  const std::string before = FileText(data_.dir() + "accmas.dat");
  // A budget on the main account 1000000 is rejected: exit status 1 and the account named on
  // standard error.
  r = RunTallyx("budget upload " + Dir() + " --from " + Rows("m.csv", "Account,Month 1\n1000000,12\n"));
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("Account number is main account / Account No:  1000000"), std::string::npos) << r.err;
  EXPECT_EQ(FileText(data_.dir() + "accmas.dat"), before);

  const std::string out = data_.dir() + "budget.txt";
  // With --file the budget is written to a text file; the single Future 2 value of 3 shows up as
  // the line "0.00,3.00,", with 0.00 in the first slot.
  r = RunTallyx("budget upload " + Dir() + " --from " + Rows("f.csv", "Account,Future 2\n1000010,3\n") + " --file " +
                ShellQuote(out) + " --set next");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(FileText(out).substr(0, 10), "0.00,3.00,");
  // The file exists now: replacing it needs --yes.
  r = RunTallyx("budget upload " + Dir() + " --from " + Rows("f.csv", "Account,Future 2\n1000010,3\n") + " --file " +
                ShellQuote(out));
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("Cancelled"), std::string::npos) << r.err;

  // This run is refused with exit status 2.
  EXPECT_EQ(RunTallyx("budget upload " + Dir() + " --from x.csv --set next").exit_code, 2);
}

TEST_F(UpdateCommandTest, PriceLoadReportsRowsOrErrors) {
  // The same command reads JSON rows as well as CSV rows, as the next call shows.
  auto r =
      RunTallyx("prices load " + Dir() + " --from " +
                Rows("p.json", R"([{"Inventory Code": "HAMMER", "Store": "001", "Exclusive 01": 100}])") + " --json");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(nlohmann::json::parse(r.out)["rows"], 1);

  r = RunTallyx("prices load " + Dir() + " --from " +
                Rows("q.csv", "Inventory Code,Store,Exclusive 01\nHAMMER,002,5\n") + " --json");
  // HAMMER has no stock record for store 002, so the row fails; --json still prints the report,
  // with the error message on standard output.
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(nlohmann::json::parse(r.out)["errors"][0],
            "Inventory code and Store combination is not valid Item: HAMMER Store: 002");
}

}  // namespace
}  // namespace tallyx::testing
