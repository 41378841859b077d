/*
 * Reads an inventory Period text into an InventoryPeriod by searching the upper-cased text for its
 * keywords, then widens any missing bound to period 1 or 13.
 */
#include "functions/inventory_periods.h"

#include "platform/number_format.h"
#include "platform/text.h"

namespace tallyx::functions {
namespace {

// The whole number written in `text` from character `from` (0-based) on, trimmed; 0 when there is none.
int NumberFrom(const std::string& text, size_t from) {
  // A start at or past the end holds no number; this guard also keeps substr from throwing for a
  // start past the end.
  if (text.size() <= from) return 0;
  return platform::ParseWholeNumber(platform::TrimBlanks(std::string_view(text).substr(from))).value_or(0);
}

}  // namespace

InventoryPeriod ReadInventoryPeriod(const std::string& period) {
  const std::string text = platform::UpperAscii(period);
  int first = 0, last = 0;
  if (text.find("MONTH") != std::string::npos) first = last = NumberFrom(text, 5);
  if (text.find("YEAR TO DATE") != std::string::npos) {
    first = 1;
    last = NumberFrom(text, 12);
  }
  // Checked last, so any text holding "LAST YEAR" names 1..13, whatever an earlier match set.
  if (text.find("LAST YEAR") != std::string::npos) first = 1, last = 13;
  InventoryPeriod p;
  // A bound of 0, from no number or one that fails to parse, widens to the whole year: "MONTH"
  // alone gives 1..13.
  p.first = first <= 0 ? 1 : first;
  p.last = last <= 0 ? 13 : last;
  p.last_year = text == "LAST YEAR";
  p.to_date = text.find("YEAR TO DATE") != std::string::npos;
  return p;
}

}  // namespace tallyx::functions
