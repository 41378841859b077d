// The GL category functions: totals and budgets of every account of a financial or reporting category
// (GLFin, GLRep, GLFinBudget, GLRepBudget, GLFinBudgetHist, GLRepBudgetHist) and the titles of categories
// and GAAP codes (CatTitle, GAAPTitle). Main accounts (those with sub-accounts) are left out of every total:
// their sub-accounts carry the figures.
#include <string>

#include "functions/frame.h"
#include "functions/function_registry.h"
#include "functions/gl_common.h"
#include "pastel/openers.h"
#include "platform/text.h"

namespace tallyx::functions {
namespace {

using pastel::Accmas;
using pastel::FileId;
using pastel::PastelFile;
using platform::Variant;

// Selects which category-number rule and which walk a CategoryArg uses.
enum class CategoryKind { kFinancial, kReporting };

// The category named by a function's category argument.
struct CategoryArg {
  CategoryKind kind;
  // Kept beside the number because CategoryTotal tests its first letter for a brought-forward
  // balance.
  std::string code;  // as text, upper-cased
  // The stored number the walks key on. For a financial code it comes from FinancialCategoryNumber
  // ("I3" gives 83); for a reporting code it is the text read as a whole number. It is 0 when the
  // code does not parse.
  int64_t number;
};

// Both rules run on the upper-cased text, so "i3" and "I3" name the same financial category.
CategoryArg ReadCategory(CategoryKind kind, const Variant& argument) {
  const std::string code = platform::UpperAscii(platform::AsText(argument));
  return {kind, code, kind == CategoryKind::kFinancial ? FinancialCategoryNumber(code) : ReportCategoryNumber(code)};
}

// Visits the posting accounts of the category: financial categories by their key from the first account of
// the category, reporting categories over the whole file.
void ForEachCategoryAccount(PastelFile* accmas, const CategoryArg& category, const pastel::RecordVisitor& visit) {
  // The filter sits in a wrapper so the walks need no knowledge of it: a main account's record is
  // reached but never passed on to `visit`.
  const pastel::RecordVisitor posting = [&](const PastelFile& f) {
    if (!Accmas(f).IsMainAccount()) visit(f);
  };
  if (category.kind == CategoryKind::kFinancial) {
    pastel::WalkFinancialCategory(accmas, category.number, posting);
  } else {
    pastel::WalkReportCategory(accmas, category.number, posting);
  }
}

// Shared by GLFin and GLRep; `financial` selects the category rule and the brought-forward test.
// YearNo 0 sums last year's periods from..to, and YearNo 1 sums this year's. Any other year visits
// the accounts but adds nothing, so the result stays the integer 0.
Variant CategoryTotal(pastel::Session& session, bool financial, Variant company, const Variant& category,
                      const Variant& from_period, const Variant& to_period, const Variant& year_no) {
  Variant result;
  if (!EnterCompany(session, company, result, DirectoryTest::kMessage)) return result;
  pastel::FileGuard files(session);
  // A company that was entered but whose master file will not open gives the integer 0, not a
  // message.
  if (!files.Open(FileId::kAccmas)) return kZero;
  const CategoryArg cat = ReadCategory(financial ? CategoryKind::kFinancial : CategoryKind::kReporting, category);
  const int from = platform::AsInteger(from_period);
  const int to = platform::AsInteger(to_period);
  const int year = platform::AsInteger(year_no);
  Total total;
  ForEachCategoryAccount(session.Loaded(FileId::kAccmas), cat, [&](const PastelFile& f) {
    const Accmas a(f);
    if (year == 0) {
      total.Add(SumPeriods(LastYearOf(a), from, to));
    } else if (year == 1) {
      // From period 0 asks for the balance: last year's total is brought forward for balance-sheet lines.
      const bool brought_forward = from == 0 && (financial ? cat.code.rfind('B', 0) == 0 : a.FinCategory() < 85);
      // For a financial category the test is the code's letter ("B7" yes, "I2" no). For a
      // reporting category it is each account's own financial category being below 85. Example:
      // from 0 to 3 on a balance-sheet line adds last year's periods 1..13 to this year's 0..3,
      // and SumPeriods drops period 0.
      const double carried = brought_forward ? SumPeriods(LastYearOf(a), 1, pastel::kPeriods) : 0;
      total.Add(carried + SumPeriods(ThisYearOf(a), from, to));
    }
  });
  // Returns the integer 0 when no posting account was visited; otherwise the double sum, even when
  // that sum is 0.
  return total.Result();
}

// Shared by GLFinBudget and GLRepBudget. Period and BudgetType are read once into a reading, then
// each posting account's this-, last- and next-year budgets are valued by that reading and added.
Variant CategoryBudget(pastel::Session& session, bool financial, Variant company, const Variant& category,
                       const Variant& period, const Variant& budget_type) {
  Variant result;
  if (!EnterCompany(session, company, result, DirectoryTest::kMessage)) return result;
  pastel::FileGuard files(session);
  if (!files.Open(FileId::kAccmas)) return kZero;
  const CategoryArg cat = ReadCategory(financial ? CategoryKind::kFinancial : CategoryKind::kReporting, category);
  const BudgetPeriod reading = ReadBudgetPeriod(platform::AsText(period), platform::AsText(budget_type));
  Total total;
  ForEachCategoryAccount(session.Loaded(FileId::kAccmas), cat,
                         [&](const PastelFile& f) { total.Add(BudgetValue(reading, BudgetsOf(Accmas(f)))); });
  return total.Result();
}

// Shared by the two history-budget functions. Both files must open, the history file first. A year
// outside 1..pastel::kHistoryYears gives the integer 0 before any account is read.
Variant CategoryHistoryBudget(pastel::Session& session, bool financial, Variant company, const Variant& category,
                              const Variant& period, const Variant& year) {
  Variant result;
  if (!EnterCompany(session, company, result, DirectoryTest::kMessage)) return result;
  pastel::FileGuard files(session);
  if (!files.Open(FileId::kAccmasb) || !files.Open(FileId::kAccmas)) return kZero;
  const CategoryArg cat = ReadCategory(financial ? CategoryKind::kFinancial : CategoryKind::kReporting, category);
  const int y = platform::AsInteger(year);
  if (!IsHistoryYear(y)) return kZero;
  PastelFile* accmasb = session.Loaded(FileId::kAccmasb);
  const HistoryBudgetPeriod reading = ReadHistoryBudgetPeriod(platform::AsText(period));
  Total total;
  ForEachCategoryAccount(session.Loaded(FileId::kAccmas), cat, [&](const PastelFile& f) {
    // An account without a history record adds nothing. When a record is found, it is the one
    // loaded in accmasb, which the next line reads.
    if (!pastel::FindAccountHistory(accmasb, Accmas(f).AccountCode())) return;
    total.Add(HistoryBudgetValue(reading, HistoryBudgetOf(pastel::Accmasb(*accmasb), y)));
  });
  return total.Result();
}

// GLFin and GLRep differ only in the `financial` flag they pass, and so do the two budget pairs
// and the two history-budget pairs below.
Variant GLFin(pastel::Session& session, Variant company, const Variant& fin_cat, const Variant& from_period,
              const Variant& to_period, const Variant& year_no) {
  return CategoryTotal(session, true, std::move(company), fin_cat, from_period, to_period, year_no);
}

Variant GLRep(pastel::Session& session, Variant company, const Variant& rep_cat, const Variant& from_period,
              const Variant& to_period, const Variant& year_no) {
  return CategoryTotal(session, false, std::move(company), rep_cat, from_period, to_period, year_no);
}

Variant GLFinBudget(pastel::Session& session, Variant company, const Variant& fin_cat, const Variant& period,
                    const Variant& budget_type) {
  return CategoryBudget(session, true, std::move(company), fin_cat, period, budget_type);
}

Variant GLRepBudget(pastel::Session& session, Variant company, const Variant& rep_cat, const Variant& period,
                    const Variant& budget_type) {
  return CategoryBudget(session, false, std::move(company), rep_cat, period, budget_type);
}

Variant GLFinBudgetHist(pastel::Session& session, Variant company, const Variant& fin_cat, const Variant& period,
                        const Variant& year) {
  return CategoryHistoryBudget(session, true, std::move(company), fin_cat, period, year);
}

Variant GLRepBudgetHist(pastel::Session& session, Variant company, const Variant& rep_cat, const Variant& period,
                        const Variant& year) {
  return CategoryHistoryBudget(session, false, std::move(company), rep_cat, period, year);
}

// CategoryType "F", in any case, reads the financial category file; anything else reads the
// reporting one.
Variant CatTitle(pastel::Session& session, Variant company_path, const Variant& category_code,
                 const Variant& category_type) {
  Variant result;
  // A blank path is answered before the company is entered, so the frame never sees it.
  if (platform::TrimBlanks(platform::AsText(company_path)).empty()) return Variant::Text(kNotAPastelDirectory);
  // The path is not stored in the session here, and the file is opened at the given path rather
  // than through the session's company.
  if (!EnterCompany(session, company_path, result, DirectoryTest::kMessage, /*store_path=*/false)) return result;
  const bool financial = platform::UpperAscii(platform::AsText(category_type)) == "F";
  const FileId id = financial ? FileId::kAccfcat : FileId::kAccrcat;
  pastel::FileGuard files(session);
  if (!files.OpenAt(id, company_path.text())) {
    // The open status the session kept is put into the message.
    return Variant::Text("Error opening required table - Error No (" + std::to_string(session.last_open_status) + ")");
  }
  const std::string code = platform::UpperAscii(platform::AsText(category_code));
  int64_t number = 0;
  if (financial) {
    // Any first letter but "I" keeps the number as written: "B5" and "X5" both name category 5.
    number = FinancialCategoryNumber(code.empty() || code[0] == 'I' ? code : "B" + code.substr(1));
  } else {
    number = ReportCategoryNumber(code);
  }
  PastelFile* file = session.Loaded(id);
  // A non-zero find status means no record; the description read below belongs to the found
  // record.
  if (pastel::FindCategory(file, number) != 0) return Variant::Text("Category does not exist");
  return Variant::Text(pastel::Category(*file).Description());
}

Variant GAAPTitle(pastel::Session& session, Variant company, const Variant& gaap) {
  Variant result;
  if (!EnterCompany(session, company, result, DirectoryTest::kMessage)) return result;
  // Versions up to 4 answer with this text without opening any file.
  if (session.version <= 4) return Variant::Text("GAAP codes introduced late in version 2007");
  pastel::FileGuard files(session);
  if (!files.Open(FileId::kAccgaap)) return Variant::Text("Failed to Open GAAP Table");
  // The title is looked up by the GAAP argument as text, not upper-cased.
  return Variant::Text(pastel::GaapTitle(session.Loaded(FileId::kAccgaap), platform::AsText(gaap)));
}

}  // namespace

// Registers each function of this file under its worksheet name.
void RegisterGlCategoryFunctions(FunctionRegistry& registry) {
  registry.Add<&CatTitle>("CatTitle");
  registry.Add<&GLFin>("GLFin");
  registry.Add<&GLRep>("GLRep");
  registry.Add<&GLFinBudget>("GLFinBudget");
  registry.Add<&GLRepBudget>("GLRepBudget");
  registry.Add<&GLFinBudgetHist>("GLFinBudgetHist");
  registry.Add<&GLRepBudgetHist>("GLRepBudgetHist");
  registry.Add<&GAAPTitle>("GAAPTitle");
}

}  // namespace tallyx::functions
