// The ageing engines; see ageing.h.
#include "functions/ageing.h"

#include <cmath>

#include "platform/date.h"
#include "platform/short_date.h"

namespace tallyx::functions {

// A text first tries the short date format, then the general date conversion. Any other value must
// pass AsDate and is then read as a plain number. A ConversionError and a result of exactly 0 both
// lead to `fallback`.
double ReadAgeDate(const platform::Variant& v, double fallback) {
  double serial = 0;
  try {
    if (v.type() == platform::VariantType::kText) {
      if (const auto d = platform::ParseShortDate(v.text())) {
        serial = d->Serial();
      } else {
        serial = platform::AsDate(v).Serial();
      }
    } else {
      platform::AsDate(v);  // refuses what is no date
      serial = platform::AsDouble(v);
    }
  } catch (const platform::ConversionError&) {
    serial = 0;
  }
  return serial == 0 ? fallback : serial;
}
namespace {

// Counting months from year 0 makes the difference work across years: December 2023 to January
// 2024 is 1. The floor drops the time of day before the conversion.
int MonthIndex(double serial) {
  const platform::Date d = platform::Date::FromSerial(static_cast<int32_t>(std::floor(serial)));
  return d.year * 12 + (d.month - 1);
}

// With 30-day periods, age 0 falls in bucket 1 and age 45 in bucket 2. Age 120 falls in bucket 5
// because the last test is strict. A negative age, meaning dated after the age date, falls in
// bucket 0.
int DayBucket(double age, int period_days) {
  if (age < 0) return 0;
  const double l = period_days;
  if (age < l) return 1;
  if (age < 2 * l) return 2;
  if (age < 3 * l) return 3;
  if (age < 4 * l) return 4;
  return 5;
}

// The same month gives bucket 1, three months back gives 4, and four or more give 5. A later month
// gives 0, whatever its day.
int MonthBucket(double age_date, double date) {
  const int back = MonthIndex(age_date) - MonthIndex(date);
  if (back < 0) return 0;
  return back >= 4 ? 5 : back + 1;
}

// Comparing whole cents keeps floating-point noise from counting as a difference between the
// transactions and the balance.
long long Cents(double value) { return std::llround(RoundCentsHalfEven(value) * 100); }

}  // namespace

// For 2.345 the scaled value is about 234.49999999999997. That is within the noise of one half, so
// it is a tie, and the even floor 234 gives 2.34. For 2.355 the odd floor 235 rounds up to 2.36.
double RoundCentsHalfEven(double value) {
  const double scaled = value * 100;
  const double floor = std::floor(scaled);
  const double fraction = scaled - floor;
  // Amounts are decimal: a fraction within rounding noise of one half is a tie.
  constexpr double kNoise = 1e-7;
  double rounded;
  if (std::fabs(fraction - 0.5) < kNoise) {
    rounded = std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
  } else {
    rounded = std::round(scaled);
  }
  return rounded / 100;
}

int BucketOf(const AgeingRule& rule, double date) {
  if (rule.engine == AgeingEngine::kMonths) return MonthBucket(rule.age_date, date);
  return DayBucket(rule.age_date - date, rule.period_days);
}

// One pass over the items: a group is closed when the next item starts a new one, and again after
// the last item. A group whose amount sums to 0 adds to no bucket.
AgeBuckets AgeOpenItems(const std::vector<AgeingItem>& items, const AgeingRule& rule) {
  AgeBuckets buckets{};
  const bool days = rule.engine == AgeingEngine::kDays;
  double amount = 0;
  // Day engine: the group's age, "taken" once it is not 0; month engine: its date, when one was taken.
  double age = 0;
  bool dated = false;
  double date = 0;
  auto close_group = [&] {
    if (amount == 0) return;
    int bucket;
    if (days) {
      bucket = DayBucket(age, rule.period_days);
    } else {
      bucket = dated ? MonthBucket(rule.age_date, date) : 5;
    }
    buckets[static_cast<size_t>(bucket)] += amount;
  };
  auto left_out = [&](const AgeingItem& item) { return item.kind == "5" && item.date > rule.age_date; };
  bool open = false;
  std::string reference;
  for (const AgeingItem& item : items) {
    // An empty reference always starts a new group, even after another item with an empty
    // reference.
    const bool first = !open || item.reference != reference || item.reference.empty();
    if (first) {
      if (open) close_group();
      open = true;
      reference = item.reference;
      amount = 0;
      age = 0;
      dated = false;
    }
    if (!left_out(item)) amount += item.amount;
    const bool carries_date = item.kind == "1" || (item.kind == "5" && !first);
    if (!carries_date) continue;
    if (days) {
      if (age == 0) age = rule.age_date - item.date;
    } else if (!dated) {
      dated = true;
      date = item.date;
    }
  }
  if (open) close_group();
  return buckets;
}

// Example: balance 100 with debits 80 (bucket 1) and 50 (bucket 3) and a credit of -40. The total
// is 90, so b[5] becomes 10. The pool of -40 empties b[5], which leaves -30. Then b[3] drops to
// 20. The result is 80 + 20 = 100.
AgeBuckets AgeBalanceForward(const std::vector<AgeingTransaction>& transactions, double balance,
                             const AgeingRule& rule) {
  AgeBuckets b{};
  double credit = 0;
  for (const AgeingTransaction& t : transactions) {
    if (t.amount >= 0) {
      b[static_cast<size_t>(BucketOf(rule, t.date))] += t.amount;
    } else {
      credit += t.amount;
    }
  }
  double total = credit;
  for (const double v : b) total += v;
  // The oldest bucket takes up the difference either way, so the buckets add up to the balance.
  if (Cents(total) != Cents(balance)) b[5] -= total - balance;
  // The loop stops at 1, so bucket 0 is never changed here. A bucket made negative by the
  // difference step moves its amount into the credit pool.
  for (size_t i = 5; i >= 1; --i) {
    if (b[i] < 0) {
      credit += b[i];
      b[i] = 0;
    }
  }
  if (credit != 0) {
    for (size_t i = 5; i >= 1 && credit != 0; --i) {
      if (b[i] == 0) continue;
      if (b[i] + credit >= 0) {
        b[i] += credit;
        credit = 0;
      } else {
        credit += b[i];
        b[i] = 0;
      }
    }
  }
  // Credit left after every debt bucket is cleared shows as a negative current bucket.
  if (credit != 0) b[1] += credit;
  return b;
}

}  // namespace tallyx::functions
