// `tallyx formula` and `tallyx vocab` as a user runs them.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/run_command.h"
#include "support/source_tree.h"
#include "support/temp_dir.h"

namespace tallyx::testing {
namespace {

// A literal argument passes through unchanged, backslashes included. Plain output is "code N"
// followed by the arguments, numbered from 1.
TEST(FormulaCommand, PrintsCodeAndArguments) {
  auto r = RunTallyx("formula " + ShellQuote("=GLBalance(\"C:\\Data\\Company1\",\"1000000\",\"MONTH 3\")"));
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "code 7\n1: C:\\Data\\Company1\n2: 1000000\n3: MONTH 3\n");

  // --cell values are text unless prefixed num:. --name binds a name to a cell or, after a leading
  // "=", to a formula. B1*Rate gives 1000000 × 0.15 = 150000, and +Period passes the cell's text
  // "month 3" through.
  r = RunTallyx("formula --json --cell A1=C:/Data --cell B1=num:1000000 --cell Sheet2!B3=" + ShellQuote("month 3") +
                " --name Period=Sheet2!B3 --name Rate==0.15 " + ShellQuote("=GLBalance(A1,B1*Rate,+Period)"));
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "{\"code\": 7, \"arguments\": [\"C:/Data\", \"150000\", \"month 3\"]}\n");

  // A formula that is not one of the tool's functions gives code -1 with one empty argument. A
  // function called with no arguments gives an empty list.
  r = RunTallyx("formula --json " + ShellQuote("=SUM(A1:A3)"));
  EXPECT_EQ(r.out, "{\"code\": -1, \"arguments\": [\"\"]}\n");
  r = RunTallyx("formula --json " + ShellQuote("=GetVersion()"));
  EXPECT_EQ(r.out, "{\"code\": 6, \"arguments\": []}\n");
}

// The sheet file maps each sheet to its cells, each a plain value or an object holding formula and
// value; --at picks the cell whose formula is read.
TEST(FormulaCommand, ViewsFromASheet) {
  TempDir temp;
  const std::string sheet = temp.dir() + "sheet.json";
  std::ofstream(sheet) << R"j({"sheets": {"Sheet1": {
      "A1": "C:\\Pastel\\Demo",
      "C5": {"formula": "=UnpostItem(A1,\"si\",\"abc\")", "value": 250.5},
      "C6": {"formula": "=GetVersion(A1)", "value": 20}}}})j";
  const std::string base = "formula --sheet " + ShellQuote(sheet);
  // The details view takes the company path from A1 and UnpostItem's "si" and "abc" as Qualifier
  // and AccountText.
  auto r = RunTallyx(base + " --at C5 --view details --json");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(nlohmann::json::parse(r.out), nlohmann::json::parse(R"j({"view": "details", "FunctionType": 50,
      "CompanyPath": "C:\\Pastel\\Demo", "AccountText": "abc", "Qualifier": "si"})j"));
  // The transactions view takes the cell's stored value 250.5 as FormulaResult, moves "si" to
  // AccountText and puts the item in upper case in Param3.
  r = RunTallyx(base + " --at C5 --view transactions --json");
  EXPECT_EQ(nlohmann::json::parse(r.out), nlohmann::json::parse(R"j({"view": "transactions", "FunctionType": 50,
      "CompanyPath": "C:\\Pastel\\Demo", "AccountText": "si", "FormulaResult": 250.5, "Param3": "ABC",
      "Param4": "", "Param5": ""})j"));
  // A function with no view here is a failure while running, exit 1.
  r = RunTallyx(base + " --at C6 --view details");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("does not open for function code 6"), std::string::npos);

  // Usage errors, exit 2: an unknown view, a sheet the file lacks, a bad cell reference, a name
  // bound to a bad reference, a num: value that is not a number, a formula given with --at, and no
  // --at at all.
  for (const char* bad : {" --view other --at C5", " --at Sheet2!C5", " --at C5 --cell X=1", " --at C5 --name Bad=B",
                          " --at C5 --cell A1=num:x", " --at C5 '=GLBalance(A1)'", ""}) {
    r = RunTallyx(base + bad);
    EXPECT_EQ(r.exit_code, 2) << bad;
    EXPECT_FALSE(r.err.empty()) << bad;
  }
  // An unreadable sheet file is also a usage error, exit 2, not 1.
  r = RunTallyx("formula --sheet /nonexistent/sheet.json --at A1");
  EXPECT_EQ(r.exit_code, 2);
}

