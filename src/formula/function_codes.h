// Function codes: the small integer that names which worksheet function a cell formula calls. The drill-down
// views switch on these numbers, so they are fixed: they follow the interface's order, with a few names sharing
// a code and codes 17 and 57 to 59 never produced.
//
// The code of a formula comes from a substring search of sixty keywords in a fixed order where the last one
// present wins, wherever it stands in the text: that is how "GETVERSIONNAME" beats "GETVERSION" and
// "GLFINBUDGETHIST" beats "GLFIN", and why =GLBalance(...)-GLBudget(...) is a GLBudget formula.
#pragma once

#include <span>
#include <string_view>

namespace tallyx::formula {

inline constexpr int kNoFunction = -1;

inline constexpr int kCatTitle = 1;
inline constexpr int kCBBalance = 2;
inline constexpr int kCompanyDetails = 3;
inline constexpr int kGetExchangeRate = 4;
inline constexpr int kGetExchName = 5;
inline constexpr int kGetVersion = 6;
inline constexpr int kGLBalance = 7;
inline constexpr int kGLBudget = 8;
inline constexpr int kGLDetails = 9;
inline constexpr int kGLFin = 10;
inline constexpr int kGLRep = 11;
inline constexpr int kSLDetail = 12;
inline constexpr int kSLBalance = 13;
inline constexpr int kSLSales = 14;
inline constexpr int kSLCatBalance = 15;
inline constexpr int kSLCatSales = 16;
inline constexpr int kSLAge = 18;
inline constexpr int kPLDetail = 19;
inline constexpr int kPLBalance = 20;
inline constexpr int kPLPurchases = 21;
inline constexpr int kPLAge = 22;
inline constexpr int kICStore = 23;
inline constexpr int kICGrp = 24;
inline constexpr int kICItem = 25;
inline constexpr int kICOpening = 26;
inline constexpr int kICLastYear = 27;
inline constexpr int kICPurchase = 28;
inline constexpr int kICSale = 29;
inline constexpr int kICAdjust = 30;
inline constexpr int kICStock = 31;
inline constexpr int kICCost = 32;
inline constexpr int kICUnposted = 33;
inline constexpr int kICValue = 34;
inline constexpr int kSADetail = 35;
inline constexpr int kSABalance = 36;
inline constexpr int kSAGPBalance = 37;
inline constexpr int kSATarget = 38;
inline constexpr int kSATargetPer = 39;
inline constexpr int kGLJobCost = 40;
inline constexpr int kJCDetail = 41;
inline constexpr int kGLJCDC = 42;
inline constexpr int kGLJCDef = 43;
inline constexpr int kSLItem = 44;
inline constexpr int kUnpostStr = 45;
inline constexpr int kUnpostSle = 46;
inline constexpr int kUnpostCst = 47;
inline constexpr int kUnpostGrp = 48;
inline constexpr int kUnpostCat = 49;
inline constexpr int kUnpostItem = 50;
inline constexpr int kGetVersionName = 51;
inline constexpr int kGLHistBal = 52;
inline constexpr int kGLHistBud = 53;
inline constexpr int kGAAPTitle = 54;
inline constexpr int kICCatValue = 55;
inline constexpr int kICCatCost = 56;
inline constexpr int kGLFinBudget = 60;
inline constexpr int kGLRepBudget = 61;
inline constexpr int kGLFinBudgetHist = 62;
inline constexpr int kGLRepBudgetHist = 63;
inline constexpr int kCCTrans = 64;

struct FunctionKeyword {
  std::string_view keyword;  // upper case
  int code;
  bool details_view;       // the account details view opens for this code
  bool transactions_view;  // the transactions view opens for this code
};

// The sixty keywords in search order.
std::span<const FunctionKeyword> FunctionKeywords();

// The code of the formula text, or kNoFunction when it holds no keyword.
int GetFormulaFunctionCode(std::string_view formula);

// Whether the function of `code` reads its second argument as an account list (split at commas and blanks,
// ranges expanded) rather than as one code.
bool ReadsAccountList(int code);

bool OpensDetailsView(int code);
bool OpensTransactionsView(int code);

}  // namespace tallyx::formula
