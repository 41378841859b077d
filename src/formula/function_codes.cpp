// The keyword table and the search over it; see function_codes.h.
#include "formula/function_codes.h"

#include <array>
#include <string>

#include "platform/text.h"

namespace tallyx::formula {
namespace {

// Y and N keep the table's two flag columns readable: the first flag is the details view, the
// second the transactions view.
constexpr bool Y = true;
constexpr bool N = false;

// Order matters: a later keyword present in the text overrides an earlier one.
constexpr std::array<FunctionKeyword, 60> kKeywords = {{
    {"CATTITLE", kCatTitle, Y, N},
    {"CBBALANCE", kCBBalance, Y, Y},
    {"COMPANYDETAILS", kCompanyDetails, Y, N},
    {"GETEXCHANGERATE", kGetExchangeRate, Y, N},
    {"GETEXCHNAME", kGetExchName, Y, N},
    {"GETVERSION", kGetVersion, N, N},
    {"GETVERSIONNAME", kGetVersionName, N, N},
    {"GLBALANCE", kGLBalance, Y, Y},
    {"GLBUDGET", kGLBudget, Y, N},
    {"GLDETAILS", kGLDetails, Y, N},
    {"GLFIN", kGLFin, Y, Y},
    {"GLREP", kGLRep, Y, Y},
    {"GLHISTBAL", kGLHistBal, Y, N},
    {"GLHISTBUD", kGLHistBud, Y, N},
    {"SLDETAIL", kSLDetail, Y, N},
    {"SLBALANCE", kSLBalance, Y, Y},
    {"SLSALES", kSLSales, Y, Y},
    {"SLCATBALANCE", kSLCatBalance, Y, Y},
    {"SLCATSALES", kSLCatSales, Y, Y},
    {"SLAGE", kSLAge, Y, Y},
    {"PLDETAIL", kPLDetail, Y, N},
    {"PLBALANCE", kPLBalance, Y, Y},
    {"PLPURCHASES", kPLPurchases, Y, Y},
    {"PLAGE", kPLAge, Y, Y},
    {"ICSTORE", kICStore, Y, N},
    {"ICGRP", kICGrp, Y, N},
    {"ICITEM", kICItem, Y, N},
    {"ICOPENING", kICOpening, Y, Y},
    {"ICLASTYEAR", kICLastYear, Y, Y},
    {"ICPURCHASE", kICPurchase, Y, Y},
    {"ICSALE", kICSale, Y, Y},
    {"ICADJUST", kICAdjust, Y, Y},
    {"ICSTOCK", kICStock, Y, Y},
    {"ICCOST", kICCost, Y, Y},
    {"ICUNPOSTED", kICUnposted, Y, Y},
    {"ICVALUE", kICValue, Y, Y},
    {"SADETAIL", kSADetail, Y, N},
    {"SABALANCE", kSABalance, Y, Y},
    {"SAGPBALANCE", kSAGPBalance, Y, Y},
    {"SATARGET", kSATarget, Y, N},
    {"SATARGETPER", kSATargetPer, Y, N},
    {"GLJOBCOST", kGLJobCost, N, Y},
    {"JCDETAIL", kJCDetail, N, N},
    {"GLJCDC", kGLJCDC, N, Y},
    {"GLJCDEF", kGLJCDef, N, Y},
    {"SLITEM", kSLItem, Y, Y},
    {"UNPOSTSTR", kUnpostStr, Y, Y},
    {"UNPOSTSLE", kUnpostSle, Y, Y},
    {"UNPOSTCST", kUnpostCst, N, Y},
    {"UNPOSTGRP", kUnpostGrp, Y, Y},
    {"UNPOSTCAT", kUnpostCat, N, Y},
    {"UNPOSTITEM", kUnpostItem, Y, Y},
    {"GAAPTITLE", kGAAPTitle, N, N},
    {"ICCATVALUE", kICCatValue, Y, Y},
    {"ICCATCOST", kICCatCost, Y, Y},
    {"GLFINBUDGET", kGLFinBudget, Y, N},
    {"GLREPBUDGET", kGLRepBudget, Y, N},
    {"GLFINBUDGETHIST", kGLFinBudgetHist, Y, N},
    {"GLREPBUDGETHIST", kGLRepBudgetHist, Y, N},
    {"CCTRANS", kCCTrans, N, Y},
}};

// Returns the first entry carrying `code`, or null for a code that no entry carries (kNoFunction,
// 17, 57 to 59), which makes both view tests below answer false.
const FunctionKeyword* Find(int code) {
  for (const FunctionKeyword& k : kKeywords) {
    if (k.code == code) return &k;
  }
  return nullptr;
}

}  // namespace

// The span views the static table, so it stays valid for the whole run and always lists the
// entries in search order.
std::span<const FunctionKeyword> FunctionKeywords() { return kKeywords; }

// Scans all sixty entries without stopping, and each keyword found overwrites `code`. For
// "=GLFinBudgetHist(...)" the matches GLFIN (10), GLFINBUDGET (60) and GLFINBUDGETHIST (62) come
// in that order, so the result is 62. A text with no keyword, the empty text included, keeps
// kNoFunction.
int GetFormulaFunctionCode(std::string_view formula) {
  const std::string upper = platform::UpperAscii(formula);
  int code = kNoFunction;
  for (const FunctionKeyword& k : kKeywords) {
    // The search covers the whole upper-cased text, so a keyword inside a quoted argument or a
    // cell reference's text counts too.
    if (upper.find(k.keyword) != std::string::npos) code = k.code;
  }
  return code;
}

// This list does not follow the table's view flags: kGLBudget reads an account list but opens only
// the details view, and kGLJobCost reads one but opens only the transactions view.
bool ReadsAccountList(int code) {
  switch (code) {
    case kGLBalance:
    case kCBBalance:
    case kGLBudget:
    case kGLHistBal:
    case kGLHistBud:
    case kGLJobCost:
    case kGLJCDC:
    case kGLJCDef:
    case kSLBalance:
    case kSLSales:
    case kSLAge:
    case kPLBalance:
    case kPLPurchases:
    case kPLAge: return true;
    default: return false;
  }
}

bool OpensDetailsView(int code) {
  const FunctionKeyword* k = Find(code);
  return k && k->details_view;
}

// This answers false for kNoFunction and for any code that no entry carries. kCCTrans and kGLJCDC
// are among the codes that open this view but not the details view.
bool OpensTransactionsView(int code) {
  const FunctionKeyword* k = Find(code);
  return k && k->transactions_view;
}

}  // namespace tallyx::formula