// Batch input is one JSON object per line holding formula, cells and names. The blank line gets no
// answer, so six non-blank lines give six answers. Cell values become argument text: 12 becomes
// "12", true becomes "True" and null becomes "". A formula that is not a string, cell A0 and an
// unparsable line each give an error object while the exit code stays 0.
TEST(FormulaCommand, BatchAnswersEachLine) {
  const std::string input =
      R"j({"formula": "=GLBalance(A1,\"Smith, J\",Sheet2!B3)", "cells": {"A1": 12, "Sheet2!B3": "text"}})j"
      "\n\n"
      R"j({"formula": "=IF(A1>0,GLBalance(B1,C1,D1),0)", "cells": {"B1": true, "C1": null, "D1": "x"}})j"
      "\n"
      R"j({"formula": "=GLBalance(Company,Rate)", "names": {"Company": "A1", "Rate": "=0.15"}, "cells": {"A1": "C:/x"}})j"
      "\n"
      R"j({"formula": 5})j"
      "\n"
      R"j({"formula": "=GLBalance(A1)", "cells": {"A0": 1}})j"
      "\n"
      "not json\n";
  auto r = RunTallyx("formula --batch", input);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  std::istringstream lines(r.out);
  std::vector<std::string> answers;
  for (std::string line; std::getline(lines, line);) answers.push_back(line);
  ASSERT_EQ(answers.size(), 6u) << r.out;
  EXPECT_EQ(answers[0], "{\"code\": 7, \"arguments\": [\"12\", \"Smith, J\", \"text\"]}");
  EXPECT_EQ(answers[1], "{\"code\": 7, \"arguments\": [\"True\", \"\", \"x\", \"0\"]}");
  EXPECT_EQ(answers[2], "{\"code\": 7, \"arguments\": [\"C:/x\", \"0.15\"]}");
  for (size_t i = 3; i < 6; ++i) EXPECT_TRUE(nlohmann::json::parse(answers[i]).contains("error")) << answers[i];
}

// The README's examples on the demo sheet.
TEST(FormulaCommand, DemoSheet) {
  const std::string sheet = ShellQuote(tallyx::testing::SourcePath("demo/sheet.json"));
  auto r = RunTallyx("formula --json --sheet " + sheet + " --at C3");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "{\"code\": 7, \"arguments\": [\"build/demo\", \"1000000..1999999\", \"YEAR TO DATE\"]}\n");
  // Text output of a view prints one "Key: value" line per field, in the same order as the JSON
  // keys.
  r = RunTallyx("formula --sheet " + sheet + " --at C5 --view transactions");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out,
            "FunctionType: 10\nCompanyPath: build/demo\nAccountText: I1\nFormulaResult: -1443775.8\nParam3: 1\n"
            "Param4: 10\nParam5: 1\n");
  r = RunTallyx("formula --json --sheet " + sheet + " --at C4 --view details");
  EXPECT_EQ(nlohmann::json::parse(r.out)["Qualifier"], "YEAR TO DATE 10");
}

// Each case gives the vocab arguments and the exact expected output. THIS MONTH with --current 5
// gives 105 105, the same upper end as YEAR TO DATE; without --current it gives 0 0. --stored
// supplies the names from which docname 102 --inventory picks "Order ".
TEST(VocabCommand, RangesCodesAndNames) {
  struct Case {
    const char* arguments;
    const char* out;
  } cases[] = {
      {"range \"YEAR TO DATE\" --current 5 --json", "{\"from\": 101, \"to\": 105}\n"},
      {"range \"THIS MONTH\" --current 5", "105 105\n"},
      {"range \"THIS MONTH\"", "0 0\n"},
      {"range \"NET MONTH 13\" --json", "{\"from\": 113, \"to\": 113}\n"},
      {"doctype si", "103\n"},
      {"doctype XX --json", "{\"code\": 0}\n"},
      {"docname 14", "Finished Goods (Unmanufactured)\n"},
      {"docname 114 --inventory", "Unmanufacture Finished Goods\n"},
      {"docname 102 --inventory --stored \"Quote \" --stored \"Order \"", "Order \n"},
      {"docname 2 --inventory", "\n"},
      {"docname 23 --json", "{\"name\": \"\"}\n"},
  };
  for (const Case& c : cases) {
    const auto r = RunTallyx(std::string("vocab ") + c.arguments);
    EXPECT_EQ(r.exit_code, 0) << c.arguments << ": " << r.err;
    EXPECT_EQ(r.out, c.out) << c.arguments;
  }
  // Usage errors, exit 2: a range with no name, a non-numeric --current or document number,
  // --stored without --inventory, an unknown subcommand, and --current given to doctype.
  for (const char* bad :
       {"range", "range X --current x", "docname x", "docname 1 --stored A", "nouns X", "doctype SI --current 3"}) {
    EXPECT_EQ(RunTallyx(std::string("vocab ") + bad).exit_code, 2) << bad;
  }
}

}  // namespace
}  // namespace tallyx::testing
