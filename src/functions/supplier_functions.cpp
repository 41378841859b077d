// The supplier functions: PLDetail, PLBalance, PLPurchases and PLCatTitle. They mirror the customer
// functions on the supplier master; balances and purchases are returned with their sign changed, so that
// what the company owes reads as a positive amount.
#include <functional>
#include <map>
#include <string>

#include "formula/account_list.h"
#include "functions/frame.h"
#include "functions/function_registry.h"
#include "functions/ledger_common.h"
#include "functions/ledger_periods.h"
#include "pastel/calendar.h"
#include "pastel/openers.h"
#include "platform/text.h"

namespace tallyx::functions {
namespace {

using pastel::Accmasc;
using pastel::FileId;
using pastel::PastelFile;
using platform::Variant;

// Frame, current period and the supplier master for the numeric functions; nullptr with `early` set when
// the call answers without reading suppliers.
PastelFile* EnterSuppliers(pastel::Session& session, Variant& company, pastel::FileGuard& files, Variant& early) {
  // When entry fails, EnterCompany has already put the answer in `early`.
  if (!EnterCompany(session, company, early, DirectoryTest::kMessage)) return nullptr;
  // From here on, each failure (no current period, master not opened) answers 0.
  early = kZero;
  if (pastel::GetCurrentPeriod(session) == -1) return nullptr;
  if (!files.Open(FileId::kAccmasc)) return nullptr;
  return session.Loaded(FileId::kAccmasc);
}

Variant PLBalance(pastel::Session& session, Variant company, const Variant& account, const Variant& period,
                  const Variant& foreign) {
  pastel::FileGuard files(session);
  Variant early;
  PastelFile* accmasc = EnterSuppliers(session, company, files, early);
  if (accmasc == nullptr) return early;
  // The foreign flag and the period reading are worked out once and reused for every account in
  // the list.
  const bool in_foreign = ForeignArgument(foreign);
  const LedgerPeriod reading = ReadBalancePeriod(platform::AsText(period));
  Total total;
  SumCodeList(
      accmasc, Ledger::kSuppliers, platform::AsText(account),
      [&](const PastelFile& f) {
        const Accmasc s(f);
        // The sign is changed per account before summing, so each supplier adds its negated value.
        return -LedgerPeriodValue(reading, MovementsThisYear(s, in_foreign), MovementsLastYear(s, in_foreign));
      },
      total);
  return total.Result();
}

Variant PLPurchases(pastel::Session& session, Variant company, const Variant& account, const Variant& period) {
  pastel::FileGuard files(session);
  Variant early;
  PastelFile* accmasc = EnterSuppliers(session, company, files, early);
  if (accmasc == nullptr) return early;
  const LedgerPeriod reading = ReadSalesPeriod(platform::AsText(period));
  Total total;
  SumCodeList(
      accmasc, Ledger::kSuppliers, platform::AsText(account),
      [&](const PastelFile& f) {
        const Accmasc s(f);
        // Purchases use the sales vocabulary: "MONTH n" is period n alone and nothing is brought
        // forward.
        return -LedgerPeriodValue(reading, PurchasesThisYearOf(s), PurchasesLastYearOf(s));
      },
      total);
  return total.Result();
}

Variant PLCatTitle(pastel::Session& session, Variant company, const Variant& category) {
  Variant result;
  if (!EnterCompany(session, company, result, DirectoryTest::kMessage)) return result;
  // A category that cannot be converted counts as 0 and gives "No Category".
  const int32_t number = IntegerOr(category, 0);
  if (number == 0) return Variant::Text("No Category");
  // Versions 1 to 5 answer this text before the category file is opened.
  if (session.version >= 1 && session.version <= 5) return Variant::Text("Not available in this Pastel data set");
  pastel::FileGuard files(session);
  // When the category file cannot be opened, `result` is returned as EnterCompany left it.
  if (!files.Open(FileId::kAccccat)) return result;
  PastelFile* accccat = session.Loaded(FileId::kAccccat);
  // A missing category reads as a single blank, which sheets may test for.
  if (pastel::FindSupplierCategory(accccat, number) != 0) return Variant::Text(" ");
  return Variant::Text(pastel::Category(*accccat).Description());
}

// This holds references to the files as loaded for one call; each s() wraps the current supplier
// record anew.
struct SupplierDetail {
  const PastelFile& accmasc;
  const PastelFile& accprmdc;
  Accmasc s() const { return Accmasc(accmasc); }
};

using DetailField = std::function<std::string(const SupplierDetail&)>;

// The table is built on the first call as a function-local static and shared by later calls. Its
// keys are upper case, and PLDetail upper-cases the field before looking it up.
const std::map<std::string, DetailField>& SupplierKeywords() {
  static const std::map<std::string, DetailField> table = [] {
    using D = const SupplierDetail&;
    std::map<std::string, DetailField> t = {
        {"NAME", [](D x) { return x.s().Name(); }},
        {"VATREF", [](D x) { return x.s().VatRef(); }},
        {"LASTCREDIT", [](D x) { return DateText(x.s().LastCreditDate()); }},
        {"LASTAMOUNT", [](D x) { return AmountText(x.s().LastCreditAmount()); }},
        {"BLOCKED", [](D x) { return YesNo(x.s().Blocked()); }},
        {"OPENITEM", [](D x) { return YesNo(x.s().OpenItem()); }},
        {"COUNTRYCODE", [](D x) { return x.s().CountryCode(); }},
        {"CURRENCY", [](D x) { return std::to_string(x.s().CurrencyNo()); }},
        {"CREDIT", [](D x) { return std::to_string(x.s().CreditLimit()); }},
        {"FREIGHT", [](D x) { return x.s().Freight(); }},
        {"SHIP", [](D x) { return x.s().Ship(); }},
        {"CONTACT", [](D x) { return x.s().Contact(); }},
        {"TELEPHONE", [](D x) { return x.s().Telephone(); }},
        {"CELLPHONE", [](D x) { return x.s().Cellphone(); }},
        {"FAX", [](D x) { return x.s().Fax(); }},
        {"EMAIL", [](D x) { return x.s().Email(); }},
        {"MONTHTERMS", [](D x) { return YesNo(x.s().MonthTerms() == 0); }},
        {"TERMS",
         [](D x) {
           const Accmasc s = x.s();
           const int terms = s.TermsDays();
           // With MonthTerms() equal to 0, TermsDays() is shown as stored; otherwise it becomes a
           // day count, so terms of 0 give kDefaultAgeingDays.
           return std::to_string(s.MonthTerms() == 0 ? terms : TermsDayCount(pastel::Accprmdc(x.accprmdc), terms));
         }},
        {"CONTRAACCOUNT", [](D x) { return x.s().ContraAccount(); }},
        {"CREATEDATE", [](D x) { return DateText(x.s().CreateDate()); }},
        // The number, not the title; -1 in versions without supplier categories.
        {"CATEGORY", [](D x) { return std::to_string(x.s().CategoryNo()); }},
        {"SOLEPROPRIETOR", [](D x) { return YesNo(x.s().SoleProprietor()); }},
        {"SUPNAME", [](D x) { return x.s().SupName(); }},
        {"SUPSURNAME", [](D x) { return x.s().SupSurname(); }},
        {"SUPID", [](D x) { return x.s().SupId(); }},
        {"BANKNAME", [](D x) { return x.s().BankName(); }},
        {"BANKTYPE", [](D x) { return std::to_string(x.s().BankType()); }},
        {"BANKBRANCH", [](D x) { return x.s().BankBranch(); }},
        {"BANKACCNUMBER", [](D x) { return x.s().BankAccNumber(); }},
        {"BANKRELATION", [](D x) { return std::to_string(x.s().BankRelation()); }},
        {"THIRDPARTYID", [](D x) { return x.s().ThirdPartyId(); }},
        {"PASSPORTNUMBER", [](D x) { return x.s().PassportNumber(); }},
    };
    // For n from 1 to kAddressLines this adds ADDRESSn, DELADDRn and USERn, with ADDRESSn and
    // DELADDRn sharing one trimmed postal-address reader.
    for (int n = 1; n <= pastel::kAddressLines; ++n) {
      const std::string digit = std::to_string(n);
      // Suppliers answer their delivery lines with the postal address, as sheets have always shown them.
      t["ADDRESS" + digit] = t["DELADDR" + digit] = [n](D x) { return platform::TrimBlanks(x.s().PostalAddress(n)); };
      t["USER" + digit] = [n](D x) { return x.s().UserField(n); };
    }
    return t;
  }();
  return table;
}

Variant PLDetail(pastel::Session& session, Variant company, const Variant& account, const Variant& field) {
  Variant result;
  if (!EnterCompany(session, company, result, DirectoryTest::kMessage)) return result;
  // This text is the answer when the keyword lookup below finds nothing.
  result = Variant::Text("Keyword not recognised");
  pastel::FileGuard files(session);
  // If either file fails to open, the answer is kNotAPastelDirectory rather than the preset text.
  if (!files.Open(FileId::kAccmasc) || !files.Open(FileId::kAccprmdc)) return Variant::Text(kNotAPastelDirectory);
  PastelFile* accmasc = session.Loaded(FileId::kAccmasc);
  PastelFile* accprmdc = session.Loaded(FileId::kAccprmdc);
  // The parameter record is read before any keyword runs, so that TERMS can take its ageing table
  // from `accprmdc`.
  pastel::ReadParameterRecord(accprmdc);
  // The account argument goes through CodeLookupCode before the search; any nonzero status answers
  // that the account does not exist.
  if (pastel::FindSupplier(accmasc, formula::CodeLookupCode(platform::AsText(account))) != 0) {
    return Variant::Text("Account does not exist");
  }
  const auto& keywords = SupplierKeywords();
  const auto found = keywords.find(platform::UpperAscii(platform::AsText(field)));
  if (found == keywords.end()) return result;
  // The keyword's reader runs on the supplier that FindSupplier located.
  return Variant::Text(found->second(SupplierDetail{*accmasc, *accprmdc}));
}

}  // namespace

// Each function is registered under the worksheet name by which Ttallyx10 finds it.
void RegisterSupplierFunctions(FunctionRegistry& registry) {
  registry.Add<&PLDetail>("PLDetail");
  registry.Add<&PLBalance>("PLBalance");
  registry.Add<&PLPurchases>("PLPurchases");
  registry.Add<&PLCatTitle>("PLCatTitle");
}

}  // namespace tallyx::functions
