/*
 * Checks the formula parser and evaluator against a small workbook held in memory. TableContext
 * answers every lookup the evaluator makes (sheet names, single cells, areas, defined names and
 * extra functions) from a map keyed by sheet, row and column, so each case depends only on the
 * cells its constructor sets. Each test parses a formula with Parse, evaluates the tree with
 * Evaluate at a given Position, and compares the result as printed by Show. Formulas the parser
 * will not read throw ParseError, which the last tests expect.
 */
#include "calc/calculator.h"

#include <gtest/gtest.h>

#include <map>

#include "calc/formula.h"

namespace tallyx::calc {
namespace {

// Two sheets of fixed cells and one name; no functions beyond the built-in ones but DOUBLE(x).
class TableContext : public Context {
 public:
  // Keys are {sheet, row, col} counted from 1, so {0, 1, 2} is Sheet1!B1 and {1, 1, 2} is 'My
  // Sheet'!B1. Row 4 of column A is never set, so A4 reads as empty.
  TableContext() {
    cells_[{0, 1, 1}] = CellValue::Number(5);
    cells_[{0, 2, 1}] = CellValue::Text("3");
    cells_[{0, 3, 1}] = CellValue::Boolean(true);
    cells_[{0, 5, 1}] = CellValue::Error("#N/A");
    cells_[{0, 6, 1}] = CellValue::Text("abc");
    cells_[{0, 1, 2}] = CellValue::Number(10);
    cells_[{0, 2, 2}] = CellValue::Number(20);
    cells_[{1, 1, 2}] = CellValue::Number(7);
    // Rate is kept as a parsed tree and Name hands out a raw pointer into it, so the context must
    // outlive any evaluation that uses the name.
    rate_ = Parse("0.15");
  }
  std::optional<size_t> FindSheet(std::string_view name) const override {
    if (name == "Sheet1") return 0;
    if (name == "My Sheet") return 1;
    return std::nullopt;
  }
  // A cell missing from the map yields a default CellValue, which Show prints as empty.
  CellValue Value(size_t sheet, CellPos pos) override {
    const auto found = cells_.find({sheet, pos.row, pos.col});
    return found == cells_.end() ? CellValue{} : found->second;
  }
  // Walks the whole map and keeps only cells on the area's sheet within its inclusive row and
  // column bounds. Whole-row or whole-column areas such as 1:1 or B:B therefore cost no more than
  // small ones, and f is called in map order: sheet, then row, then column.
  void ForEachValue(const Area& area, const std::function<void(const CellValue&)>& f) override {
    for (const auto& [key, value] : cells_) {
      const auto [sheet, row, col] = key;
      if (sheet == area.sheet && row >= area.from.row && row <= area.to.row && col >= area.from.col &&
          col <= area.to.col) {
        f(value);
      }
    }
  }
  // Only Rate is known and the sheet index is ignored; any other name gives nullptr, which the
  // cases expect to show as #NAME?.
  const Node* Name(std::string_view name, size_t) override { return name == "Rate" ? rate_.get() : nullptr; }
  std::optional<CellValue> Call(std::string_view name, const std::vector<CellValue>& args) override {
    // Any other name, argument count or argument kind gives nullopt; the cases expect NOPE(1) to
    // show #NAME?.
    if (name != "DOUBLE" || args.size() != 1 || args[0].kind != CellValue::Kind::kNumber) return std::nullopt;
    return CellValue::Number(args[0].number * 2);
  }

