// The customer functions: SLDetail, SLBalance, SLSales, SLCatBalance, SLCatSales and SLCatTitle. The
// balance and sales functions add the value of every customer of a code list (or of a category) under a
// period reading; the detail function answers one field of one customer by keyword.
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
#include "pastel/price_lists.h"
#include "pastel/sales_codes.h"
#include "platform/number_format.h"
#include "platform/text.h"

namespace tallyx::functions {
namespace {

using pastel::Accmasd;
using pastel::FileId;
using pastel::PastelFile;
using platform::Variant;

// Views the customer record `f` is on and lets LedgerPeriodValue choose between this year's and
// last year's movements for the reading.
double BalanceOf(const LedgerPeriod& reading, bool foreign, const PastelFile& f) {
  const Accmasd c(f);
  return LedgerPeriodValue(reading, MovementsThisYear(c, foreign), MovementsLastYear(c, foreign));
}

double SalesOf(const LedgerPeriod& reading, const PastelFile& f) {
  const Accmasd c(f);
  return LedgerPeriodValue(reading, SalesThisYearOf(c), SalesLastYearOf(c));
}

// Frame, current period and the customer master for the numeric functions; nullptr with `early` set when
// the call answers without reading customers.
PastelFile* EnterCustomers(pastel::Session& session, Variant& company, pastel::FileGuard& files, Variant& early) {
  // A failed company test leaves `early` holding the directory message; past it, any later failure
  // answers 0.
  if (!EnterCompany(session, company, early, DirectoryTest::kMessage)) return nullptr;
  early = kZero;
  if (pastel::GetCurrentPeriod(session) == -1) return nullptr;
  if (!files.Open(FileId::kAccmasd)) return nullptr;
  return session.Loaded(FileId::kAccmasd);
}

Variant SLBalance(pastel::Session& session, Variant company, const Variant& account, const Variant& period,
                  const Variant& foreign) {
  // The guard is declared before EnterCustomers opens the master, so it closes that file on every
  // return path.
  pastel::FileGuard files(session);
  Variant early;
  PastelFile* accmasd = EnterCustomers(session, company, files, early);
  if (accmasd == nullptr) return early;
  const bool in_foreign = ForeignArgument(foreign);
  const LedgerPeriod reading = ReadBalancePeriod(platform::AsText(period));
  Total total;
  // Each customer matched by the account code list contributes its balance to `total`.
  SumCodeList(
      accmasd, Ledger::kCustomers, platform::AsText(account),
      [&](const PastelFile& f) { return BalanceOf(reading, in_foreign, f); }, total);
  return total.Result();
}

Variant SLSales(pastel::Session& session, Variant company, const Variant& account, const Variant& period) {
  pastel::FileGuard files(session);
  Variant early;
  PastelFile* accmasd = EnterCustomers(session, company, files, early);
  if (accmasd == nullptr) return early;
  const LedgerPeriod reading = ReadSalesPeriod(platform::AsText(period));
  Total total;
  SumCodeList(
      accmasd, Ledger::kCustomers, platform::AsText(account), [&](const PastelFile& f) { return SalesOf(reading, f); },
      total);
  return total.Result();
}

Variant SLCatBalance(pastel::Session& session, Variant company, const Variant& category, const Variant& period,
                     const Variant& foreign) {
  pastel::FileGuard files(session);
  Variant early;
  PastelFile* accmasd = EnterCustomers(session, company, files, early);
  if (accmasd == nullptr) return early;
  const bool in_foreign = ForeignArgument(foreign);
  const LedgerPeriod reading = ReadBalancePeriod(platform::AsText(period));
  Total total;
  // A missing category argument reads as category 0; every customer the walk visits adds its
  // balance.
  pastel::WalkCustomerCategory(accmasd, IntegerOr(category, 0),
                               [&](const PastelFile& f) { total.Add(BalanceOf(reading, in_foreign, f)); });
  return total.Result();
}

Variant SLCatSales(pastel::Session& session, Variant company, const Variant& category, const Variant& period) {
  pastel::FileGuard files(session);
  Variant early;
  PastelFile* accmasd = EnterCustomers(session, company, files, early);
  if (accmasd == nullptr) return early;
  const LedgerPeriod reading = ReadSalesPeriod(platform::AsText(period));
  Total total;
  pastel::WalkCustomerCategory(accmasd, IntegerOr(category, 0),
                               [&](const PastelFile& f) { total.Add(SalesOf(reading, f)); });
  return total.Result();
}

Variant SLCatTitle(pastel::Session& session, Variant company, const Variant& category) {
  Variant result;
  if (!EnterCompany(session, company, result, DirectoryTest::kMessage)) return result;
  const int32_t number = IntegerOr(category, 0);
  // Category 0 answers without opening the category file.
  if (number == 0) return Variant::Text("No Category");
  pastel::FileGuard files(session);
  if (!files.Open(FileId::kAccdcat)) return Variant::Text("Not Found");
  PastelFile* accdcat = session.Loaded(FileId::kAccdcat);
  if (pastel::FindCustomerCategory(accdcat, number) != 0) return Variant::Text("Category not found");
  return Variant::Text(StoredText(*accdcat, "Description"));  // as stored: 30 characters, blanks kept
}

// The records SLDetail answers from: the customer, its main contact record, its category, and the two
// parameter records.
struct CustomerDetail {
  // The references stay bound to the session's loaded files, so they reflect whatever record each
  // file is positioned on.
  const PastelFile& accmasd;
  const PastelFile& accdeliv;
  const PastelFile& accdcat;
  const PastelFile& accprmdc;
  const PastelFile& accprmst;
  // Held as a pointer because FindSalesCode repositions it while the SALESMANNAME reader runs.
  PastelFile* accsale;
  Accmasd c() const { return Accmasd(accmasd); }
  pastel::Accdeliv d() const { return pastel::Accdeliv(accdeliv); }
};

using DetailField = std::function<std::string(const CustomerDetail&)>;

// The static table is built once, on the first SLDetail call, and shared by every later call.
const std::map<std::string, DetailField>& CustomerKeywords() {
  static const std::map<std::string, DetailField> table = [] {
    using D = const CustomerDetail&;
    std::map<std::string, DetailField> t = {
        {"NAME", [](D x) { return x.c().Name(); }},
        {"CATEGORY", [](D x) { return pastel::Category(x.accdcat).Description(); }},
        {"VATREF", [](D x) { return x.c().VatRef(); }},
        {"DISCOUNT", [](D x) { return platform::ShortestNumberText(x.c().DiscountPercent()); }},
        {"LASTCREDIT", [](D x) { return DateText(x.c().LastCreditDate()); }},
        {"LASTAMOUNT", [](D x) { return AmountText(x.c().LastCreditAmount()); }},
        {"BLOCKED", [](D x) { return YesNo(x.c().Blocked()); }},
        {"OPENITEM", [](D x) { return YesNo(x.c().OpenItem()); }},
        {"COUNTRYCODE", [](D x) { return x.c().CountryCode(); }},
        {"CURRENCY", [](D x) { return std::to_string(x.c().CurrencyNo()); }},
        {"CREDIT", [](D x) { return std::to_string(x.c().CreditLimit()); }},
        {"PRICELIST", [](D x) { return std::to_string(x.c().PriceList()); }},
        {"PRICENAME", [](D x) { return pastel::PriceListNameOf(x.accprmst, x.c().PriceList()); }},
        {"FREIGHT", [](D x) { return x.c().Freight(); }},
        {"SHIP", [](D x) { return x.c().Ship(); }},
        {"LPROG", [](D x) { return x.c().LoyaltyProgram(); }},
        {"LCARD", [](D x) { return x.c().LoyaltyCard(); }},
        {"CASHACCOUNT", [](D x) { return YesNo(x.c().CashAccount()); }},
        {"SALESMAN", [](D x) { return x.d().SalesCode(); }},
        {"SALESMANNAME",
         [](D x) {
           const std::string code = x.d().SalesCode();
           // An unknown sales code gives an empty name rather than an error text.
           if (pastel::FindSalesCode(x.accsale, code) != 0) return std::string();
           return pastel::Accsale(*x.accsale).Name();
         }},
        {"CONTACT", [](D x) { return x.d().Contact(); }},
        {"TELEPHONE", [](D x) { return x.d().Telephone(); }},
        {"CELLPHONE", [](D x) { return x.d().Cellphone(); }},
        {"FAX", [](D x) { return x.d().Fax(); }},
        {"EMAIL", [](D x) { return x.d().Email(); }},
        {"MONTHTERMS", [](D x) { return YesNo(x.c().MonthTerms() == 0); }},
        {"TERMS",
         [](D x) {
           const Accmasd c = x.c();
           const int terms = c.TermsDays();
           // Month terms (MonthTerms() == 0) report the stored day count; any other setting
           // converts it through TermsDayCount with the DC parameter record.
           return std::to_string(c.MonthTerms() == 0 ? terms : TermsDayCount(pastel::Accprmdc(x.accprmdc), terms));
         }},
        {"CREATEDATE", [](D x) { return DateText(x.c().CreateDate()); }},
        {"SOLEPROPRIETOR", [](D x) { return YesNo(x.c().SoleProprietor()); }},
        {"CUSTNAME", [](D x) { return x.c().CustName(); }},
        {"CUSTSURNAME", [](D x) { return x.c().CustSurname(); }},
        {"CUSTID", [](D x) { return x.c().CustId(); }},
        {"BANKNAME", [](D x) { return x.c().BankName(); }},
        {"BANKTYPE", [](D x) { return std::to_string(x.c().BankType()); }},
        {"BANKBRANCH", [](D x) { return x.c().BankBranch(); }},
        {"BANKACCNUMBER", [](D x) { return x.c().BankAccNumber(); }},
        {"BANKRELATION", [](D x) { return std::to_string(x.c().BankRelation()); }},
        {"THIRDPARTYID", [](D x) { return x.c().ThirdPartyId(); }},
        {"PASSPORTNUMBER", [](D x) { return x.c().PassportNumber(); }},
        {"CONTACTDOCS", [](D x) { return StoredText(x.accdeliv, "ContactDocs"); }},
        {"EMAILDOCS", [](D x) { return StoredText(x.accdeliv, "EmailDocs"); }},
        {"CONTACTSTMT", [](D x) { return StoredText(x.accdeliv, "ContactStmt"); }},
        {"EMAILSTMT", [](D x) { return StoredText(x.accdeliv, "EmailStmt"); }},
    };
    // Adds ADDRESSn, DELADDRn and USERn for each address line; the address texts are trimmed of
    // blanks, the user fields are not.
    for (int n = 1; n <= pastel::kAddressLines; ++n) {
      const std::string digit = std::to_string(n);
      t["ADDRESS" + digit] = [n](D x) { return platform::TrimBlanks(x.c().PostalAddress(n)); };
      t["DELADDR" + digit] = [n](D x) { return platform::TrimBlanks(x.d().DeliveryAddress(n)); };
      t["USER" + digit] = [n](D x) { return x.c().UserField(n); };
    }
    return t;
  }();
  return table;
}

Variant SLDetail(pastel::Session& session, Variant company, const Variant& account, const Variant& field) {
  Variant result;
  if (!EnterCompany(session, company, result, DirectoryTest::kMessage)) return result;
  // Preset before the files open, so a keyword missing from the table returns this text.
  result = Variant::Text("Keyword not recognised");
  pastel::FileGuard files(session);
  for (const FileId id : {FileId::kAccmasd, FileId::kAccdeliv, FileId::kAccdcat, FileId::kAccprmdc, FileId::kAccprmst,
                          FileId::kAccsale}) {
    // Any of the six files failing to open gives the directory message.
    if (!files.Open(id)) return Variant::Text(kNotAPastelDirectory);
  }
  PastelFile* accmasd = session.Loaded(FileId::kAccmasd);
  // The account argument is turned into a lookup code, which is used both for the customer and for
  // its delivery record.
  const std::string code = formula::CodeLookupCode(platform::AsText(account));
  if (pastel::FindCustomer(accmasd, code) != 0) return Variant::Text("Account does not exist");
  PastelFile* accdeliv = session.Loaded(FileId::kAccdeliv);
  PastelFile* accdcat = session.Loaded(FileId::kAccdcat);
  PastelFile* accprmdc = session.Loaded(FileId::kAccprmdc);
  PastelFile* accprmst = session.Loaded(FileId::kAccprmst);
  // These calls position the contact, category and parameter records that the keyword readers
  // read; their results are not examined.
  pastel::FindDelivery(accdeliv, code, "");
  pastel::FindCustomerCategory(accdcat, Accmasd(*accmasd).CategoryNo());
  pastel::ReadParameterRecord(accprmdc);
  pastel::ReadParameterRecord(accprmst);
  const auto& keywords = CustomerKeywords();
  // The field is upper-cased but not trimmed, so surrounding blanks stop a keyword from matching.
  const auto found = keywords.find(platform::UpperAscii(platform::AsText(field)));
  if (found == keywords.end()) return result;
  // Built only for a known keyword, just before its reader is called.
  const CustomerDetail detail{*accmasd, *accdeliv, *accdcat, *accprmdc, *accprmst, session.Loaded(FileId::kAccsale)};
  return Variant::Text(found->second(detail));
}

}  // namespace

// Each name must match a function-table row whose parameter count equals that function's.
void RegisterCustomerFunctions(FunctionRegistry& registry) {
  registry.Add<&SLDetail>("SLDetail");
  registry.Add<&SLBalance>("SLBalance");
  registry.Add<&SLSales>("SLSales");
  registry.Add<&SLCatBalance>("SLCatBalance");
  registry.Add<&SLCatSales>("SLCatSales");
  registry.Add<&SLCatTitle>("SLCatTitle");
}

}  // namespace tallyx::functions
