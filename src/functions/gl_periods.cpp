/*
 * Reads period keywords into readings and values those readings against an account's 13-period
 * arrays. Each Read function runs once per call and each Value function runs once per account.
 * SumPeriods does every range sum, so a period outside 1..13 never indexes an array.
 */
#include "functions/gl_periods.h"

#include <string_view>

#include "platform/keyword.h"
#include "platform/number_format.h"
#include "platform/text.h"

namespace tallyx::functions {
namespace {

using platform::NumberedKeyword;
using platform::PeriodNumber;

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// A single period; a period out of range gives 0.
double At(const Periods& p, int r) { return SumPeriods(p, r, r); }

// kNone and kThis both pick this year's budgets.
const Periods& Table(const Budgets& b, BudgetPeriod::Year year) {
  switch (year) {
    case BudgetPeriod::Year::kLast: return b.last_year;
    case BudgetPeriod::Year::kNext: return b.next_year;
    default: return b.this_year;
  }
}

}  // namespace

double SumPeriods(const Periods& p, int first, int last) {
  double sum = 0;
  // Example: first 0 and last 20 sum periods 1..13; first 5 and last 3 sum nothing.
  for (int r = std::max(first, 1); r <= std::min(last, 13); ++r) sum += p[static_cast<size_t>(r - 1)];
  return sum;
}

GLPeriod ReadGLPeriod(const std::string& period, int cur) {
  using K = GLPeriod::Kind;
  const std::string text = platform::UpperAscii(period);
  static const std::pair<const char*, K> kNumbered[] = {
      {"MONTH ", K::kMonth},
      {"NET CHANGE ", K::kNetChange},
      {"YEAR TO DATE ", K::kYearToDate},
      {"LAST YEAR MONTH ", K::kLastYearMonth},
      {"LAST YEAR NET CHANGE ", K::kLastYearNet},
      {"LAST YEAR TO DATE ", K::kLastYearToDate},
  };
  // Numbered forms are tried first, in table order, and the first match returns.
  for (const auto& [prefix, kind] : kNumbered) {
    if (const int n = NumberedKeyword(text, prefix)) return {kind, n};
  }
  static const std::pair<const char*, K> kCurrent[] = {
      {"THIS MONTH", K::kMonth},
      {"THIS MONTH LAST YEAR", K::kLastYearMonth},
      {"YEAR TO DATE", K::kYearToDate},
      {"LAST YEAR TO DATE", K::kLastYearToDate},
  };
  for (const auto& [keyword, kind] : kCurrent) {
    // The forms without a number must match the whole upper-cased text, and they take the current
    // period.
    if (text == keyword) return {kind, cur};
  }
  // Any other text containing NET, such as "NET CHANGE" with no number, values to 0.
  if (Contains(text, "NET")) return {K::kOtherNet, 0};
  return {K::kOther, 0, text == "OPENING BALANCE"};
}

double GLPeriodValue(const GLPeriod& p, bool income, const Periods& this_year, const Periods& last_year) {
  using K = GLPeriod::Kind;
  // Income accounts carry nothing from last year; balance-sheet accounts start from last year's
  // 13-period total.
  const double lyt = income ? 0 : SumPeriods(last_year, 1, 13);
  switch (p.kind) {
    // Example for MONTH 3: an income account gives period 3 alone, and a balance-sheet account
    // gives LYT plus periods 1..3.
    case K::kMonth: return income ? At(this_year, p.n) : lyt + SumPeriods(this_year, 1, p.n);
    case K::kNetChange: return At(this_year, p.n);
    case K::kYearToDate: return lyt + SumPeriods(this_year, 1, p.n);
    case K::kLastYearMonth: return income ? At(last_year, p.n) : SumPeriods(last_year, 1, p.n);
    case K::kLastYearNet: return At(last_year, p.n);
    case K::kLastYearToDate: return SumPeriods(last_year, 1, p.n);
    case K::kOtherNet: return 0;
    // Any other text gives LYT, which is 0 for an income account.
    case K::kOther: return lyt;
  }
  return 0;
}

double HistoryPeriodValue(const GLPeriod& p, bool income, const Periods& history, double opening) {
  using K = GLPeriod::Kind;
  // Last-year kinds are tested before OPENING BALANCE, and both are tested before the carry is
  // applied.
  if (p.IsLastYear()) return 0;
  if (p.opening_balance) return opening;
  const double carried = income ? 0 : opening;
  switch (p.kind) {
    case K::kMonth: return income ? At(history, p.n) : carried + SumPeriods(history, 1, p.n);
    case K::kNetChange: return At(history, p.n);
    case K::kYearToDate: return carried + SumPeriods(history, 1, p.n);
    case K::kOther: return carried;
    // kOtherNet and the last-year kinds end here with 0.
    default: return 0;
  }
}

BudgetPeriod ReadBudgetPeriod(const std::string& period, const std::string& budget_type) {
  using Y = BudgetPeriod::Year;
  std::string text = platform::UpperAscii(period);
  const std::string type = platform::UpperAscii(budget_type);
  BudgetPeriod p;
  // A single reading is set only when Period is a period number and BudgetType is C, L or F.
  const int single = PeriodNumber(text);
  if (single != 0) {
    if (type == "C") p.single_year = Y::kThis;
    if (type == "L") p.single_year = Y::kLast;
    if (type == "F") p.single_year = Y::kNext;
    if (p.single_year != Y::kNone) p.single_n = single;
  }
  // The type's year is written into the text, so "YEAR TO DATE 4" with type L is read as "LAST
  // YEAR TO DATE 4".
  if (type == "L" && !Contains(text, "LAST YEAR")) text = "LAST " + text;
  if (type == "F" && !Contains(text, "FUTURE YEAR")) text = "FUTURE " + text;
  static const std::pair<const char*, Y> kCumulative[] = {
      {"YEAR TO DATE ", Y::kThis}, {"LAST YEAR TO DATE ", Y::kLast}, {"FUTURE YEAR TO DATE ", Y::kNext}};
  // The loop does not stop at a match, so a later table entry that also matches wins.
  for (const auto& [prefix, year] : kCumulative) {
    if (const int n = NumberedKeyword(text, prefix)) {
      p.cumulative_year = year;
      p.cumulative_n = n;
    }
  }
  return p;
}

double BudgetValue(const BudgetPeriod& p, const Budgets& b) {
  using Y = BudgetPeriod::Year;
  if (p.cumulative_year != Y::kNone) {
    const double cumulative = SumPeriods(Table(b, p.cumulative_year), 1, p.cumulative_n);
    // A cumulative sum of 0 falls through to the single-period reading.
    if (cumulative != 0) return cumulative;
  }
  if (p.single_year != Y::kNone) return At(Table(b, p.single_year), p.single_n);
  return 0;
}

HistoryBudgetPeriod ReadHistoryBudgetPeriod(const std::string& period) {
  const std::string text = platform::UpperAscii(period);
  HistoryBudgetPeriod p;
  p.to_date_n = NumberedKeyword(text, "YEAR TO DATE ");
  std::optional<int32_t> number;
  if (Contains(text, "YEAR TO DATE")) {
    // 12 is the length of "YEAR TO DATE"; the rest is trimmed and read as the period.
    number = platform::ParseWholeNumber(platform::TrimBlanks(std::string_view(text).substr(12)));
  } else {
    number = platform::ParseWholeNumber(text);
  }
  // Example: "7" gives 7; "14", or text that is not a number, gives 0.
  if (number && *number >= 1 && *number <= 13) p.single_n = *number;
  return p;
}

double HistoryBudgetValue(const HistoryBudgetPeriod& p, const Periods& budget) {
  if (p.to_date_n != 0) {
    const double to_date = SumPeriods(budget, 1, p.to_date_n);
    if (to_date != 0) return to_date;
  }
  return p.single_n != 0 ? At(budget, p.single_n) : 0;
}

}  // namespace tallyx::functions
