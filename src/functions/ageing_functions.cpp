// The ageing functions of customers and suppliers (SLAge, SLAgeDoc, PLAge, PLAgeDoc) and the item sales of a
// customer (SLItem). The ageing functions share one frame: they read each account of a code list, with its
// open items or its posted transactions, and hand them to an engine of ageing.h. Suppliers are aged on their
// amounts and balance negated, so that what the company owes ages like what it is owed and the buckets add
// up to the supplier's balance as PLBalance shows it.
#include <string>
#include <vector>

#include "functions/ageing.h"
#include "functions/frame.h"
#include "functions/function_registry.h"
#include "functions/ledger_common.h"
#include "functions/ledger_periods.h"
#include "pastel/calendar.h"
#include "pastel/documents.h"
#include "pastel/open_items.h"
#include "pastel/openers.h"
#include "platform/text.h"

namespace tallyx::functions {
namespace {

using pastel::FileId;
using pastel::PastelFile;
using platform::Variant;

constexpr int kBuckets = 6;

// What the engines need of an account's master record.
struct AgedAccount {
  std::string code;
  bool open_item = false;
  bool month_terms = false;
  int terms_days = 0;
  double balance = 0;  // this year's and last year's movements, rounded to cents
};

template <typename Master>
AgedAccount AccountOf(const Master& m, std::string code) {
  double sum = 0;
  for (int r = 1; r <= pastel::kPeriods; ++r) sum += m.BalanceLastYear(r) + m.BalanceThisYear(r);
  return {std::move(code), m.OpenItem(), m.MonthTerms() == 0, m.TermsDays(), RoundCentsHalfEven(sum)};
}

struct AgeingFiles {
  PastelFile* accoi;
  PastelFile* acctrn;
  const PastelFile* accprmdc;
};

// The buckets of one account; `sign` -1 ages a supplier on its negated amounts and balance.
AgeBuckets AgeAccount(const AgeingFiles& files, char ledger, const AgedAccount& account, AgeingEngine engine,
                      double age_date, double sign) {
  AgeingRule rule;
  rule.engine = engine;
  rule.age_date = age_date;
  rule.period_days = account.month_terms ? pastel::kDefaultAgeingDays
                                         : TermsDayCount(pastel::Accprmdc(*files.accprmdc), account.terms_days);
  if (rule.period_days <= 0) rule.period_days = pastel::kDefaultAgeingDays;
  if (account.open_item) {
    std::vector<AgeingItem> items;
    pastel::WalkOpenItems(files.accoi, ledger, account.code, [&](const PastelFile& f) {
      const pastel::Accoi item(f);
      items.push_back(
          {item.DocKind(), item.GroupRef(), static_cast<double>(item.DocDate().Serial()), sign * item.Amount()});
    });
    return AgeOpenItems(items, rule);
  }
  std::vector<AgeingTransaction> transactions;
  pastel::WalkLedgerTransactions(files.acctrn, ledger, account.code, [&](const PastelFile& f) {
    const pastel::Acctrn t(f);
    transactions.push_back({static_cast<double>(t.TranDate().Serial()), sign * t.Amount()});
  });
  return AgeBalanceForward(transactions, sign * account.balance, rule);
}

// The frame of the four ageing functions.
Variant Age(pastel::Session& session, Variant& company, const Variant& account, const Variant& period,
            const Variant& age_date, Ledger ledger, AgeingEngine engine) {
  Variant result;
  if (!EnterCompany(session, company, result, DirectoryTest::kMessage)) return result;
  const bool customers = ledger == Ledger::kCustomers;
  // Customers age from today; suppliers from now, so their day ages carry the time of day.
  const platform::DateTime now = session.clock.Now();
  const double when = ReadAgeDate(age_date, customers ? now.date.Serial() : now.OleSerial());
  const int32_t bucket = IntegerOr(period, 0);
  if (pastel::GetCurrentPeriod(session) == -1) return kZero;
  pastel::FileGuard files(session);
  const FileId master_id = customers ? FileId::kAccmasd : FileId::kAccmasc;
  for (const FileId id :
       {master_id, FileId::kAccoi, FileId::kAcchisth, FileId::kAcchistl, FileId::kAcctrn, FileId::kAccprmdc}) {
    if (!files.Open(id)) return kZero;
  }
  PastelFile* accprmdc = session.Loaded(FileId::kAccprmdc);
  pastel::ReadParameterRecord(accprmdc);
  if (bucket < 0 || bucket >= kBuckets) return kZero;
  const AgeingFiles ageing{session.Loaded(FileId::kAccoi), session.Loaded(FileId::kAcctrn), accprmdc};
  const char letter = customers ? pastel::kCustomerLedger : pastel::kSupplierLedger;
  const double sign = customers ? 1 : -1;
  Total total;
  SumCodeList(
      session.Loaded(master_id), ledger, platform::AsText(account),
      [&](const PastelFile& f) {
        const AgedAccount a = customers ? AccountOf(pastel::Accmasd(f), pastel::Accmasd(f).CustomerCode())
                                        : AccountOf(pastel::Accmasc(f), pastel::Accmasc(f).SupplierCode());
        if (a.balance == 0) return 0.0;
        return AgeAccount(ageing, letter, a, engine, when, sign)[static_cast<size_t>(bucket)];
      },
      total);
  return total.Result();
}

Variant SLAge(pastel::Session& session, Variant company, const Variant& account, const Variant& period,
              const Variant& age_date) {
  return Age(session, company, account, period, age_date, Ledger::kCustomers, AgeingEngine::kDays);
}
Variant SLAgeDoc(pastel::Session& session, Variant company, const Variant& account, const Variant& period,
                 const Variant& age_date) {
  return Age(session, company, account, period, age_date, Ledger::kCustomers, AgeingEngine::kMonths);
}
Variant PLAge(pastel::Session& session, Variant company, const Variant& account, const Variant& period,
              const Variant& age_date) {
  return Age(session, company, account, period, age_date, Ledger::kSuppliers, AgeingEngine::kDays);
}
Variant PLAgeDoc(pastel::Session& session, Variant company, const Variant& account, const Variant& period,
                 const Variant& age_date) {
  return Age(session, company, account, period, age_date, Ledger::kSuppliers, AgeingEngine::kMonths);
}

// The lines of history documents 3 to 5 (invoices, credit notes and their kin) count as a customer's sales.
bool IsSalesDocument(int type) { return type >= 3 && type <= 5; }

Variant SLItem(pastel::Session& session, Variant company, const Variant& account, const Variant& item_code,
               const Variant& store, const Variant& period, const Variant& value_to_return) {
  Variant result;
  if (!EnterCompany(session, company, result, DirectoryTest::kMessage)) return result;
  const int32_t value = IntegerOr(value_to_return, 1);
  pastel::FileGuard files(session);
  for (const FileId id : {FileId::kAcchisth, FileId::kAcchistl, FileId::kAccmasd}) {
    if (!files.Open(id)) return kZero;
  }
  LedgerPeriod reading = ReadSalesPeriod(platform::AsText(period));
  if (!reading.last_year) {
    reading.first += 100;
    reading.last += 100;
  }
  // Customer codes are upper-case everywhere; item and store codes are compared as given.
  const std::string code = platform::UpperAscii(platform::AsText(account));
  const std::string wanted_store = platform::TrimBlanks(platform::AsText(store));
  Total total;
  pastel::WalkAccountItemLines(session.Loaded(FileId::kAcchistl), code, platform::AsText(item_code),
                               [&](const PastelFile& f) {
                                 const pastel::HistoryLine line(f);
                                 if (!IsSalesDocument(line.DocType())) return;
                                 const int p = line.Period();
                                 if (p < reading.first || p > reading.last) return;
                                 if (!wanted_store.empty() && platform::TrimBlanks(line.StoreCode()) != wanted_store) {
                                   return;
                                 }
                                 switch (value) {
                                   case 1: total.Add(line.LineTotal()); break;
                                   case 2: total.Add(line.NetValue()); break;
                                   case 3: total.Add(line.Quantity()); break;
                                   default: break;
                                 }
                               });
  return total.Result();
}

}  // namespace

void RegisterAgeingFunctions(FunctionRegistry& registry) {
  registry.Add<&SLAge>("SLAge");
  registry.Add<&SLAgeDoc>("SLAgeDoc");
  registry.Add<&PLAge>("PLAge");
  registry.Add<&PLAgeDoc>("PLAgeDoc");
  registry.Add<&SLItem>("SLItem");
}

}  // namespace tallyx::functions
