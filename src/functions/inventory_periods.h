// The inventory period vocabulary, shared by the inventory functions and the stock listings: a Period text
// ("MONTH 4", "YEAR TO DATE 4", "LAST YEAR", anything else) read once into a range of this year's periods,
// and whether it names last year's totals instead.
#pragma once

#include <string>

namespace tallyx::functions {

struct InventoryPeriod {
  int first = 1;
  int last = 13;           // may lie past 13; sums stop at 13
  bool last_year = false;  // the text is exactly "LAST YEAR"
  bool to_date = false;    // the text contains "YEAR TO DATE": stock adds last year's closing quantity
};

// Reads Period, converted as text: upper-cased here, not trimmed. A text containing "MONTH" names the period
// written from its 6th character on, one containing "YEAR TO DATE" periods 1 to the number from its 13th
// character on; the numbers are read trimmed, and a text without a usable number names periods 1 to 13.
InventoryPeriod ReadInventoryPeriod(const std::string& period);

// The sum of read(r) over the range, cut at period 13; 0 for a range that starts past it.
template <typename Read>
double SumInventoryPeriods(const InventoryPeriod& p, Read read) {
  double sum = 0;
  for (int r = p.first < 1 ? 1 : p.first; r <= p.last && r <= 13; ++r) sum += read(r);
  return sum;
}

}  // namespace tallyx::functions
