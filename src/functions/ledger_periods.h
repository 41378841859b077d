// The period vocabularies of the customer and supplier functions. A balance keyword ("MONTH 3", "NET MONTH
// 3", "LAST YEAR 3", ...) names a range of periods of this year or last year and whether last year's total
// is brought forward; a sales keyword names a range of sales or purchase periods. A keyword is read once per
// call into a reading and applied to each account. The ageing and item-sales functions read their periods
// here too.
#pragma once

#include <string>

#include "functions/gl_periods.h"

namespace tallyx::functions {

struct LedgerPeriod {
  int first = 0;  // 0: no period (an unrecognised text)
  int last = 0;
  bool last_year = false;        // Period contains "LAST YEAR"
  bool brought_forward = false;  // a balance of this year: last year's total is added

  bool HasRange() const { return first != 0; }
};

// Period of SLBalance, SLCatBalance and PLBalance, converted as text: upper-cased here, not trimmed.
// "MONTH n" and "YEAR TO DATE n" give 1..n (the balance at the end of period n), "NET MONTH n" only n; the
// LAST YEAR forms the same over last year. This year's balances bring last year's total forward unless
// Period contains "NET".
LedgerPeriod ReadBalancePeriod(const std::string& period);

// Period of SLSales, SLCatSales, SLItem and PLPurchases: "YEAR TO DATE n" and "LAST YEAR TO DATE n" give
// 1..n, every other numbered form n alone. Nothing is brought forward.
LedgerPeriod ReadSalesPeriod(const std::string& period);

// The value of a reading for one account's figures of this year and last year.
double LedgerPeriodValue(const LedgerPeriod& p, const Periods& this_year, const Periods& last_year);

}  // namespace tallyx::functions
