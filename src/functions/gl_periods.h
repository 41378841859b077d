// The period vocabularies of the GL functions. The GL period keywords ("MONTH 3", "YEAR TO DATE", ...)
// name a movement or a balance of this year or last year; how a keyword reads depends on the account's
// statement type. The budget period keywords (a Period with a BudgetType) name a budget of this, last or
// next year; the history budget reading names a budget of a history year. A keyword is read once per call
// into a reading and applied to each account: the reading never depends on an account.
#pragma once

#include <array>
#include <string>

namespace tallyx::functions {

// Per-period figures 1..13 of one year; index 0 holds period 1.
using Periods = std::array<double, 13>;

// Periods 1..13 read one by one through `read(r)`.
template <typename Read>
Periods CollectPeriods(Read read) {
  Periods p{};
  for (size_t i = 0; i < p.size(); ++i) p[i] = read(static_cast<int>(i) + 1);
  return p;
}

// The sum of periods first..last; periods outside 1..13 add nothing.
double SumPeriods(const Periods& p, int first, int last);

struct GLPeriod {
  enum class Kind {
    kMonth,           // MONTH n, THIS MONTH
    kNetChange,       // NET CHANGE n
    kYearToDate,      // YEAR TO DATE n, YEAR TO DATE
    kLastYearMonth,   // LAST YEAR MONTH n, THIS MONTH LAST YEAR
    kLastYearNet,     // LAST YEAR NET CHANGE n
    kLastYearToDate,  // LAST YEAR TO DATE n, LAST YEAR TO DATE
    kOtherNet,        // any other text that contains "NET"
    kOther,           // any other text
  };
  Kind kind = Kind::kOther;
  int n = 0;                     // the period; `cur` for the forms without a number
  bool opening_balance = false;  // the text is exactly "OPENING BALANCE" (a kOther)

  bool IsLastYear() const {
    return kind == Kind::kLastYearMonth || kind == Kind::kLastYearNet || kind == Kind::kLastYearToDate;
  }
};

// Reads Period, converted as text: upper-cased here, not trimmed; keywords match whole.
GLPeriod ReadGLPeriod(const std::string& period, int cur);

// The value of a reading for one account. Balance-sheet accounts (income == false) carry last year's
// total (LYT) into every balance of this year.
double GLPeriodValue(const GLPeriod& p, bool income, const Periods& this_year, const Periods& last_year);

// The value of a reading in history year Y: the history periods take this year's place and last-year
// keywords give 0. For balance-sheet accounts every balance (not the NET forms) starts from the year's
// opening balance; "OPENING BALANCE" gives the opening balance for either statement type.
double HistoryPeriodValue(const GLPeriod& p, bool income, const Periods& history, double opening);

struct Budgets {
  Periods this_year{};  // "C"
  Periods last_year{};  // "L"
  Periods next_year{};  // "F"
};

// Period and BudgetType of GLBudget, read once: a cumulative reading (YEAR TO DATE n of the year the type
// names, or the year the Period names) and a single-period reading (Period "1".."13" with type C, L or F).
struct BudgetPeriod {
  enum class Year { kNone, kThis, kLast, kNext };
  Year cumulative_year = Year::kNone;
  int cumulative_n = 0;
  Year single_year = Year::kNone;
  int single_n = 0;
};
BudgetPeriod ReadBudgetPeriod(const std::string& period, const std::string& budget_type);
// The cumulative value when it is not 0, else the single-period value.
double BudgetValue(const BudgetPeriod& p, const Budgets& b);

// Period of GLHistBud, read once: YEAR TO DATE n exactly, else a single period: the number after the first
// 12 characters of a Period containing "YEAR TO DATE", or the whole Period as a number.
struct HistoryBudgetPeriod {
  int to_date_n = 0;  // 0: not YEAR TO DATE n
  int single_n = 0;   // 0: no period (not a number, or outside 1..13)
};
HistoryBudgetPeriod ReadHistoryBudgetPeriod(const std::string& period);
// The to-date sum when it is not 0, else the single period's budget.
double HistoryBudgetValue(const HistoryBudgetPeriod& p, const Periods& budget);

}  // namespace tallyx::functions