 private:
  std::map<std::tuple<size_t, int, int>, CellValue> cells_;
  std::unique_ptr<Node> rate_;
};

// Text is quoted so that the text "12" and the number 12 print differently; an error prints as its
// code alone.
std::string Show(const CellValue& v) {
  switch (v.kind) {
    case CellValue::Kind::kNumber: return xlsx::ShortestNumber(v.number);
    case CellValue::Kind::kText: return "\"" + v.text + "\"";
    case CellValue::Kind::kBoolean: return v.boolean ? "TRUE" : "FALSE";
    case CellValue::Kind::kError: return v.text;
    case CellValue::Kind::kEmpty: return "empty";
  }
  return "";
}

// Each formula against what Excel shows for it. Sheet1: A1 5, A2 "3", A3 TRUE, A4 empty, A5 #N/A, A6 "abc",
// B1 10, B2 20; 'My Sheet'!B1 7; Rate 0.15.
TEST(Calculator, FormulasGiveWhatExcelGives) {
  // The leftmost error wins, so A5+1/0 gives #N/A while 1/0+A5 gives #DIV/0!. Comparisons across
  // types order numbers below text below booleans, and the empty A4 equals 0, "" and FALSE alike.
  const std::pair<const char*, const char*> cases[] = {
      {"1+2*3", "7"},
      {"-2^2", "4"},
      {"2^3^2", "64"},
      {"2^-1", "0.5"},
      {"50%", "0.5"},
      {"-50%*2", "-1"},
      {"(1+2)*3", "9"},
      {"  1 +\n 2 ", "3"},
      {"1-2-3", "-4"},
      {"8/4/2", "1"},
      {"\"3\"+1", "4"},
      {"\" 2.5 \"*2", "5"},
      {"\"abc\"+1", "#VALUE!"},
      {"A2*2", "6"},
      {"A3+1", "2"},
      {"A4+1", "1"},
      {"A4", "0"},
      {"A4&\"x\"", "\"x\""},
      {"1/0", "#DIV/0!"},
      {"A5+1/0", "#N/A"},
      {"1/0+A5", "#DIV/0!"},
      {"#REF!+1", "#REF!"},
      {"0^0", "#NUM!"},
      {"(-8)^(1/3)", "#NUM!"},
      {"1=1", "TRUE"},
      {"\"a\"=\"A\"", "TRUE"},
      {"1<\"a\"", "TRUE"},
      {"\"z\"<TRUE", "TRUE"},
      {"FALSE>99", "TRUE"},
      {"\"1\"=1", "FALSE"},
      {"A4=0", "TRUE"},
      {"A4=\"\"", "TRUE"},
      {"A4=FALSE", "TRUE"},
      {"1<>2", "TRUE"},
      {"2<=2", "TRUE"},
      {"\"b\">=\"B\"", "TRUE"},
      {"1&2", "\"12\""},
      {"0.1+0.2&\"\"", "\"0.3\""},
      {"1/3&\"\"", "\"0.333333333333333\""},
      {"TRUE&1", "\"TRUE1\""},
      {"1+2&3", "\"33\""},
      {"1&2=12", "FALSE"},
      {"SUM(A1:A4)", "5"},
      {"SUM(A1:B2)", "35"},
      {"SUM(A1:A6)", "#N/A"},
      {"SUM(\"3\",TRUE,1)", "5"},
      {"SUM(A2)", "0"},
      {"SUM(\"abc\")", "#VALUE!"},
      {"SUM()", "0"},
      {"sum(B:B)", "30"},
      {"SUM(1:1)", "15"},
      {"IF(A3,\"yes\",\"no\")", "\"yes\""},
      {"IF(0,1)", "FALSE"},
      {"IF(1,,2)", "0"},
      {"IF(\"x\",1,2)", "#VALUE!"},
      {"IF(\"true\",1,2)", "1"},
      {"IF(A5,1,2)", "#N/A"},
      {"IF(A4,1,1/0)", "#DIV/0!"},
      {"Rate*100", "15"},
      {"'My Sheet'!B1+Sheet1!$B$1", "17"},
      {"A1:A2", "#VALUE!"},
      {"DOUBLE(A1)", "10"},
      {"NOPE(1)", "#NAME?"},
      {"Unknown+1", "#NAME?"},
      {"Nowhere!A1", "#REF!"},
      {"1E+3+1", "1001"},
  };
  TableContext context;
  for (const auto& [formula, expected] : cases) {
    std::unique_ptr<Node> tree;
    try {
      // A parse failure is recorded and the loop moves on, so one bad case does not hide the
      // others.
      tree = Parse(formula);
    } catch (const ParseError& e) {
      ADD_FAILURE() << formula << ": " << e.what();
      continue;
    }
    // The evaluating cell and the cell the formula was written for are both row 10, column 10, so
    // relative references are not shifted.
    EXPECT_EQ(Show(Evaluate(*tree, Position{0, {10, 10}, {10, 10}}, context)), expected) << formula;
  }
}

TEST(Calculator, SharedFormulasShiftTheirRelativeReferences) {
  TableContext context;
  // The shift is the evaluating cell minus the written cell: {2,3} minus {1,3} moves relative rows
  // down one. The second call reverses them and moves up one, which would put A1 on row 0.
  const auto tree = Parse("A1+$A$1*B$1");
  // Written for C1, evaluated in C2: A1 becomes A2 ("3"), $A$1 stays (5), B$1 keeps its row (10).
  EXPECT_EQ(Show(Evaluate(*tree, Position{0, {2, 3}, {1, 3}}, context)), "53");
  // Shifted off the sheet: #REF!.
  EXPECT_EQ(Show(Evaluate(*tree, Position{0, {1, 3}, {2, 3}}, context)), "#REF!");
}

TEST(Calculator, RefusesWhatItDoesNotRead) {
  // Each formula uses syntax the parser does not take: array constants, external book references,
  // a space between references, R1C1 references, unions, structured references, unknown error
  // literals, unbalanced or dangling input, and malformed numbers or ranges.
  for (const char* formula : {"{1,2}", "[1]Sheet1!A1", "A1 B1", "SUM(A1", "R1C1+1", "(A1,B1)", "\"open", "1+",
                              "Table1[Column]", "#BAD!", "1..2", "A1:1"}) {
    EXPECT_THROW(Parse(formula), ParseError) << formula;
  }
  // Only refusal of a 500-deep nesting is checked, not where the depth limit lies.
  std::string deep(500, '(');
  EXPECT_THROW(Parse(deep + "1" + std::string(500, ')')), ParseError);
}

TEST(Calculator, ReadsTheForeignFunctionPrefixes) {
  // An xll prefix, a book index followed by !, and a quoted add-in path all reduce to a plain call
  // named GLBalance. The empty second argument becomes a kMissing node.
  for (const char* formula :
       {"_xll.GLBalance(A1,,\"x\")", "[1]!GLBalance(A1,,\"x\")", "'C:\\Tallyx\\tallyx.xla'!GLBalance(A1,,\"x\")"}) {
    const auto tree = Parse(formula);
    ASSERT_EQ(tree->kind, Node::Kind::kCall) << formula;
    EXPECT_EQ(tree->text, "GLBalance") << formula;
    ASSERT_EQ(tree->args.size(), 3u);
    EXPECT_EQ(tree->args[1]->kind, Node::Kind::kMissing);
  }
}

}  // namespace
}  // namespace tallyx::calc
