/*
 * Implements the shared GL helpers: the account walk over a GL account list, the period arrays of
 * an account's master, cashbook-currency and history records, and the parsing of category codes.
 * The walk hands each found record to the caller's visitor, which reads the file's current record.
 * The Of helpers copy that record's 13 periods through CollectPeriods.
 */
#include "functions/gl_common.h"

#include "platform/number_format.h"
#include "platform/text.h"

namespace tallyx::functions {

using pastel::Accmas;

void ForEachListedAccount(pastel::PastelFile* accmas, const formula::AccountList& list,
                          const pastel::RecordVisitor& visit) {
  // With no file nothing is visited, so the caller's total stays the integer 0.
  if (accmas == nullptr) return;
  formula::VisitGLAccounts(
      list,
      [&](const std::string& code) {
        // A find status of 0 means the account exists and is now the loaded record passed to
        // `visit`.
        if (pastel::FindAccount(accmas, code) == 0) visit(*accmas);
      },
      [&](const std::string& first, const std::string& last) {
        pastel::WalkAccountRange(accmas, first, last, list.width(), visit);
      });
}

Periods ThisYearOf(const Accmas& a) {
  return CollectPeriods([&](int r) { return a.ThisYear(r); });
}
Periods LastYearOf(const Accmas& a) {
  return CollectPeriods([&](int r) { return a.LastYear(r); });
}
Budgets BudgetsOf(const Accmas& a) {
  return {CollectPeriods([&](int r) { return a.BudgetThisYear(r); }),
          CollectPeriods([&](int r) { return a.BudgetLastYear(r); }),
          CollectPeriods([&](int r) { return a.BudgetNextYear(r); })};
}
Periods ThisYearOf(const pastel::Acccbcur& c) {
  return CollectPeriods([&](int r) { return c.ThisYear(r); });
}
Periods LastYearOf(const pastel::Acccbcur& c) {
  return CollectPeriods([&](int r) { return c.LastYear(r); });
}
Periods HistoryBalanceOf(const pastel::Accmasb& h, int year) {
  return CollectPeriods([&](int r) { return h.HistBalance(year, r); });
}
Periods HistoryBudgetOf(const pastel::Accmasb& h, int year) {
  return CollectPeriods([&](int r) { return h.HistBudget(year, r); });
}

int64_t FinancialCategoryNumber(const std::string& code) {
  const std::string text = platform::UpperAscii(code);
  if (text.empty() || (text[0] != 'B' && text[0] != 'I')) return 0;
  const auto n = platform::ParseWholeNumber(platform::TrimBlanks(std::string_view(text).substr(1)));
  if (!n) return 0;
  // Example: "I3" gives 83 and "B5" gives 5.
  return text[0] == 'I' ? int64_t{*n} + 80 : int64_t{*n};
}

// Example: "12" gives 12, and text that is not a whole number gives 0.
int ReportCategoryNumber(const std::string& text) { return platform::ParseWholeNumber(text).value_or(0); }

}  // namespace tallyx::functions
