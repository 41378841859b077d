// The formula reader over the in-memory workbook: splitting, evaluation and its fallbacks.
#include "formula/formula_reader.h"

#include <gtest/gtest.h>

#include <functional>

#include "formula/function_codes.h"
#include "host/memory_workbook.h"

namespace tallyx::formula {
namespace {

using platform::Variant;
using Args = std::vector<std::string>;

class FormulaReaderTest : public ::testing::Test {
 protected:
  FormulaReaderTest() {
    book_.SetValue({1, 1}, Variant::Text("C:\\Data\\Company1"));  // A1
    book_.SetValue({1, 2}, Variant::Double(1000000));             // B1
    book_.SetValue({1, 3}, Variant::Text("MONTH 3"));             // C1
    book_.SetValue({1, 4}, Variant::Text("  year to date  "));    // D1
    book_.SetValue({2, 1}, Variant::Error(host::kErrorNA));       // A2
    book_.AddSheet("Accounts");
    book_.SetValue("Accounts", {3, 2}, Variant::Text("8400000"));
    book_.DefineName("Company", "=Sheet1!$A$1");
    book_.DefineName("Period", "=\"YEAR TO DATE 6\"");
  }
  Args Read(const std::string& formula) { return ReadFormulaArguments(formula, book_).values(); }

