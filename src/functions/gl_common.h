// What the GL worksheet functions share: the accounts of a GL account list, the figures of an account as
// the period vocabularies take them, category codes, and the numeric result that starts at the integer 0.
#pragma once

#include <cstdint>
#include <string>

#include "formula/account_list.h"
#include "functions/gl_periods.h"
#include "pastel/gl.h"
#include "platform/variant.h"

namespace tallyx::functions {

// What a numeric GL function returns when it cannot read: the integer 0 its sum starts from.
inline const platform::Variant kZero = platform::Variant::Integer(0);

// Visits the GL master record of every account of the list that exists, in list order: each entry is
// looked up; each range is a key walk over the accounts that exist in it, which adds exactly what the
// expanded list would (members that are not accounts add nothing).
void ForEachListedAccount(pastel::PastelFile* accmas, const formula::AccountList& list,
                          const pastel::RecordVisitor& visit);

Periods ThisYearOf(const pastel::Accmas& a);
Periods LastYearOf(const pastel::Accmas& a);
Budgets BudgetsOf(const pastel::Accmas& a);
Periods ThisYearOf(const pastel::Acccbcur& c);
Periods LastYearOf(const pastel::Acccbcur& c);
Periods HistoryBalanceOf(const pastel::Accmasb& h, int year);
Periods HistoryBudgetOf(const pastel::Accmasb& h, int year);

inline bool IsHistoryYear(int year) { return year >= 1 && year <= pastel::kHistoryYears; }

// A financial category code ("B5", "i3"): the stored number, n for "B" and n + 80 for "I"; 0 for anything
// else. The code is taken upper-cased, the number after the first character trimmed.
int64_t FinancialCategoryNumber(const std::string& code);
// A reporting category: the text read as a whole number, 0 when it is none.
int ReportCategoryNumber(const std::string& text);

// A numeric result: the integer 0 until a value is added, then the double sum.
class Total {
 public:
  void Add(double value) {
    sum_ += value;
    any_ = true;
  }
  platform::Variant Result() const { return any_ ? platform::Variant::Double(sum_) : platform::Variant::Integer(0); }

 private:
  double sum_ = 0;
  bool any_ = false;
};

}  // namespace tallyx::functions
