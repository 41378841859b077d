// The in-memory workbook's Evaluate: the subset of Excel's expressions it reads, and what it refuses.
#include "host/evaluator.h"

#include <gtest/gtest.h>

#include "host/memory_workbook.h"

namespace tallyx::host {
namespace {

using platform::Variant;

// Cells are given as {row, column}, so {1, 2} is B1. The extra sheets have names that need
// quoting. The names cover a chain, a two-name loop, a self reference, a refused function and a
// missing sheet.
class EvaluatorTest : public ::testing::Test {
 protected:
  EvaluatorTest() {
    book_.SetValue({1, 1}, Variant::Double(12.5));          // A1
    // A2 is stored as padded text: arithmetic reads it as 3, and unary plus leaves it as text.
    book_.SetText({2, 1}, " 3 ");                           // A2
    book_.SetValue({3, 1}, Variant::Text("abc"));           // A3
    book_.SetValue({4, 1}, Variant::Boolean(true));         // A4
    book_.SetValue({5, 1}, Variant::Error(kErrorNA));       // A5
    book_.SetValue({1, 2}, Variant::Text("C:\\Data"));      // B1
    // Dates add as serial numbers: A6+1 gives 45353.
    book_.SetValue({6, 1}, Variant::FromOleDate(45352.0));  // A6: 2024-03-01
    book_.AddSheet("Sheet2");
    book_.SetValue("Sheet2", {3, 2}, Variant::Text("other"));
    book_.AddSheet("My Sheet");
    book_.SetValue("My Sheet", {1, 3}, Variant::Double(7));
    book_.AddSheet("It's");
    book_.SetValue("It's", {1, 1}, Variant::Text("quoted"));
    // Name formulas start with "=" and are evaluated like expressions, so Chain gives 0.15 through
    // Rate. A loop or self reference gives #NAME?, SUM gives #VALUE!, and the missing sheet gives
    // #REF!.
    book_.DefineName("Company", "=Sheet1!$B$1");
    book_.DefineName("Rate", "=0.15");
    book_.DefineName("Period", "=\"MONTH 3\"");
    book_.DefineName("Chain", "=Rate");
    book_.DefineName("Loop1", "=Loop2");
    book_.DefineName("Loop2", "=Loop1");
    book_.DefineName("Self", "=Self+1");
    book_.DefineName("Broken", "=SUM(A1)");
    book_.DefineName("Gone", "=NoSheet!A1");
  }
  MemoryWorkbook book_;
};

struct Case {
  const char* expression;
  Variant value;
};

// Failures print the expression, so one bad case does not hide the rest.
void ExpectAll(MemoryWorkbook& book, std::initializer_list<Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(book.Evaluate(c.expression), c.value) << c.expression;
}

Variant N(double d) { return Variant::Double(d); }
Variant T(const char* s) { return Variant::Text(s); }
Variant E(int32_t code) { return Variant::Error(code); }

// A leading "=" and surrounding spaces are optional. Quotes inside text are doubled. Booleans and
// error literals match in any case. 1E999 overflows to #NUM!.
TEST_F(EvaluatorTest, Constants) {
  ExpectAll(book_, {
                       {"12.5", N(12.5)},
                       {"=12.5", N(12.5)},
                       {" 101 ", N(101)},
                       {"1E3", N(1000)},
                       {"1.5e-2", N(0.015)},
                       {".5", N(0.5)},
                       {"5.", N(5)},
                       {"\"MONTH 3\"", T("MONTH 3")},
                       {"\"\"", T("")},
                       {"\"say \"\"hi\"\"\"", T("say \"hi\"")},
                       {"TRUE", Variant::Boolean(true)},
                       {"false", Variant::Boolean(false)},
                       {"#N/A", E(kErrorNA)},
                       {"#div/0!", E(kErrorDiv0)},
                       {"#NAME?", E(kErrorName)},
                       {"#REF!", E(kErrorRef)},
                       {"#NULL!", E(kErrorNull)},
                       {"#NUM!", E(kErrorNum)},
                       {"1E999", E(kErrorNum)},
                   });
}

// "$" anchors and sheet names ignore case, and quoted names double their apostrophes. An empty
// cell gives an empty Variant. XFE1 lies past the last column, XFD, so it reads as an unknown
// name.
TEST_F(EvaluatorTest, ReferencesAndNames) {
  ExpectAll(book_, {
                       {"A1", N(12.5)},
                       {"$A$1", N(12.5)},
                       {"a$1", N(12.5)},
                       {"=B1", T("C:\\Data")},
                       {"Z99", Variant()},
                       {"A5", E(kErrorNA)},
                       {"Sheet2!B3", T("other")},
                       {"SHEET2!$B$3", T("other")},
                       {"'Sheet2'!B3", T("other")},
                       {"'My Sheet'!C1", N(7)},
                       {"'It''s'!A1", T("quoted")},
                       {"NoSheet!A1", E(kErrorRef)},
                       {"'No Sheet'!A1", E(kErrorRef)},
                       {"Company", T("C:\\Data")},
                       {"COMPANY", T("C:\\Data")},
                       {"Period", T("MONTH 3")},
                       {"Rate*100", N(15)},
                       {"Chain", N(0.15)},
                       {"Loop1", E(kErrorName)},
                       {"Self", E(kErrorName)},
                       {"NoSuchName", E(kErrorName)},
                       {"_x.y\\z", E(kErrorName)},
                       {"Broken", E(kErrorValue)},
                       {"Gone", E(kErrorRef)},
                       {"XFE1", E(kErrorName)},  // past the last column: a name
                   });
}

// "&" binds loosest: 1+2&3 is "3"&"3", giving "33". The leftmost error wins, so #N/A+#DIV/0! gives
// #N/A. An empty cell is 0 in sums and "" in joins, and TRUE counts as 1. Numbers joined as text
// keep 15 significant digits, so 1/3 gives 0.333333333333333 and 0.1+0.2 gives 0.3. Line breaks
// count as spaces.
TEST_F(EvaluatorTest, OperatorsWithExcelsPrecedenceAndCoercions) {
  ExpectAll(book_, {
                       {"1+2*3", N(7)},
                       {"2-3-4", N(-5)},
                       {"8/2/2", N(2)},
                       {"-2*-3", N(6)},
                       {"- - 4", N(4)},
                       {"1+2&3", T("33")},
                       {"\"a\"&1+2", T("a3")},
                       {"A1*2", N(25)},
                       {"A2+1", N(4)},
                       {"-A2", N(-3)},
                       {"+A2", T(" 3 ")},  // unary plus changes nothing
                       {"A4+1", N(2)},
                       {"Z99+1", N(1)},
                       {"A6+1", N(45353)},
                       {"A3+1", E(kErrorValue)},
                       {"-A3", E(kErrorValue)},
                       {"\"\"+1", E(kErrorValue)},
                       {"A5+1", E(kErrorNA)},
                       {"1+#DIV/0!", E(kErrorDiv0)},
                       {"#N/A+#DIV/0!", E(kErrorNA)},
                       {"1/0", E(kErrorDiv0)},
                       {"1/Z99", E(kErrorDiv0)},
                       {"1E308*10", E(kErrorNum)},
                       {"-0", N(0)},
                       {"\"x\"&A1", T("x12.5")},
                       {"A4&\"\"", T("TRUE")},
                       {"Z99&\"b\"", T("b")},
                       {"0.1+0.2&\"\"", T("0.3")},
                       {"1/3&\"\"", T("0.333333333333333")},
                       {"\"a\"&1/0", E(kErrorDiv0)},
                       {"A5&\"a\"", E(kErrorNA)},
                       {"\"MONTH \"&Sheet2!B3", T("MONTH other")},
                       {" 1 \n+\r\n2 ", N(3)},
                   });
}

// The refusals include parentheses, even inside quoted text, as well as functions, ranges,
// comparisons, percent, powers, arrays, R1C1 forms, other workbooks, unions, intersections, empty
// input and dangling operators.
TEST_F(EvaluatorTest, EverythingOutsideTheSubsetIsAnErrorValue) {
  const char* refused[] = {
      "SUM(A1)",
      "(1)",
      "\"(\"",
      "\")\"",
      "A1:B2",
      "A:A",
      "1:2",
      "1=1",
      "1<2",
      "A1<>B1",
      "50%",
      "2^3",
      "{1,2}",
      "R1C1",
      "RC",
      "R[1]C[1]",
      "r2c",
      "[Book1]Sheet1!A1",
      "'C:\\x\\[B.xlsx]Sheet1'!A1",
      "A1 B1",
      "1 2",
      "12abc",
      "1.2.3",
      "1e",
      "\"open",
      "",
      "=",
      "==A1",
      "A1,B1",
      "Sheet2!Company",
      "Sheet2!",
      "'Sheet2'",
      "''!A1",
      "#OOPS!",
      "#N/Ax",
      "A1;B1",
      "@A1",
      "$Company",
      "A1!B1!C1",
      "1+",
      "*2",
      "Sheet2!B3:C4",
  };
  for (const char* expression : refused) EXPECT_EQ(book_.Evaluate(expression), E(kErrorValue)) << expression;
}

// 253 characters plus two quotes make 255 and are accepted, while one more is refused. Each "é" is
// two bytes, so 129 characters take 256 bytes and still pass. A10&A10 gives 40000 characters, past
// Excel's 32767, so it is #VALUE!.
TEST_F(EvaluatorTest, TakesAtMost255Characters) {
  const std::string text253(253, 'x');
  EXPECT_EQ(book_.Evaluate("\"" + text253 + "\""), Variant::Text(text253));
  EXPECT_EQ(book_.Evaluate("\"" + text253 + "x\""), E(kErrorValue));
  // Characters, not bytes: 127 two-byte letters in quotes are 129 characters.
  std::string wide;
  for (int i = 0; i < 127; ++i) wide += "\xC3\xA9";
  EXPECT_EQ(book_.Evaluate("\"" + wide + "\""), Variant::Text(wide));
  // A long concatenation of short pieces stays within Excel's longest text.
  book_.SetValue({10, 1}, Variant::Text(std::string(20000, 'y')));
  EXPECT_EQ(book_.Evaluate("A10&A10"), E(kErrorValue));
}

// A reference without a sheet returns an empty sheet name. Sheet names with spaces must be quoted
// and may not be empty. Workbook brackets, ranges and a bare "!" are rejected.
TEST(SheetReference, ParsesReferencesAsWrittenInTargets) {
  struct Good {
    const char* text;
    const char* sheet;
    Cell cell;
  } good[] = {{"B3", "", {3, 2}},
              {"$B$3", "", {3, 2}},
              {"Sheet2!B3", "Sheet2", {3, 2}},
              {"'My Sheet'!$C$1", "My Sheet", {1, 3}},
              {"'It''s'!A1", "It's", {1, 1}}};
  for (const Good& g : good) {
    const auto parsed = ParseSheetReference(g.text);
    ASSERT_TRUE(parsed.has_value()) << g.text;
    EXPECT_EQ(parsed->sheet, g.sheet);
    EXPECT_EQ(parsed->cell, g.cell);
  }
  for (const char* bad : {"", "B", "!B3", "My Sheet!B3", "'open!B3", "''!B3", "'[x]S'!B3", "A1:B2", "Sheet2!"}) {
    EXPECT_FALSE(ParseSheetReference(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace tallyx::host
