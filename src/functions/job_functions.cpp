// The sales-code functions (SADetail, SABalance, SAGPBalance, SATarget, SATargetPct) and the job-cost
// functions (JCDetail, GLJobCost, GLJCDC, GLJCDef, CCTrans). The job-cost sums walk a job's transactions once
// and test each account against the account list (AccountTest), so a wide range costs no more than a short
// one.
#include <exception>
#include <functional>
#include <string>

#include "formula/account_list.h"
#include "functions/frame.h"
#include "functions/function_registry.h"
#include "functions/gl_common.h"
#include "functions/job_costs.h"
#include "functions/ledger_common.h"
#include "pastel/calendar.h"
#include "pastel/customers.h"
#include "pastel/documents.h"
#include "pastel/gl.h"
#include "pastel/inventory.h"
#include "pastel/job_documents.h"
#include "pastel/openers.h"
#include "pastel/sales_codes.h"
#include "platform/text.h"

namespace tallyx::functions {
namespace {

using pastel::FileId;
using pastel::PastelFile;
using platform::Variant;

// Keywords and codes are compared upper-cased, after the variant is converted to text.
std::string Upper(const Variant& v) { return platform::UpperAscii(platform::AsText(v)); }

// Frame and the sales code for the sales-code functions: the loaded record, or nullptr with `early` set to
// the answer (the not-a-data-set text, or the texts for a missing file or code).
PastelFile* EnterSalesCode(pastel::Session& session, Variant& company, const Variant& code, pastel::FileGuard& files,
                           Variant& early) {
  // When EnterCompany refuses the company, it fills `early` with the answer itself.
  if (!EnterCompany(session, company, early, DirectoryTest::kMessage)) return nullptr;
  if (!files.Open(FileId::kAccsale)) {
    early = Variant::Text(kNotAPastelDirectory);
    return nullptr;
  }
  PastelFile* accsale = session.Loaded(FileId::kAccsale);
  // A nonzero status means the code was not found. On success the record stays loaded in accsale,
  // where the caller's Accsale reads it.
  if (pastel::FindSalesCode(accsale, Upper(code)) != 0) {
    early = Variant::Text("Sales code does not exist");
    return nullptr;
  }
  return accsale;
}

Variant SADetail(pastel::Session& session, Variant company, const Variant& code, const Variant& field) {
  pastel::FileGuard files(session);
  Variant early;
  PastelFile* accsale = EnterSalesCode(session, company, code, files, early);
  if (accsale == nullptr) return early;
  const pastel::Accsale s(*accsale);
  const std::string keyword = Upper(field);
  if (keyword == "DESCRIPTION") return Variant::Text(platform::TrimBlanks(s.Name()));
  if (keyword == "COMMETHOD") return Variant::Text(s.CommissionOnProfit() ? "Gross Profit" : "Sales");
  if (keyword == "BLOCKED") return Variant::Text(YesNo(s.Blocked()));
  // An unknown keyword is answered with a text rather than an error.
  return Variant::Text("Keyword not recognised");
}

Variant SalesCodeSum(pastel::Session& session, Variant& company, const Variant& code, const Variant& period,
                     bool profit) {
  pastel::FileGuard files(session);
  Variant early;
  PastelFile* accsale = EnterSalesCode(session, company, code, files, early);
  if (accsale == nullptr) return early;
  // A text with no recognised keyword gives the default range, period 1 alone, of this year.
  const SalesAnalysisPeriod p = ReadSalesAnalysisPeriod(platform::AsText(period));
  const pastel::Accsale s(*accsale);
  double sum = 0;
  // One pass over first..last reads this year's or last year's figure for each period. For
  // example, "LAST YEAR TO DATE 3" adds last year's periods 1, 2 and 3.
  for (int r = p.first; r <= p.last; ++r) {
    if (profit) {
      sum += p.last_year ? s.ProfitLastYear(r) : s.ProfitThisYear(r);
    } else {
      sum += p.last_year ? s.SalesLastYear(r) : s.SalesThisYear(r);
    }
  }
  return Variant::Double(sum);
}

Variant SABalance(pastel::Session& session, Variant company, const Variant& code, const Variant& period) {
  // Sums the sales figures.
  return SalesCodeSum(session, company, code, period, false);
}

Variant SAGPBalance(pastel::Session& session, Variant company, const Variant& code, const Variant& period) {
  // Sums the profit figures over the same range.
  return SalesCodeSum(session, company, code, period, true);
}

// One of the five commission ranges; a number outside 1..5 gives 0 rather than read past the five.
Variant Commission(pastel::Session& session, Variant& company, const Variant& code, const Variant& number,
                   bool percentage) {
  pastel::FileGuard files(session);
  Variant early;
  PastelFile* accsale = EnterSalesCode(session, company, code, files, early);
  if (accsale == nullptr) return early;
  const int32_t n = platform::AsInteger(number);  // a failed conversion fails the call
  // The range check comes before any read, so only numbers 1..kCommissionRanges reach the
  // accessors.
  if (n < 1 || n > pastel::kCommissionRanges) return kZero;
  // An exception thrown while reading the record also answers 0.
  try {
    const pastel::Accsale s(*accsale);
    return Variant::Double(percentage ? s.CommissionPct(n) : s.TargetAmount(n));
  } catch (const std::exception&) {
    return kZero;
  }
}

Variant SATarget(pastel::Session& session, Variant company, const Variant& code, const Variant& number) {
  return Commission(session, company, code, number, false);
}

Variant SATargetPct(pastel::Session& session, Variant company, const Variant& code, const Variant& target) {
  return Commission(session, company, code, target, true);
}

Variant JCDetail(pastel::Session& session, Variant company, const Variant& account, const Variant& field) {
  Variant result;
  if (!EnterCompany(session, company, result, DirectoryTest::kMessage)) return result;
  pastel::FileGuard files(session);
  if (!files.Open(FileId::kAccjcode)) return Variant::Text(kNotAPastelDirectory);
  PastelFile* jobs = session.Loaded(FileId::kAccjcode);
  // A nonzero status means there is no such job. Otherwise the record stays loaded in jobs, where
  // JobCode reads it.
  if (pastel::FindJobCode(jobs, Upper(account)) != 0) return Variant::Text("Project/Job code does not exist");
  const pastel::JobCode job(*jobs);
  const std::string keyword = Upper(field);
  if (keyword == "DESCRIPTION") return Variant::Text(platform::TrimBlanks(job.Description()));
  if (keyword == "BLOCKED") return Variant::Text(YesNo(job.Blocked()));
  return Variant::Text("Keyword not recognised");
}

Variant JobCost(pastel::Session& session, Variant& company, const Variant& account, const Variant& cost_code,
                const Variant& period, Carry carry) {
  Variant early;
  if (!EnterCompany(session, company, early, DirectoryTest::kMessage)) return early;
  // A current period of -1 answers 0 before any file is opened.
  if (pastel::GetCurrentPeriod(session) == -1) return kZero;
  const std::string job = Upper(cost_code);
  pastel::FileGuard files(session);
  if (!files.Open(FileId::kAcctrn)) return kZero;
  CarriedAccounts carried;
  PastelFile* accmasc = nullptr;
  // Carrying needs the group file for the carried accounts, and kSupplierContra also needs the
  // supplier master. Failing to open either answers 0.
  if (carry != Carry::kNone) {
    if (!files.Open(FileId::kAccgrp)) return kZero;
    carried = FirstGroupAccounts(session.Loaded(FileId::kAccgrp));
    if (carry == Carry::kSupplierContra) {
      if (!files.Open(FileId::kAccmasc)) return kZero;
      accmasc = session.Loaded(FileId::kAccmasc);
    }
  }
  // The width depends on the data version. The same width builds the list and pads and range-tests
  // each transaction's account.
  const int width = pastel::AccountCodeLength(session.version);
  const AccountTest test(formula::GLAccountList(platform::AsText(account), width), width);
  const JobPeriods periods = ReadJobPeriods(platform::AsText(period));
  // An unrecognised period text sums nothing, so the transactions are not walked at all.
  if (periods.Empty()) return kZero;
  // With version 1 data the supplier master is dropped, so supplier entries fall back to the
  // group's cost-of-sales account.
  if (session.version == 1) accmasc = nullptr;
  Total total;
  pastel::WalkJobTransactions(session.Loaded(FileId::kAcctrn), job, [&](const PastelFile& f) {
    const pastel::Acctrn t(f);
    const int p = t.Period();
    // Period 0 never counts. Any other period must lie in the job range; "MONTH 4" admits only
    // 104.
    if (p == 0 || !periods.Contains(p)) return;
    const std::string type = t.LedgerType();
    const std::string code = JobTransactionAccount(f, carry, carried, accmasc);
    if (!test.Matches(code)) return;
    // General ledger entries add their full amount and all others add it net of tax: an amount of
    // 115 with tax of 15 adds 100.
    total.Add(type == "G" ? t.Amount() : t.Amount() - t.Tax());
  });
  return total.Result();
}

Variant GLJobCost(pastel::Session& session, Variant company, const Variant& account, const Variant& cost_code,
                  const Variant& period) {
  return JobCost(session, company, account, cost_code, period, Carry::kNone);
}

Variant GLJCDC(pastel::Session& session, Variant company, const Variant& account, const Variant& cost_code,
               const Variant& period) {
  return JobCost(session, company, account, cost_code, period, Carry::kGroup);
}

Variant GLJCDef(pastel::Session& session, Variant company, const Variant& account, const Variant& cost_code,
                const Variant& period) {
  return JobCost(session, company, account, cost_code, period, Carry::kSupplierContra);
}

Variant CCTrans(pastel::Session& session, Variant company, const Variant& cost_code, const Variant& gl_code,
                const Variant& period) {
  Variant early;
  if (!EnterCompany(session, company, early, DirectoryTest::kMessage)) return early;
  if (pastel::GetCurrentPeriod(session) == -1) return kZero;
  // Here the period text is trimmed before it is read. An unrecognised text gives an empty range
  // with prior_year false, which admits no transaction.
  const JobPeriods periods = ReadJobPeriods(platform::TrimBlanks(platform::AsText(period)));
  if (session.version < 8) return kZero;  // no cost-code transaction file before version 8
  pastel::FileGuard files(session);
  if (!files.Open(FileId::kAcccctrn)) return kZero;
  const int width = pastel::AccountCodeLength(session.version);
  const AccountTest test(formula::GLAccountList(platform::AsText(gl_code), width), width);
  Total total;
  try {
    // The cost code is upper-cased for the walk. With "MONTH 4" (104..104), a cost transaction in
    // period 4 counts as 104 and is admitted; one in period 5 is not.
    pastel::WalkCostTransactions(session.Loaded(FileId::kAcccctrn), Upper(cost_code), [&](const PastelFile& f) {
      const pastel::CostTransaction t(f);
      if (periods.ContainsCostPeriod(t.Period()) && test.Matches(t.AccountCode())) total.Add(t.Amount());
    });
  } catch (const std::exception&) {
    return kZero;
  }
  return total.Result();
}

}  // namespace

// Registers all ten functions with the registry, each under its own name.
void RegisterJobFunctions(FunctionRegistry& registry) {
  registry.Add<&SADetail>("SADetail");
  registry.Add<&SABalance>("SABalance");
  registry.Add<&SAGPBalance>("SAGPBalance");
  registry.Add<&SATarget>("SATarget");
  registry.Add<&SATargetPct>("SATargetPct");
  registry.Add<&JCDetail>("JCDetail");
  registry.Add<&GLJobCost>("GLJobCost");
  registry.Add<&GLJCDC>("GLJCDC");
  registry.Add<&GLJCDef>("GLJCDef");
  registry.Add<&CCTrans>("CCTrans");
}

}  // namespace tallyx::functions
