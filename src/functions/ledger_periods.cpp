// The customer and supplier period vocabularies; see ledger_periods.h.
#include "functions/ledger_periods.h"

#include <string_view>

#include "platform/keyword.h"
#include "platform/text.h"

namespace tallyx::functions {
namespace {

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// A numbered keyword and whether it counts from period 1 (true) or names period n alone.
struct Form {
  const char* prefix;
  bool from_first;
};

// The text is upper-cased, the year and brought-forward flags come from substrings, and the forms
// are tried in array order. The first prefix for which NumberedKeyword gives a nonzero number sets
// the range, so the order of the table decides between forms.
LedgerPeriod Read(const std::string& period, const Form (&forms)[6], bool balance) {
  const std::string text = platform::UpperAscii(period);
  LedgerPeriod p;
  p.last_year = Contains(text, "LAST YEAR");
  // For a balance, "MONTH 3" sets brought_forward, while "NET MONTH 3" and "LAST YEAR 3" do not.
  p.brought_forward = balance && !p.last_year && !Contains(text, "NET");
  for (const Form& form : forms) {
    if (const int n = platform::NumberedKeyword(text, form.prefix)) {
      // A from_first form gives the range 1..n, and any other form gives n..n.
      p.first = form.from_first ? 1 : n;
      p.last = n;
      break;
    }
  }
  return p;
}

}  // namespace

LedgerPeriod ReadBalancePeriod(const std::string& period) {
  // For example, "NET MONTH 3" reads as first=3, last=3 with nothing brought forward, and "MONTH
  // 3" reads as 1..3 of this year with last year brought forward.
  static const Form kForms[] = {
      {"YEAR TO DATE ", true},      {"MONTH ", true},     {"NET MONTH ", false},
      {"LAST YEAR TO DATE ", true}, {"LAST YEAR ", true}, {"NET LAST YEAR ", false},
  };
  return Read(period, kForms, true);
}

LedgerPeriod ReadSalesPeriod(const std::string& period) {
  // Here "MONTH n" and "LAST YEAR n" name period n alone, unlike the balance table.
  static const Form kForms[] = {
      {"YEAR TO DATE ", true},      {"MONTH ", false},     {"NET MONTH ", false},
      {"LAST YEAR TO DATE ", true}, {"LAST YEAR ", false}, {"NET LAST YEAR ", false},
  };
  return Read(period, kForms, false);
}

double LedgerPeriodValue(const LedgerPeriod& p, const Periods& this_year, const Periods& last_year) {
  const Periods& year = p.last_year ? last_year : this_year;
  // An unrecognised balance text still brings last year forward. For example, "XYZ" gives no
  // range, so the value is 0 plus last year's periods 1 to 13.
  double value = p.HasRange() ? SumPeriods(year, p.first, p.last) : 0;
  // Last year's total is always periods 1 to 13 of `last_year`, whichever range was read.
  if (p.brought_forward) value += SumPeriods(last_year, 1, 13);
  return value;
}

}  // namespace tallyx::functions
