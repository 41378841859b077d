// The function code of a formula for every interface function, and which views each code opens.
#include "formula/function_codes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "functions/function_table.h"

namespace tallyx::formula {
namespace {

TEST(FunctionCodes, EveryInterfaceFunctionGetsItsCode) {
  // Names that contain another function's keyword take the code of the last keyword in table order.
  const std::map<std::string, int> expected = {
      {"CatTitle", 1},     {"CBBalance", 2},        {"CompanyDetails", 3},   {"GetExchangeRate", 4},
      {"GetExchName", 5},  {"GetVersion", 6},       {"GLBalance", 7},        {"GLBudget", 8},
      {"GLDetails", 9},    {"GLFin", 10},           {"GLRep", 11},           {"SLDetail", 12},
      {"SLBalance", 13},   {"SLSales", 14},         {"SLCatBalance", 15},    {"SLCatSales", 16},
      {"SLCatTitle", 1},   {"SLAge", 18},           {"PLDetail", 19},        {"PLBalance", 20},
      {"PLPurchases", 21}, {"PLAge", 22},           {"ICStore", 23},         {"ICGrp", 24},
      {"ICItem", 25},      {"ICOpening", 26},       {"ICLastYear", 27},      {"ICPurchase", 28},
      {"ICSale", 29},      {"ICAdjust", 30},        {"ICStock", 31},         {"ICCost", 32},
      {"ICUnposted", 33},  {"ICValue", 34},         {"SADetail", 35},        {"SABalance", 36},
      {"SAGPBalance", 37}, {"SATarget", 38},        {"SATargetPct", 38},     {"GLJobCost", 40},
      {"JCDetail", 41},    {"GLJCDC", 42},          {"GLJCDef", 43},         {"UnpostStr", 45},
      {"UnpostSle", 46},   {"UnpostCst", 47},       {"UnpostGrp", 48},       {"UnpostCat", 49},
      {"UnpostItem", 50},  {"SLItem", 44},          {"GetVersionName", 51},  {"GLHistBal", 52},
      {"GLHistBud", 53},   {"GAAPTitle", 54},       {"ICCatValue", 55},      {"ICCatCost", 56},
      {"PLCatTitle", 1},   {"SLAgeDoc", 18},        {"PLAgeDoc", 22},        {"GLFinBudget", 60},
      {"GLRepBudget", 61}, {"GLFinBudgetHist", 62}, {"GLRepBudgetHist", 63}, {"CCTrans", 64},
  };
  // Every one of the 64 table entries must be in the map. No name yields 17, 39, 57, 58 or 59.
  // SLCatTitle and PLCatTitle take CatTitle's code, SLAgeDoc and PLAgeDoc take the age functions'
  // codes, and SATargetPct shares 38 with SATarget.
  const auto& table = functions::FunctionTable();
  ASSERT_EQ(table.size(), 64u);
  for (const auto& f : table) {
    const std::string name(f.name);
    const auto code = expected.find(name);
    ASSERT_NE(code, expected.end()) << name;
    EXPECT_EQ(GetFormulaFunctionCode("=" + name + "(A1,B1)"), code->second) << name;
    // Excel may write the add-in's file before the name; the code stays the same.
    EXPECT_EQ(GetFormulaFunctionCode("='C:\\Program Files\\Tallyx\\tallyx32.dll'!" + name + "(A1)"), code->second)
        << name;
  }
}

TEST(FunctionCodes, LastKeywordInTableOrderWinsAnywhereInTheText) {
  // Both orders give kGLBudget: the keyword's place in the table decides, not its place in the
  // formula.
  EXPECT_EQ(GetFormulaFunctionCode("=GLBalance(A1,B1,C1)-GLBudget(A1,B1,C1,\"C\")"), kGLBudget);
  EXPECT_EQ(GetFormulaFunctionCode("=GLBudget(A1,B1,C1,\"C\")-GLBalance(A1,B1,C1)"), kGLBudget);
  // Matching ignores case.
  EXPECT_EQ(GetFormulaFunctionCode("=glbalance(a1)"), kGLBalance);
  // A keyword nested inside another call is still found.
  EXPECT_EQ(GetFormulaFunctionCode("=IF(A1>0,GLBalance(B1,C1,D1),0)"), kGLBalance);
  // Text with no keyword, including empty text, gives kNoFunction.
  EXPECT_EQ(GetFormulaFunctionCode("=SUM(A1:A3)"), kNoFunction);
  EXPECT_EQ(GetFormulaFunctionCode(""), kNoFunction);
}

TEST(FunctionCodes, ViewsOpenOnlyForTheirCodes) {
  struct Case {
    int code;
    bool details;
    bool transactions;
  } cases[] = {
      {kCatTitle, true, false},  {kGLBalance, true, true},   {kGetVersion, false, false},
      {kGLBudget, true, false},  {kGLJobCost, false, true},  {kJCDetail, false, false},
      {kUnpostCst, false, true}, {kUnpostItem, true, true},  {kSATargetPer, true, false},
      {kCCTrans, false, true},   {kGAAPTitle, false, false}, {kGetVersionName, false, false},
      {17, false, false},        {57, false, false},         {kNoFunction, false, false},
  };
  // Each code decides both views on its own; 17 and 57, which no function yields, open neither.
  for (const Case& c : cases) {
    EXPECT_EQ(OpensDetailsView(c.code), c.details) << c.code;
    EXPECT_EQ(OpensTransactionsView(c.code), c.transactions) << c.code;
  }
  // 60 keywords serve the 64 table functions, because names such as SLCatTitle are found through
  // another function's keyword and carry no code of their own.
  EXPECT_EQ(FunctionKeywords().size(), 60u);
}

}  // namespace
}  // namespace tallyx::formula