  host::MemoryWorkbook book_;
};

TEST_F(FormulaReaderTest, ReadsTheArgumentsOfTheCall) {
  struct Case {
    const char* formula;
    Args args;
  } cases[] = {
      {"=GLBalance(\"C:\\Data\\Company1\",\"1000000\",\"MONTH 3\")", {"C:\\Data\\Company1", "1000000", "MONTH 3"}},
      {"=GLBalance(A1,B1,+C1)", {"C:\\Data\\Company1", "1000000", "MONTH 3"}},
      {"=GLBalance($A$1, b1 , D1)", {"C:\\Data\\Company1", "1000000", "year to date"}},
      {"='C:\\Program Files\\Tallyx\\tallyx32.dll'!GLBalance(A1,B1,C1)", {"C:\\Data\\Company1", "1000000", "MONTH 3"}},
      {"=GLBalance(Company,Accounts!B3,Period)", {"C:\\Data\\Company1", "8400000", "YEAR TO DATE 6"}},
      {"=GLBalance(A1,B1+1,\"MONTH \"&3)", {"C:\\Data\\Company1", "1000001", "MONTH 3"}},
      {"=GetVersionName(A1)", {"C:\\Data\\Company1"}},
      {"=GetVersion()", {}},
      // A formula typed over several lines reads like its one-line form.
      {"=GLBalance(\n  A1,\r\n  B1,\n\t\"MONTH 3\"\n)", {"C:\\Data\\Company1", "1000000", "MONTH 3"}},
      // Upper-casing is ASCII only, so the positions found in the upper-cased copy fit the original.
      {"=IF(\"\xC3\x9F\xC3\xA4\"=\"\",0,GLBalance(A1,B1))", {"C:\\Data\\Company1", "1000000"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.formula), c.args) << c.formula;
}

TEST_F(FormulaReaderTest, KeepsTheNaiveSplitting) {
  struct Case {
    const char* formula;
    Args args;
  } cases[] = {
      // The first ")" cuts an argument; what follows the call is read on.
      {"=IF(A1>0,GLBalance(B1,C1,D1),0)", {"1000000", "MONTH 3", "year to date", "0"}},
      {"=ROUND(GLBalance(A1,B1,C1)/1000,0)", {"C:\\Data\\Company1", "1000000", "MONTH 3", "0"}},
      // A quote opening the argument protects its commas; one in the middle does not, and the pieces fall
      // back to their text with the quotes stripped.
      {"=SLDetail(A1,\"Smith, J\",\"NAME\")", {"C:\\Data\\Company1", "Smith, J", "NAME"}},
      {"=SLDetail(A1,C1&\", J\",\"NAME\")", {"C:\\Data\\Company1", "C1&", "J", "NAME"}},
      // A ")" inside quotes cuts too; the unterminated literal falls back to empty text.
      {"=GLDetails(A1,\"Name (long)\",B1)", {"C:\\Data\\Company1", "", "1000000"}},
      // Reading stops at the first empty argument.
      {"=GLBalance(A1,,C1)", {"C:\\Data\\Company1"}},
      {"=GLBalance(A1, ,C1)", {"C:\\Data\\Company1"}},
      {"=GLBalance(,A1)", {}},
      // The first name of the skip list decides where the arguments start, not the function code.
      {"=GLBudget(B1,C1,D1,\"C\")+GLBalance(A1,\"2000000\",\"MONTH 1\")", {"C:\\Data\\Company1", "2000000", "MONTH 1"}},
      // CCTrans is not in the skip list: the arguments start after the first "(" of the whole formula.
      {"=CCTrans(A1,B1,C1)", {"C:\\Data\\Company1", "1000000", "MONTH 3"}},
      {"=ROUND(CCTrans(A1,B1,C1),0)", {"", "1000000", "MONTH 3", "0"}},
      // GLFinBudget is found as GLFIN: its arguments start after the "(" that follows.
      {"=GLFinBudget(A1,\"B20\",C1,\"C\")", {"C:\\Data\\Company1", "B20", "MONTH 3", "C"}},
      {"=SUM(A1:A3)", {""}},
      {"no formula at all", {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.formula), c.args) << c.formula;
}

TEST_F(FormulaReaderTest, UnevaluableArgumentsFallBackToTheirTextWithoutQuotes) {
  struct Case {
    const char* argument;
    const char* value;
  } cases[] = {
      {"\"abc\"x", "abc"},     // text after the closing quote is dropped
      {"abc\"", "abc"},        // a closing quote alone is dropped
      {"\"abc", ""},           // no quote left to cut at
      {"MONTH 3", ""},         // an unquoted text that is no expression gives empty text
      {"NoSuchName", ""},      // #NAME?
      {"A2", ""},              // a cell holding an error value
      {"A1:B2", ""},           // a range is no single value
      {"\"a\"\"b\"", "a\"b"},  // Evaluate reads the doubled quote
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Read(std::string("=GLBalance(") + c.argument + ")"), Args{c.value}) << c.argument;
  }
}

TEST_F(FormulaReaderTest, PositionsBeyondTheEndReadAsEmptyText) {
  const FormulaArgs args = ReadFormulaArguments("=GLBalance(A1,B1,C1)", book_);
  EXPECT_EQ(args.size(), 3u);
  EXPECT_EQ(args.Get(1), "C:\\Data\\Company1");
  EXPECT_EQ(args.Get(3), "MONTH 3");
  EXPECT_EQ(args.Get(4), "");
  EXPECT_EQ(args.Get(1000), "");
  EXPECT_EQ(args.Get(0), "");
  EXPECT_EQ(GetFormulaFunctionCode("=GLBalance(A1,B1,C1)"), kGLBalance);
}

TEST(NextFormulaArgument, TakesOneArgumentOffTheFront) {
  struct Case {
    const char* rest;
    const char* argument;
    const char* rest_after;
  } cases[] = {
      {"A1,B1", "A1", "B1"},
      {"  A1 , B1", "A1 ", " B1"},
      {"\"Smith, J\", B1", "\"Smith, J\"", " B1"},  // the closing quote is kept
      {"\"a\"b,c", "\"a\"b", "c"},
      {"\"a\"\",b\",c", "\"a\"\"", "b\",c"},  // a doubled quote ends the protection
      {"x\"a,b\"", "x\"a", "b\""},
      {"D1),0)", "D1", "0)"},
      {"\"(x)\",y", "\"(x", "y"},
      {"last", "last", ""},
      {"", "", ""},
      {",", "", ""},
  };
  for (const Case& c : cases) {
    std::string rest = c.rest;
    EXPECT_EQ(NextFormulaArgument(rest), c.argument) << c.rest;
    EXPECT_EQ(rest, c.rest_after) << c.rest;
  }
}

// A host that answers Evaluate through a script and records what it was asked.
class ScriptedHost final : public host::SpreadsheetHost {
 public:
  std::function<Variant(std::string_view)> evaluate;
  std::vector<std::string> asked;

  Variant Evaluate(std::string_view expression) override {
    asked.emplace_back(expression);
    return evaluate(expression);
  }
  std::optional<host::Cell> ActiveCell() override { return std::nullopt; }
  std::optional<host::Range> Selection() override { return std::nullopt; }
  std::optional<host::Range> UsedRange() override { return std::nullopt; }
  Variant Value(host::Cell) override { return {}; }
  void SetValue(host::Cell, const Variant&) override {}
  std::string Formula(host::Cell) override { return {}; }
  void SetFormula(host::Cell, std::string_view) override {}
  host::Calculation GetCalculation() override { return host::Calculation::kAutomatic; }
  void SetCalculation(host::Calculation) override {}
  void CalculateFull() override {}
  void NewWorkbook() override {}
  void Replace(std::string_view, std::string_view) override {}
};

TEST(FormulaReaderSteps, ErrorsMultiCellResultsAndHostFailuresFallThrough) {
  ScriptedHost host;
  host.evaluate = [](std::string_view e) -> Variant {
    if (e == "Err") return Variant::Error(host::kErrorValue);
    if (e == "=Err") return Variant::Text(" second ");
    if (e == "Many" || e == "=Many") throw host::HostError("not a single value");
    if (e == "Fails") throw host::HostError("Excel failed Evaluate");
    if (e == "=Fails") return Variant::Double(2.5);
    if (e == "Flag") return Variant::Boolean(true);
    return Variant::Error(host::kErrorName);
  };
  const FormulaArgs args = ReadFormulaArguments("=GLBalance(Err,Many,Fails,\"q\"x,Flag)", host);
  EXPECT_EQ(args.values(), (Args{"second", "", "2.5", "q", "True"}));
  EXPECT_EQ(host.asked,
            (std::vector<std::string>{"Err", "=Err", "Many", "=Many", "Fails", "=Fails", "\"q\"x", "=\"q\"x", "Flag"}));
}

}  // namespace
}  // namespace tallyx::formula
