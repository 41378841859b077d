// The two ageing engines of the customer and supplier ageing functions, as pure functions over the records
// read, so that they can be checked without a data set. Both sort an account's amounts into six buckets:
// bucket 0 holds what is dated after the age date (day engine) or after the end of its month (month engine),
// buckets 1 to 5 amounts of increasing age. Dates are OLE serials (days since 1899-12-30, time of day as
// the fraction), so that an age date taken from the clock keeps its time of day.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/variant.h"

namespace tallyx::functions {

using AgeBuckets = std::array<double, 6>;

enum class AgeingEngine {
  kDays,    // buckets of `period_days` days back from the age date
  kMonths,  // calendar months back from the age date's month
};

struct AgeingRule {
  AgeingEngine engine = AgeingEngine::kDays;
  int period_days = 30;  // the length of one day bucket
  double age_date = 0;   // serial
};

// One open item as read, in file order.
struct AgeingItem {
  std::string kind;       // "1" and "5" carry a date
  std::string reference;  // the group reference
  double date = 0;        // serial
  double amount = 0;
};

// One posted transaction as read.
struct AgeingTransaction {
  double date = 0;  // serial
  double amount = 0;
};

// The bucket (0 to 5) of an amount dated `date`.
int BucketOf(const AgeingRule& rule, double date);

// Open-item ageing: adjacent items of the same reference form one group, aged by the date of its first item
// of kind "1" (or of kind "5" that is not the group's first); a group without one is current in the day
// engine and oldest in the month engine. Items of kind "5" dated after the age date are left out of the
// amount. An empty reference never joins the item before it.
AgeBuckets AgeOpenItems(const std::vector<AgeingItem>& items, const AgeingRule& rule);

// Balance-forward ageing: debits go to the bucket of their date, credits to a pool; the oldest bucket takes
// up any difference between the transactions and `balance` (compared at cents), so the buckets always add up
// to the balance; then the pool is taken off the oldest debts first, and what is left of it shows as a
// negative current bucket. Bucket 0 is never touched by the allocation.
AgeBuckets AgeBalanceForward(const std::vector<AgeingTransaction>& transactions, double balance,
                             const AgeingRule& rule);

// An AgeDate argument: a date, a number or a date text (the short date format, or ISO); `fallback` when it
// cannot be converted or is 0. A number keeps its time of day.
double ReadAgeDate(const platform::Variant& v, double fallback);

// `value` rounded to cents, ties to even: the rounding of an account's balance for ageing.
double RoundCentsHalfEven(double value);

}  // namespace tallyx::functions
