// Ttallyx10: the automation object behind the worksheet functions, portable. Each method takes the
// arguments as Excel passes them and returns the cell's value; a failed call is an exception, which the COM
// layer and the command line turn into a failure (Excel shows #VALUE!).
#pragma once

#include <vector>

#include "functions/function_table.h"
#include "pastel/session.h"
#include "platform/variant.h"

namespace tallyx::functions {

class Ttallyx10 {
 public:
  explicit Ttallyx10(pastel::Session& session) : session_(session) {}

  // Calls a function of the table with its arguments (Company first; missing trailing arguments are
  // empty). Throws NotAvailable for a function this build does not have, and whatever a failed call throws.
  platform::Variant Call(const FunctionInfo& function, std::vector<platform::Variant> args);
  // True when this build implements the function.
  static bool IsAvailable(const FunctionInfo& function);

  platform::Variant CompanyDetails(platform::Variant company, const platform::Variant& field);
  platform::Variant GetVersion(platform::Variant company);
  platform::Variant GetVersionName(platform::Variant company);

  // GL balances and budgets.
  using V = platform::Variant;
  V GLBalance(V company, const V& account, const V& period);
  V CBBalance(V company, const V& account, const V& period, const V& value_type);
  V GLBudget(V company, const V& account, const V& period, const V& budget_type);
  V GLDetails(V company, const V& account, const V& field);
  V GLHistBal(V company, const V& account, const V& period, const V& year);
  V GLHistBud(V company, const V& account, const V& period, const V& year);

  // GL categories.
  V CatTitle(V company_path, const V& category_code, const V& category_type);
  V GLFin(V company, const V& fin_cat, const V& from_period, const V& to_period, const V& year_no);
  V GLRep(V company, const V& rep_cat, const V& from_period, const V& to_period, const V& year_no);
  V GLFinBudget(V company, const V& fin_cat, const V& period, const V& budget_type);
  V GLRepBudget(V company, const V& rep_cat, const V& period, const V& budget_type);
  V GLFinBudgetHist(V company, const V& fin_cat, const V& period, const V& year);
  V GLRepBudgetHist(V company, const V& rep_cat, const V& period, const V& year);
  V GAAPTitle(V company, const V& gaap);

  pastel::Session& session() { return session_; }

 private:
  // The financial (`financial`) or reporting twins of the category functions.
  V CategoryTotal(bool financial, V company, const V& category, const V& from_period, const V& to_period,
                  const V& year_no);
  V CategoryBudget(bool financial, V company, const V& category, const V& period, const V& budget_type);
  V CategoryHistoryBudget(bool financial, V company, const V& category, const V& period, const V& year);

  pastel::Session& session_;
};

}  // namespace tallyx::functions
