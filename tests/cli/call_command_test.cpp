/*
 * Runs the tallyx call and dataset commands as a user would, against a company data set whose
 * parameter record is edited to read Demo Trading, period 7. CallCommandTest builds that set fresh
 * for each test and keeps its folder ready quoted for command lines. The call tests cover plain
 * and --json output, exit statuses, and batch mode, which reads one JSON array per line and
 * answers each with one JSON line. The dataset tests cover three things: build checks its input
 * before writing anything, a dump rebuilds into an equal company, and a folder that already holds
 * a data set is replaced whole and only with --replace.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "support/fixture.h"
#include "support/run_command.h"

namespace tallyx::testing {
namespace {

class CallCommandTest : public ::testing::Test {
 protected:
  // Starts from the default company description and edits its first parameter record, so
  // CompanyDetails answers NAME and PERIOD with these values; every expected output in the tests
  // rests on them.
  static nlohmann::json Description() {
    auto d = DataSetFixture::Company(20);
    d["files"]["accprmgl.dat"][0]["CompanyName"] = "Demo Trading";
    d["files"]["accprmgl.dat"][0]["CurrentPeriod"] = 7;
    return d;
  }
  // data_ is declared before dir_, so it is built first; dir_ reads its folder in its initialiser
  // and would see an unbuilt fixture if the two were swapped.
  DataSetFixture data_{Description()};
  std::string dir_ = ShellQuote(data_.dir());
};

TEST_F(CallCommandTest, CallsOneFunction) {
  // Plain output is the bare value and a newline; --json wraps it with its type, so PERIOD comes
  // back as the text "7" while the version is an integer.
  auto r = RunTallyx("call CompanyDetails " + dir_ + " NAME");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "Demo Trading\n");
  r = RunTallyx("call --json CompanyDetails " + dir_ + " PERIOD");
  EXPECT_EQ(r.out, "{\"type\":\"text\",\"value\":\"7\"}\n");
  // The function name is given in lower case here and is still found.
  r = RunTallyx("call --json getversion " + dir_);
  EXPECT_EQ(r.out, "{\"type\":\"integer\",\"value\":20}\n");
  // An unrecognised keyword is not a failure: the call exits normally and prints that message as
  // its value.
  r = RunTallyx("call CompanyDetails " + dir_ + " empty:");
  EXPECT_EQ(r.out, "Keyword not recognised\n");
}

// Exit 2 covers problems with the command line itself: an unknown function, an extra argument, or
// a num: argument that is not a number. Exit 1 covers a call that runs and fails.
TEST_F(CallCommandTest, ExitStatuses) {
  auto r = RunTallyx("call NoSuchFunction " + dir_);
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.err.find("unknown function"), std::string::npos);
  r = RunTallyx("call GetExchName " + dir_ + " abc");  // the call itself fails
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("GetExchName failed"), std::string::npos) << r.err;
  r = RunTallyx("call GetVersion " + dir_ + " extra");
  EXPECT_EQ(r.exit_code, 2);
  r = RunTallyx("call CompanyDetails " + dir_ + " num:abc");
  EXPECT_EQ(r.exit_code, 2);
}

TEST_F(CallCommandTest, BatchAnswersEachLine) {
  // Dumping the path as a JSON string quotes and escapes it, so it can sit inside the JSON array
  // lines.
  const std::string dir = nlohmann::json(data_.dir()).dump();
  // Seven input lines, one of them blank, give six answers. The first keyword is given as
  // lower-case "name" and still matches, and the null keyword yields the keyword message. The
  // unknown function, the unparsable line and the failing GetExchName each answer with an error
  // object, and the exit code stays 0.
  const std::string input = "[\"CompanyDetails\", " + dir + ", \"name\"]\n" + "[\"GetVersionName\", " + dir + "]\n" +
                            "\n" + "[\"CompanyDetails\", " + dir + ", null]\n" + "[\"Nope\"]\n" + "not json\n" +
                            "[\"GetExchName\", " + dir + ", \"abc\"]\n";
  auto r = RunTallyx("call --batch", input);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  std::istringstream lines(r.out);
  std::vector<nlohmann::json> results;
  // Every output line must itself parse as JSON, or parse throws and the test fails.
  for (std::string line; std::getline(lines, line);) results.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(results.size(), 6u) << r.out;
  EXPECT_EQ(results[0], (nlohmann::json{{"type", "text"}, {"value", "Demo Trading"}}));
  EXPECT_EQ(results[1]["value"], "Sage 50c Pastel Version 20");
  EXPECT_EQ(results[2]["value"], "Keyword not recognised");
  for (size_t i = 3; i < 6; ++i) EXPECT_TRUE(results[i].contains("error")) << results[i];
}

// A record that fails validation stops the build with exit 2 and names file, record and field;
// accmas.dat must not have been written.
TEST_F(CallCommandTest, DatasetBuildAndDump) {
  TempDir work;
  std::ofstream(work.File("bad.json")) << R"({"version": 20, "files": {"accmas.dat": [{"AccountCode": "12345678"}]}})";
  auto r = RunTallyx("dataset build " + ShellQuote(work.File("set")) + " --from " + ShellQuote(work.File("bad.json")));
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.err.find("file accmas.dat, record 1, field AccountCode"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(work.path() / "set" / "accmas.dat"));

  // Round trip: the fixture's dump, built into a new folder, answers CompanyDetails with the same
  // name.
  r = RunTallyx("dataset dump " + dir_);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::ofstream(work.File("dump.json")) << r.out;
  r = RunTallyx("dataset build " + ShellQuote(work.File("copy")) + " --from " + ShellQuote(work.File("dump.json")));
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(RunTallyx("call CompanyDetails " + ShellQuote(work.File("copy")) + " NAME").out, "Demo Trading\n");
}

// A folder that holds a data set is replaced whole or not at all, and only when asked.
TEST_F(CallCommandTest, DatasetBuildRefusesAFolderInUseUnlessToldToReplaceIt) {
  TempDir work;
  const std::string copy = ShellQuote(work.File("copy"));
  auto r = RunTallyx("dataset dump " + dir_);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::ofstream(work.File("dump.json")) << r.out;
  ASSERT_EQ(RunTallyx("dataset build " + copy + " --from " + ShellQuote(work.File("dump.json"))).exit_code, 0);
  const std::string before = RunTallyx("dataset dump " + copy).out;
  std::ofstream(work.File("copy/notes.txt")) << "a file of the old folder";
  // Lists the copy folder's file names afresh on each call, so any change to the folder between
  // steps shows up as a different set.
  auto files = [&] {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(work.path() / "copy")) {
      names.insert(e.path().filename().string());
    }
    return names;
  };
  const std::set<std::string> old_files = files();
  // The copy holds more names than the tiny set's two files. The final check that exactly those
  // two remain therefore proves that notes.txt and the old files were removed.
  ASSERT_GT(old_files.size(), 2u);

  std::ofstream(work.File("tiny.json"))
      << R"({"version": 20, "files": {"accmas.dat": [], "accprmgl.dat": [{"CompanyName": "Tiny"}]}})";
  // The same invalid record as above, used with --replace to show that a failing build leaves the
  // old folder untouched.
  std::ofstream(work.File("bad.json")) << R"({"version": 20, "files": {"accmas.dat": [{"AccountCode": "12345678"}]}})";
  // An empty folder, or one whose files the description does not name, is built in place.
  std::filesystem::create_directories(work.path() / "other");
  std::ofstream(work.File("other/notes.txt")) << "kept";
  // other holds only notes.txt, which the tiny description does not name. The build therefore goes
  // ahead without --replace and keeps the file.
  r = RunTallyx("dataset build " + ShellQuote(work.File("other")) + " --from " + ShellQuote(work.File("tiny.json")));
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(std::filesystem::exists(work.path() / "other" / "notes.txt"));

  // Each refused build must leave the copy folder exactly as it was, with the same dump and the
  // same file names. A plain build over an existing data set exits 1 and asks for --replace. With
  // --replace, a description that fails validation still exits 2 and replaces nothing.
  const struct {
    std::string args;
    int exit_code;
    std::string message;
  } refused[] = {
      {"--from " + ShellQuote(work.File("tiny.json")), 1, "already holds a data set; give --replace"},
      {"--from " + ShellQuote(work.File("bad.json")) + " --replace", 2, "field AccountCode"},
  };
  for (const auto& c : refused) {
    r = RunTallyx("dataset build " + copy + " " + c.args);
    EXPECT_EQ(r.exit_code, c.exit_code) << c.args << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(RunTallyx("dataset dump " + copy).out, before) << c.args;
    EXPECT_EQ(files(), old_files) << c.args;  // no file left beside or inside
  }
  // The other folder now holds the tiny set's files: naming them again is refused too.
  r = RunTallyx("dataset build " + ShellQuote(work.File("other")) + " --from " + ShellQuote(work.File("tiny.json")));
  EXPECT_EQ(r.exit_code, 1) << r.err;

  // With --replace, notes.txt and the dumped set's other files are gone, and the company now
  // answers with the tiny set's name.
  r = RunTallyx("dataset build " + copy + " --from " + ShellQuote(work.File("tiny.json")) + " --replace");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(files(), (std::set<std::string>{"accmas.dat", "accprmgl.dat"}));  // nothing of the old folder stays
  EXPECT_EQ(RunTallyx("call CompanyDetails " + copy + " NAME").out, "Tiny\n");
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(work.path())) ++entries;
  EXPECT_EQ(entries, 5u);  // dump.json, tiny.json, bad.json, other and copy: no folder left beside it
}

}  // namespace
}  // namespace tallyx::testing
