// The ageing engines on tables of records, without a data set.
#include "functions/ageing.h"

#include <gtest/gtest.h>

#include <numeric>

#include "platform/date.h"

namespace tallyx::functions {
namespace {

// Date serials are day counts held as doubles, so a fraction is a time of day and kAgeDate - n is
// n days earlier.
double Serial(int y, int m, int d) { return platform::Date{y, m, d}.Serial(); }
const double kAgeDate = Serial(2026, 12, 31);

// Builds a rule with 30-day periods aged at 2026-12-31 unless told otherwise.
AgeingRule Rule(AgeingEngine engine, int days = 30, double age_date = kAgeDate) {
  AgeingRule r;
  r.engine = engine;
  r.period_days = days;
  r.age_date = age_date;
  return r;
}

// Adds all six buckets, for the check that balance-forward ageing keeps the balance.
double Sum(const AgeBuckets& b) { return std::accumulate(b.begin(), b.end(), 0.0); }

// With 30-day periods the day engine gives bucket 1 up to 29 days, bucket 2 from 30, bucket 3 up
// to 89, bucket 4 from 90 to 119 and bucket 5 from 120. The month engine counts calendar months
// back, so 1 December is bucket 1 and 30 November is bucket 2. Half a day past the age date is
// bucket 0 by days but still bucket 1 by months.
TEST(AgeingBuckets, DayAndMonthLimits) {
  const struct {
    double date;
    int days;   // day engine, 30-day terms
    int month;  // month engine
  } cases[] = {
      {Serial(2027, 1, 1), 0, 0},   {kAgeDate + 0.5, 0, 1},     {kAgeDate, 1, 1},
      {kAgeDate - 29, 1, 1},        {kAgeDate - 30, 2, 1},      {Serial(2026, 12, 1), 2, 1},
      {Serial(2026, 11, 30), 2, 2}, {kAgeDate - 89, 3, 3},      {kAgeDate - 90, 4, 3},
      {Serial(2026, 9, 1), 5, 4},   {kAgeDate - 119, 4, 4},     {kAgeDate - 120, 5, 4},
      {Serial(2026, 8, 31), 5, 5},  {Serial(2020, 1, 1), 5, 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BucketOf(Rule(AgeingEngine::kDays), c.date), c.days) << c.date;
    EXPECT_EQ(BucketOf(Rule(AgeingEngine::kMonths), c.date), c.month) << c.date;
  }
  // The day limits follow the terms' length.
  EXPECT_EQ(BucketOf(Rule(AgeingEngine::kDays, 7), kAgeDate - 7), 2);
  EXPECT_EQ(BucketOf(Rule(AgeingEngine::kDays, 7), kAgeDate - 28), 5);
  // A time of day on the age date: an amount of that morning is a fraction of a day old.
  EXPECT_EQ(BucketOf(Rule(AgeingEngine::kDays, 30, kAgeDate + 0.75), kAgeDate), 1);
  EXPECT_EQ(BucketOf(Rule(AgeingEngine::kDays, 30, kAgeDate + 0.75), kAgeDate + 1), 0);
}

TEST(AgeingOpenItems, GroupsByAdjacentReference) {
  // In the first case the payment joins INV1's group, the group takes the invoice's date 40 days
  // back (21 November), and 100 - 30 = 70 lands in bucket 2 under both engines.
  const double d40 = kAgeDate - 40, d100 = kAgeDate - 100, d5 = kAgeDate - 5;
  const struct {
    const char* what;
    std::vector<AgeingItem> items;
    AgeBuckets days;
    AgeBuckets months;
  } cases[] = {
      {"an invoice less a part payment ages by the invoice",
       {{"1", "INV1", d40, 100}, {"2", "INV1", d5, -30}},
       {0, 0, 70, 0, 0, 0},
       {0, 0, 70, 0, 0, 0}},
      {"the same reference apart is two groups, each with its own date",
       {{"1", "A", d100, 10}, {"1", "B", d5, 20}, {"1", "A", d40, 40}},
       {0, 20, 40, 0, 10, 0},
       {0, 20, 40, 0, 10, 0}},
      {"empty references never join",
       {{"1", "", d100, 10}, {"1", "", d5, 20}},
       {0, 20, 0, 0, 10, 0},
       {0, 20, 0, 0, 10, 0}},
      {"a group that settles to 0 adds nothing",
       {{"1", "X", d100, 50}, {"2", "X", d5, -50}},
       {0, 0, 0, 0, 0, 0},
       {0, 0, 0, 0, 0, 0}},
      {"a first kind 5 does not date the group; a later one does",
       {{"5", "K", d5, 30}, {"5", "K", d100, 5}},
       {0, 0, 0, 0, 35, 0},
       {0, 0, 0, 0, 35, 0}},
      {"a kind 5 after the age date is left out of the amount",
       {{"1", "F", d40, 100}, {"5", "F", kAgeDate + 3, 60}},
       {0, 0, 100, 0, 0, 0},
       {0, 0, 100, 0, 0, 0}},
      {"a group starting with such an item starts from 0",
       {{"5", "G", kAgeDate + 3, 60}, {"1", "G", d5, 10}},
       {0, 10, 0, 0, 0, 0},
       {0, 10, 0, 0, 0, 0}},
      {"an undated group: current by days, oldest by months",
       {{"2", "U", d100, 25}},
       {0, 25, 0, 0, 0, 0},
       {0, 0, 0, 0, 0, 25}},
      {"a date on the age date is not taken by days; the next one is",
       {{"1", "T", kAgeDate, 15}, {"1", "T", d40, 1}},
       {0, 0, 16, 0, 0, 0},
       {0, 16, 0, 0, 0, 0}},
      {"a later date is taken and kept",
       {{"1", "L", kAgeDate + 2, 15}, {"1", "L", d40, 1}},
       {16, 0, 0, 0, 0, 0},
       {16, 0, 0, 0, 0, 0}},
  };
  // Kind 2 items never date a group. In the undated case the day engine puts the amount in bucket
  // 1 and the month engine in bucket 5.
  for (const auto& c : cases) {
    EXPECT_EQ(AgeOpenItems(c.items, Rule(AgeingEngine::kDays)), c.days) << c.what;
    EXPECT_EQ(AgeOpenItems(c.items, Rule(AgeingEngine::kMonths)), c.months) << c.what;
  }
}

TEST(AgeingBalanceForward, CreditsTakeTheOldestDebtsAndBucketsAddUpToTheBalance) {
  // b1, b3 and b5 sit 3, 70 and 200 days back, which land in buckets 1, 3 and 5 under both
  // engines, so one expectation serves both.
  const double b1 = kAgeDate - 3, b3 = kAgeDate - 70, b5 = kAgeDate - 200, later = kAgeDate + 5;
  const struct {
    const char* what;
    std::vector<AgeingTransaction> transactions;
    double balance;
    AgeBuckets buckets;
  } cases[] = {
      {"debits by date", {{b1, 200}, {b3, 50}, {b5, 100}, {later, 7}}, 357, {7, 200, 0, 50, 0, 100}},
      {"a credit takes the oldest first", {{b1, 200}, {b5, 100}, {b3, -150}}, 150, {0, 150, 0, 0, 0, 0}},
      {"unallocated credit is a negative current bucket", {{b3, 100}, {b1, -250}}, -150, {0, -150, 0, 0, 0, 0}},
      {"transactions above the balance: the oldest bucket gives up the excess",
       {{b1, 1000}},
       600,
       {0, 600, 0, 0, 0, 0}},
      {"transactions below the balance: the oldest bucket holds the rest", {{b1, 600}}, 1000, {0, 600, 0, 0, 0, 400}},
      {"no transactions at all", {}, 250, {0, 0, 0, 0, 0, 250}},
      {"bucket 0 keeps its debits while credit goes to bucket 1",
       {{later, 100}, {b1, -50}},
       50,
       {100, -50, 0, 0, 0, 0}},
      {"a credit balance from the start", {{b5, -80}}, -80, {0, -80, 0, 0, 0, 0}},
  };
  // In the credit case, -150 first clears b5's 100, then takes 50 of b1's 200, leaving 150 in
  // bucket 1.
  for (const auto& c : cases) {
    for (const AgeingEngine engine : {AgeingEngine::kDays, AgeingEngine::kMonths}) {
      const AgeBuckets b = AgeBalanceForward(c.transactions, c.balance, Rule(engine));
      EXPECT_EQ(b, c.buckets) << c.what;
      EXPECT_DOUBLE_EQ(Sum(b), c.balance) << c.what;
    }
  }
  // Transactions equal to the balance at cents leave the oldest bucket alone, without a residue of the sum.
  const AgeBuckets exact = AgeBalanceForward({{b1, 0.1}, {b1, 0.2}}, 0.3, Rule(AgeingEngine::kDays));
  EXPECT_EQ(exact[5], 0.0);
}

// 2.675 and 1.005 are held as doubles slightly below their ties, yet they round as decimal ties to
// the even cent, 2.68 and 1.00. 10.126 and -3.3349 are not ties and round to the nearest cent.
TEST(AgeingBalance, RoundsToCentsTiesToEven) {
  const struct {
    double value, rounded;
  } cases[] = {{0.125, 0.12}, {0.135, 0.14},   {-0.125, -0.12},  {2.675, 2.68},
               {1.005, 1.0},  {10.126, 10.13}, {-3.3349, -3.33}, {0, 0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(RoundCentsHalfEven(c.value), c.rounded) << c.value;
}

}  // namespace
}  // namespace tallyx::functions
