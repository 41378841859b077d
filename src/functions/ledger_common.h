// What the customer and supplier functions share: the sum over a code list of a master file, the period
// figures of a customer or supplier, and the texts their detail functions make of stored values.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "functions/gl_common.h"
#include "pastel/customers.h"
#include "platform/date.h"

namespace tallyx::functions {

enum class Ledger { kCustomers, kSuppliers };

// Adds to `total`, for every account of the code list `argument` that exists in `master` (accmasd.dat or
// accmasc.dat), `value` of its record: entries in list order, then range members in ascending order.
void SumCodeList(pastel::PastelFile* master, Ledger ledger, const std::string& argument,
                 const std::function<double(const pastel::PastelFile&)>& value, Total& total);

// Home-currency movements (foreign == false) or foreign-currency movements of this year and last year.
Periods MovementsThisYear(const pastel::Accmasd& c, bool foreign);
Periods MovementsLastYear(const pastel::Accmasd& c, bool foreign);
Periods SalesThisYearOf(const pastel::Accmasd& c);
Periods SalesLastYearOf(const pastel::Accmasd& c);
Periods MovementsThisYear(const pastel::Accmasc& s, bool foreign);
Periods MovementsLastYear(const pastel::Accmasc& s, bool foreign);
Periods PurchasesThisYearOf(const pastel::Accmasc& s);
Periods PurchasesLastYearOf(const pastel::Accmasc& s);

// Foreign of the balance functions: an integer, 0 when it cannot be converted; 1 selects the foreign
// currency.
bool ForeignArgument(const platform::Variant& foreign);
// An integer argument whose failed conversion counts as `fallback` rather than failing the call.
int32_t IntegerOr(const platform::Variant& v, int32_t fallback);

// Detail texts: "Yes"/"No", a date in the short date format, an amount with two decimals.
std::string YesNo(bool flag);
std::string DateText(const platform::Date& date);
std::string AmountText(double amount);
// The day count that terms of `terms_days` give for an account without monthly terms: the ageing length
// of the parameter record, 30 for terms 0, for a 0 entry and for values outside the table.
int TermsDayCount(const pastel::Accprmdc& parameters, int terms_days);
// A text field as stored, blanks kept; "" when nothing is loaded or the version lacks the field.
std::string StoredText(const pastel::PastelFile& file, std::string_view field_name);

}  // namespace tallyx::functions
