// The GL balance and budget functions: GLBalance, CBBalance, GLBudget, GLDetails, GLHistBal, GLHistBud.
// Each runs in the frame, takes a GL account list (GLDetails: one account) and adds the value of every
// account of the list that exists.
#include <string>

#include "functions/frame.h"
#include "functions/function_registry.h"
#include "functions/gl_common.h"
#include "pastel/calendar.h"
#include "pastel/openers.h"
#include "platform/text.h"

namespace tallyx::functions {
namespace {

using pastel::Accmas;
using pastel::FileId;
using pastel::PastelFile;
using platform::Variant;

// An account of class 'I' is valued as an income-statement line, and any other class as a
// balance-sheet line, in GLPeriodValue and HistoryPeriodValue.
bool IsIncome(const Accmas& a) { return a.AccountClass() == 'I'; }

// The GAAP title of an account's code for GLDetails; nothing when the GAAP file cannot be opened.
std::optional<std::string> GaapTitleOf(pastel::Session& s, const std::string& gaap_code) {
  // Uses a guard of its own around the GAAP file, separate from the guard GLDetails holds for the
  // master file.
  pastel::FileGuard files(s);
  if (!files.Open(FileId::kAccgaap)) return std::nullopt;
  return pastel::GaapTitle(s.Loaded(FileId::kAccgaap), gaap_code);
}

// Reads the current period first. A value of -1 gives the integer 0; any other value is what THIS
// MONTH and the other forms without a number use.
Variant GLBalance(pastel::Session& session, Variant company, const Variant& account, const Variant& period) {
  Variant result;
  if (!EnterCompany(session, company, result, DirectoryTest::kMessage)) return result;
  const int cur = pastel::GetCurrentPeriod(session);
  if (cur == -1) return kZero;
  pastel::FileGuard files(session);
  if (!files.Open(FileId::kAccmas)) return kZero;
  // The account list is parsed at the code length of the company's version.
  const auto list = formula::GLAccountList(platform::AsText(account), pastel::AccountCodeLength(session.version));
  const GLPeriod reading = ReadGLPeriod(platform::AsText(period), cur);
  Total total;
  ForEachListedAccount(session.Loaded(FileId::kAccmas), list, [&](const PastelFile& f) {
    const Accmas a(f);
    // Each account is valued with its own statement type, so a list mixing income and
    // balance-sheet accounts adds movements for some and balances for others.
    total.Add(GLPeriodValue(reading, IsIncome(a), ThisYearOf(a), LastYearOf(a)));
  });
  return total.Result();
}

Variant CBBalance(pastel::Session& session, Variant company, const Variant& account, const Variant& period,
                  const Variant& value_type) {
  // Only an exact upper-case "H" hands over to GLBalance, and it does so before the company is
  // entered here.
  if (platform::AsText(value_type) == "H") return GLBalance(session, std::move(company), account, period);
  Variant result;
  if (!EnterCompany(session, company, result, DirectoryTest::kMessage)) return result;
  const int cur = pastel::GetCurrentPeriod(session);
  if (cur == -1) return kZero;
  pastel::FileGuard files(session);
  // Both the master file and the cashbook currency file must open.
  if (!files.Open(FileId::kAccmas) || !files.Open(FileId::kAcccbcur)) return kZero;
  PastelFile* cbcur = session.Loaded(FileId::kAcccbcur);
  const auto list = formula::GLAccountList(platform::AsText(account), pastel::AccountCodeLength(session.version));
  const GLPeriod reading = ReadGLPeriod(platform::AsText(period), cur);
  Total total;
  ForEachListedAccount(session.Loaded(FileId::kAccmas), list, [&](const PastelFile& f) {
    const Accmas a(f);
    // Accounts with no cashbook currency record add nothing. The figures come from the currency
    // record, and the statement type comes from the master record.
    if (pastel::FindCashbookCurrency(cbcur, a.AccountCode()) != 0) return;
    const pastel::Acccbcur c(*cbcur);
    total.Add(GLPeriodValue(reading, IsIncome(a), ThisYearOf(c), LastYearOf(c)));
  });
  return total.Result();
}

Variant GLBudget(pastel::Session& session, Variant company, const Variant& account, const Variant& period,
                 const Variant& budget_type) {
  Variant result;
  if (!EnterCompany(session, company, result, DirectoryTest::kMessage)) return result;
  pastel::FileGuard files(session);
  if (!files.Open(FileId::kAccmas)) return kZero;
  const auto list = formula::GLAccountList(platform::AsText(account), pastel::AccountCodeLength(session.version));
  // No current period is needed here, because the budget keywords name their own periods.
  const BudgetPeriod reading = ReadBudgetPeriod(platform::AsText(period), platform::AsText(budget_type));
  Total total;
  ForEachListedAccount(session.Loaded(FileId::kAccmas), list,
                       [&](const PastelFile& f) { total.Add(BudgetValue(reading, BudgetsOf(Accmas(f)))); });
  return total.Result();
}

Variant GLDetails(pastel::Session& session, Variant company, const Variant& account, const Variant& field) {
  Variant result;
  if (!EnterCompany(session, company, result, DirectoryTest::kMessage)) return result;
  // Preset so that an unknown keyword, and GAAPTITLE when the GAAP file does not open, return this
  // text.
  result = Variant::Text("Keyword not recognised");
  pastel::FileGuard files(session);
  if (!files.Open(FileId::kAccmas)) return Variant::Text(kNotAPastelDirectory);
  PastelFile* accmas = session.Loaded(FileId::kAccmas);
  const std::string code = platform::AsText(account);
  // The code is looked up as given, not upper-cased.
  if (pastel::FindAccount(accmas, code) != 0) return Variant::Text("Account does not exist " + code);
  const Accmas a(*accmas);
  const std::string keyword = platform::UpperAscii(platform::AsText(field));
  const bool has_gaap = session.version >= 5;
  if (keyword == "FINCAT") {
    const int c = a.FinCategory();
    // Numbers above 80 are income categories: 83 gives "I3", and 80 gives "B80".
    result = Variant::Text(c <= 80 ? "B" + std::to_string(c) : "I" + std::to_string(c - 80));
  } else if (keyword == "DESCR") {
    result = Variant::Text(a.Description());
  } else if (keyword == "REPCAT") {
    result = Variant::Text(std::to_string(a.RepCategory()));
  } else if (keyword == "EXTERNAL") {
    result = Variant::Text(a.ExternalCode());
  } else if (keyword == "GAAP") {
    // GAAP codes exist from version 5. Older versions answer "n/a" here and "na" for GAAPTITLE.
    result = Variant::Text(has_gaap ? a.GaapCode() : "n/a");
  } else if (keyword == "GAAPTITLE") {
    if (!has_gaap) {
      result = Variant::Text("na");
    } else if (auto title = GaapTitleOf(session, a.GaapCode())) {
      result = Variant::Text(*title);
    }
  }
  return result;
}

Variant GLHistBal(pastel::Session& session, Variant company, const Variant& account, const Variant& period,
                  const Variant& year) {
  Variant result;
  if (!EnterCompany(session, company, result, DirectoryTest::kMessage)) return result;
  // Version 0 and versions above 5 go on.
  if (session.version >= 1 && session.version <= 5) return kZero;  // no GL history before version 6
  const int cur = pastel::GetCurrentPeriod(session);
  if (cur == -1) return kZero;
  pastel::FileGuard files(session);
  if (!files.Open(FileId::kAccmasb) || !files.Open(FileId::kAccmas)) return kZero;
  const int y = platform::AsInteger(year);
  if (!IsHistoryYear(y)) return kZero;
  PastelFile* accmasb = session.Loaded(FileId::kAccmasb);
  // This list is parsed at width 7, whatever the version.
  const auto list = formula::GLAccountList(platform::AsText(account), 7);
  const GLPeriod reading = ReadGLPeriod(platform::AsText(period), cur);
  Total total;
  ForEachListedAccount(session.Loaded(FileId::kAccmas), list, [&](const PastelFile& f) {
    const Accmas a(f);
    // An account without a history record adds nothing.
    if (!pastel::FindAccountHistory(accmasb, a.AccountCode())) return;
    const pastel::Accmasb h(*accmasb);
    // The year's opening balance feeds both the OPENING BALANCE reading and the balance-sheet
    // carry.
    total.Add(HistoryPeriodValue(reading, IsIncome(a), HistoryBalanceOf(h, y), h.HistOpening(y)));
  });
  return total.Result();
}

Variant GLHistBud(pastel::Session& session, Variant company, const Variant& account, const Variant& period,
                  const Variant& year) {
  Variant result;
  if (!EnterCompany(session, company, result, DirectoryTest::kMessage)) return result;
  // Unlike GLHistBal, this function has no version test and no current-period test.
  pastel::FileGuard files(session);
  if (!files.Open(FileId::kAccmasb) || !files.Open(FileId::kAccmas)) return kZero;
  const int y = platform::AsInteger(year);
  if (!IsHistoryYear(y)) return kZero;
  PastelFile* accmasb = session.Loaded(FileId::kAccmasb);
  const auto list = formula::GLAccountList(platform::AsText(account), pastel::AccountCodeLength(session.version));
  const HistoryBudgetPeriod reading = ReadHistoryBudgetPeriod(platform::AsText(period));
  Total total;
  ForEachListedAccount(session.Loaded(FileId::kAccmas), list, [&](const PastelFile& f) {
    if (!pastel::FindAccountHistory(accmasb, Accmas(f).AccountCode())) return;
    total.Add(HistoryBudgetValue(reading, HistoryBudgetOf(pastel::Accmasb(*accmasb), y)));
  });
  return total.Result();
}

}  // namespace

// Registers each function of this file under its worksheet name.
void RegisterGlFunctions(FunctionRegistry& registry) {
  registry.Add<&GLBalance>("GLBalance");
  registry.Add<&CBBalance>("CBBalance");
  registry.Add<&GLBudget>("GLBudget");
  registry.Add<&GLDetails>("GLDetails");
  registry.Add<&GLHistBal>("GLHistBal");
  registry.Add<&GLHistBud>("GLHistBud");
}

}  // namespace tallyx::functions
