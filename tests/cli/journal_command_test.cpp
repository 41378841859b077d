// `tallyx journal import`: a ROWS file into a batch or an import file, the JSON outcome and the exit codes.
#include <gtest/gtest.h>

#include <fstream>

#include "support/file_text.h"
#include "support/journal_fixture.h"
#include "support/run_command.h"

namespace tallyx::testing {
namespace {

// Each test gets a fresh JournalCompany data set and a temporary folder for row files; Rows writes
// a file there and returns its path quoted.
class JournalCommandTest : public ::testing::Test {
 protected:
  DataSetFixture data_{JournalCompany(20)};
  TempDir files_;
  std::string dir_ = ShellQuote(data_.dir());

  std::string Rows(const std::string& name, const std::string& text) {
    std::ofstream(files_.File(name)) << text;
    return ShellQuote(files_.File(name));
  }
};

TEST_F(JournalCommandTest, ImportsCsvAndJsonRowsIntoABatch) {
  // A header row names the columns, a quoted field may hold a comma, and trailing blank lines are
  // ignored: two lines are imported into a batch whose path starts with the data folder.
  const std::string csv = Rows("rows.csv",
                               "Date,Type,Account,Reference,Description,Amount\n"
                               "2024-04-02,G,1000000,R1,\"Rent, April\",100\n"
                               "2024-04-03,D,C001,INV9,Invoice,50\n\n\n");
  auto r = RunTallyx("journal import " + dir_ + " --from " + csv + " --batch --entry-type 3 --user 2 --json");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out,
            "{\"batch\":\"" + data_.dir() + "ACCBTN3.002\",\"errors\":[],\"lines\":2,\"ok\":true,\"open_items\":1}\n");
  // JSON rows are an array of objects with the same column names, and a null Date is accepted.
  // This second import goes into the same batch, so the dump shows a third line.
  const std::string json = Rows("rows.json", R"([{"Type": "G", "Account": "2000000", "Amount": -150, "Date": null}])");
  r = RunTallyx("journal import " + dir_ + " --from " + json + " --batch --entry-type 3 --user 2");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "1 lines (0 open items) added to " + data_.dir() + "ACCBTN3.002\n");
  r = RunTallyx("dataset dump " + dir_ + " --file ACCBTN3.002");
  EXPECT_NE(r.out.find("\"LineNumber\": 3"), std::string::npos) << r.out;
}

TEST_F(JournalCommandTest, FailuresListWhyAndExitOne) {
  // A misspelt header fails the whole import: nothing is added, the batch field is empty and each
  // of the two data rows repeats the header message.
  const std::string bad = Rows("bad.csv", "Type,Account,Amont\nG,1000000,5\nX,1000000,\n");
  auto r = RunTallyx("journal import " + dir_ + " --from " + bad + " --batch --entry-type 3 --user 2 --json");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out,
            "{\"batch\":\"\",\"errors\":[\"At least one of your headers may be defined incorrectly / Check column "
            "header in column number #3\",\"At least one of your headers may be defined incorrectly / Check column "
            "header in column number #3\"],\"lines\":0,\"ok\":false,\"open_items\":0}\n");
  // A period that does not fit its date is a question: No unless --yes.
  const std::string asks = Rows("asks.csv", "Date,Period,Type,Account,Amount\n2024-04-02,5,G,1000000,5\n");
  // Without --yes the date question is answered No, and the import fails with exit 1.
  r = RunTallyx("journal import " + dir_ + " --from " + asks + " --batch --entry-type 3 --user 2");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("At least one date and period do not match the expected range"), std::string::npos) << r.err;
  r = RunTallyx("journal import " + dir_ + " --from " + asks + " --batch --entry-type 3 --user 2 --yes");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // Leaving out --entry-type for a batch import is a usage error, exit 2.
  r = RunTallyx("journal import " + dir_ + " --from " + asks + " --batch --user 2");
  EXPECT_EQ(r.exit_code, 2);
}

TEST_F(JournalCommandTest, WritesAnImportFileAndOverwritesOnlyWithYes) {
  // The import file holds each line as quoted, comma-separated fields, with the amount written to
  // two decimals.
  const std::string rows = Rows("rows.csv", "Type,Account,Amount\nD,C001,-10\n");
  const std::string out = files_.File("journal.txt");
  auto r = RunTallyx("journal import " + dir_ + " --from " + rows + " --file " + ShellQuote(out) +
                     " --post-date 2024-05-06");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const std::string text = FileText(out);
  EXPECT_NE(text.find("\"D\",\"C001\",\"\",\"\",\"-10.00\",\"0\",\"0.00\",\"A\""), std::string::npos) << text;
  // A second write to a file that already exists exits 1; only --yes lets it overwrite.
  r = RunTallyx("journal import " + dir_ + " --from " + rows + " --file " + ShellQuote(out));
  EXPECT_EQ(r.exit_code, 1);
  r = RunTallyx("journal import " + dir_ + " --from " + rows + " --file " + ShellQuote(out) + " --yes");
  EXPECT_EQ(r.exit_code, 0) << r.err;
}

}  // namespace
}  // namespace tallyx::testing
