// The helpers the customer and supplier functions share; see ledger_common.h.
#include "functions/ledger_common.h"

#include "formula/account_list.h"
#include "platform/number_format.h"
#include "platform/short_date.h"
#include "platform/text.h"
#include "platform/variant.h"

namespace tallyx::functions {
// The code list is parsed once, and VisitCodeList gets three callbacks: one looks up a single
// code, one walks a range of codes, and one adds each value to `total`. No overview is given
// because the file's first line of code is unnumbered.
void SumCodeList(pastel::PastelFile* master, Ledger ledger, const std::string& argument,
                 const std::function<double(const pastel::PastelFile&)>& value, Total& total) {
  // With no master file nothing is added, so `total` keeps whatever it held before the call.
  if (master == nullptr) return;
  const formula::AccountList list = formula::CodeAccountList(argument);
  const bool customers = ledger == Ledger::kCustomers;
  formula::VisitCodeList(
      list,
      [&](const std::string& code) -> std::optional<double> {
        // A nonzero status means the code is not in the master, and the entry adds nothing;
        // `value` is otherwise read from `*master` straight after the successful lookup.
        const int16_t status = customers ? pastel::FindCustomer(master, code) : pastel::FindSupplier(master, code);
        if (status != 0) return std::nullopt;
        return value(*master);
      },
      [&](const std::string& low, const std::string& high, const auto& each) {
        // `each` gets the walked record's own code with its value, so range members are reported
        // under the code actually found.
        auto visit = [&](const pastel::PastelFile& f) {
          each(customers ? pastel::Accmasd(f).CustomerCode() : pastel::Accmasc(f).SupplierCode(), value(f));
        };
        // The ledger picks the walker; both get the same bounds and the same visitor.
        if (customers) {
          pastel::WalkCustomerCodes(master, low, high, visit);
        } else {
          pastel::WalkSupplierCodes(master, low, high, visit);
        }
      },
      [&](double v) { total.Add(v); });
}

// CollectPeriods gets the figure of period `r` from the lambda; `foreign` switches between the
// balance and foreign columns of the same year.
Periods MovementsThisYear(const pastel::Accmasd& c, bool foreign) {
  return CollectPeriods([&](int r) { return foreign ? c.ForeignThisYear(r) : c.BalanceThisYear(r); });
}
Periods MovementsLastYear(const pastel::Accmasd& c, bool foreign) {
  return CollectPeriods([&](int r) { return foreign ? c.ForeignLastYear(r) : c.BalanceLastYear(r); });
}
Periods SalesThisYearOf(const pastel::Accmasd& c) {
  return CollectPeriods([&](int r) { return c.SalesThisYear(r); });
}
Periods SalesLastYearOf(const pastel::Accmasd& c) {
  return CollectPeriods([&](int r) { return c.SalesLastYear(r); });
}
// These are the supplier counterparts of the customer readers above, with purchases in place of
// sales.
Periods MovementsThisYear(const pastel::Accmasc& s, bool foreign) {
  return CollectPeriods([&](int r) { return foreign ? s.ForeignThisYear(r) : s.BalanceThisYear(r); });
}
Periods MovementsLastYear(const pastel::Accmasc& s, bool foreign) {
  return CollectPeriods([&](int r) { return foreign ? s.ForeignLastYear(r) : s.BalanceLastYear(r); });
}
Periods PurchasesThisYearOf(const pastel::Accmasc& s) {
  return CollectPeriods([&](int r) { return s.PurchasesThisYear(r); });
}
Periods PurchasesLastYearOf(const pastel::Accmasc& s) {
  return CollectPeriods([&](int r) { return s.PurchasesLastYear(r); });
}

// Only a ConversionError is turned into `fallback`; any other exception from AsInteger reaches the
// caller.
int32_t IntegerOr(const platform::Variant& v, int32_t fallback) {
  try {
    return platform::AsInteger(v);
  } catch (const platform::ConversionError&) {
    return fallback;
  }
}

// For example 1 gives true, while 2, 0 or unconvertible text (read as 0) give false.
bool ForeignArgument(const platform::Variant& foreign) { return IntegerOr(foreign, 0) == 1; }

std::string YesNo(bool flag) { return flag ? "Yes" : "No"; }
std::string DateText(const platform::Date& date) { return platform::FormatShortDate(date); }
std::string AmountText(double amount) { return platform::FixedNumberText(amount, 2); }

// Terms of 0 return kDefaultAgeingDays without consulting the parameter record; any other value is
// looked up in that record.
int TermsDayCount(const pastel::Accprmdc& parameters, int terms_days) {
  return terms_days == 0 ? pastel::kDefaultAgeingDays : parameters.AgeingPeriodDays(terms_days);
}

// The field is resolved by name in the file's layout, and its presence is checked before its raw
// text is read and converted from CP1252 to UTF-8.
std::string StoredText(const pastel::PastelFile& file, std::string_view field_name) {
  const pastel::Field& field = file.layout()[field_name];
  if (!file.Loaded() || !file.View().Present(field)) return {};
  return platform::Cp1252ToUtf8(file.View().RawText(field));
}

}  // namespace tallyx::functions
