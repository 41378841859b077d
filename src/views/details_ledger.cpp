// The account details pages of the general ledger: categories, GL accounts, the company and currencies.
#include <algorithm>

#include "formula/account_list.h"
#include "pastel/currencies.h"
#include "pastel/customers.h"
#include "pastel/gl.h"
#include "pastel/gl_parameters.h"
#include "pastel/openers.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "views/details_parts.h"
#include "views/details_view.h"

namespace tallyx::views {

using dialogs::GridCell;
using pastel::FileId;
using pastel::PastelFile;

void DetailsView::FillCategory(const std::string& entry) {
  const bool financial = platform::UpperAscii(Trimmed(inputs_.Qualifier)) == "F";
  DetailSection head;
  head.items.push_back(Text("Category Type: ", financial ? "Financial Category" : "Report Category"));
  head.items.push_back(Text("Actual Code: ", platform::UpperAscii(Trimmed(inputs_.Qualifier))));
  // The empty check keeps substr(1) from throwing std::out_of_range on an empty entry.
  int number = platform::ParseWholeNumber(financial ? (entry.empty() ? "" : entry.substr(1)) : entry).value_or(0);
  if (!entry.empty() && (entry[0] == 'I' || entry[0] == 'i')) number += 80;
  pastel::FileGuard files(session_);
  const FileId id = financial ? FileId::kAccfcat : FileId::kAccrcat;
  // FindCategory returns 0 when it finds the record; otherwise the section keeps only the type and
  // code lines.
  if (files.Open(id) && pastel::FindCategory(session_.Loaded(id), number) == 0) {
    const pastel::Category c(*session_.Loaded(id));
    head.items.push_back(Text("Internal ID: ", std::to_string(c.Number())));
    head.items.push_back(Text("Description:", Trimmed(c.Description())));
  }
  page_.sections.push_back(std::move(head));
}

// Without the GL master file the page gets nothing. The category files are opened only for the
// descriptions below, and the history grids are added only when the history file opens and is
// loaded.
void DetailsView::FillGL(const std::string& raw) {
  pastel::FileGuard files(session_);
  if (!files.Open(FileId::kAccmas)) return;
  files.Open(FileId::kAccfcat);
  files.Open(FileId::kAccrcat);
  const bool history = files.Open(FileId::kAccmasb) && session_.Loaded(FileId::kAccmasb) != nullptr;
  const std::string entry = formula::GLLookupCode(raw, code_width_);
  // With a code width of 6 the main account is the first 3 characters, otherwise the first 4, and
  // the sub account is up to 3 characters after it: 100010 at width 6 splits into 100 and 010. The
  // min and size checks keep short codes from throwing.
  const size_t main = code_width_ == 6 ? 3 : 4;
  DetailSection head;
  head.items.push_back(Text("Main Account:", entry.substr(0, std::min(main, entry.size()))));
  head.items.push_back(Text("Sub Account:", entry.size() > main ? entry.substr(main, 3) : ""));
  PastelFile* accmas = session_.Loaded(FileId::kAccmas);
  // An unknown account gets only the main, sub and not-found lines, and no grids.
  if (pastel::FindAccount(accmas, entry) != 0) {
    head.items.push_back(Text("Description:", kNotFound));
    page_.sections.push_back(std::move(head));
    return;
  }
  const pastel::Accmas a(*accmas);
  head.items.push_back(Text("Description:", Trimmed(a.Description())));
  head.items.push_back(Check("Blocked", a.Blocked()));
  head.items.push_back(Choice("Type", {"Balance Sheet", "Income Statement"}, a.FinCategory() > 80 ? 1 : 0));
  head.items.push_back(
      Text("Financial Category:", CategoryDescription(session_.Loaded(FileId::kAccfcat), a.FinCategory())));
  head.items.push_back(
      Text("Report Writer Category:", CategoryDescription(session_.Loaded(FileId::kAccrcat), a.RepCategory())));
  head.items.push_back(Text("External Code:", Trimmed(a.ExternalCode())));
  page_.sections.push_back(std::move(head));

  dialogs::GridModel balance =
      MakeGrid({"Per", "This Year Movement", "This Year Balance", "Last Year Movement", "Last Year Balance"});
  double opening = 0;
  // Only categories up to 84 carry last year's 13 movements forward as the opening balance; above
  // that this year starts from 0. Example: last year movements summing to 500 make period 1's
  // balance 500 plus its own movement.
  if (a.FinCategory() <= 84) {
    for (int r = 1; r <= 13; ++r) opening += a.LastYear(r);
  }
  // This year's balances run from the opening, last year's from 0; the totals sum movements only.
  double this_balance = opening, last_balance = 0, this_total = 0, last_total = 0;
  for (int r = 1; r <= 13; ++r) {
    this_balance += a.ThisYear(r);
    last_balance += a.LastYear(r);
    this_total += a.ThisYear(r);
    last_total += a.LastYear(r);
    balance.AddRow(
        {Label(std::to_string(r)), Num(a.ThisYear(r)), Num(this_balance), Num(a.LastYear(r)), Num(last_balance)});
  }
  // The total row leaves the balance column empty and has no cell for last year's balance.
  balance.AddRow({Label("Tot"), Num(this_total), GridCell(), Num(last_total)});
  page_.grids.push_back({"GridBalance", "Balances", std::move(balance)});

  dialogs::GridModel budget = MakeGrid({"Per", "This Year", "Last Year", "Future Budget"});
  double bt = 0, bl = 0, bn = 0;
  for (int r = 1; r <= 13; ++r) {
    bt += a.BudgetThisYear(r);
    bl += a.BudgetLastYear(r);
    bn += a.BudgetNextYear(r);
    budget.AddRow(
        {Label(std::to_string(r)), Num(a.BudgetThisYear(r)), Num(a.BudgetLastYear(r)), Num(a.BudgetNextYear(r))});
  }
  budget.AddRow({Label("Tot"), Num(bt), Num(bl), Num(bn)});
  page_.grids.push_back({"GridBudget", "Budgets", std::move(budget)});

  if (!history) return;
  dialogs::GridModel hist_balance = MakeGrid({"Per", "Year 1", "Year 2", "Year 3", "Year 4", "Year 5"});
  dialogs::GridModel hist_budget = MakeGrid({"Per", "Year 1", "Year 2", "Year 3", "Year 4", "Year 5"});
  PastelFile* accmasb = session_.Loaded(FileId::kAccmasb);
  // When the account has no history record both grids are still added, with headers and no rows.
  if (pastel::FindAccountHistory(accmasb, entry)) {
    const pastel::Accmasb h(*accmasb);
    std::vector<GridCell> first{Label("O/Bal")};
    for (int k = 1; k <= 5; ++k) first.push_back(Num(h.HistOpening(k)));
    hist_balance.AddRow(std::move(first));
    // The empty row keeps the budget grid's period rows level with the balance grid, whose first
    // row is the O/Bal row.
    hist_budget.AddRow({});
    for (int r = 1; r <= 13; ++r) {
      std::vector<GridCell> bal{Label(std::to_string(r))}, bud{Label(std::to_string(r))};
      for (int k = 1; k <= 5; ++k) {
        bal.push_back(Num(h.HistBalance(k, r)));
        bud.push_back(Num(h.HistBudget(k, r)));
      }
      hist_balance.AddRow(std::move(bal));
      hist_budget.AddRow(std::move(bud));
    }
  }
  page_.grids.push_back({"advHistBal", "Historical Balance", std::move(hist_balance)});
  page_.grids.push_back({"advHistBud", "Historical Budget", std::move(hist_budget)});
}

// The page stays empty when the parameter file does not open or its record cannot be read.
// Otherwise it holds the company name, five address and five info lines, and the start and end
// dates of 13 periods for this and last year.
void DetailsView::FillCompany() {
  pastel::FileGuard files(session_);
  if (!files.Open(FileId::kAccprmgl)) return;
  PastelFile* accprmgl = session_.Loaded(FileId::kAccprmgl);
  if (pastel::ReadParameterRecord(accprmgl) != 0) return;
  const pastel::Accprmgl p(*accprmgl);
  DetailSection head;
  head.items.push_back(Text("Company Name:", p.CompanyName()));
  for (int n = 1; n <= 5; ++n) head.items.push_back(Text("Address " + std::to_string(n), Trimmed(p.Address(n))));
  for (int n = 1; n <= 5; ++n) head.items.push_back(Text("Info " + std::to_string(n), Trimmed(p.Info(n))));
  page_.sections.push_back(std::move(head));
  dialogs::GridModel periods =
      MakeGrid({"Per", "This Year Start", "This Year End", "Last Year Start", "Last Year End"});
  for (int r = 1; r <= 13; ++r) {
    periods.AddRow({Label(std::to_string(r)), GridCell::Date(p.ThisYearStart(r)), GridCell::Date(p.ThisYearEnd(r)),
                    GridCell::Date(p.LastYearStart(r)), GridCell::Date(p.LastYearEnd(r))});
  }
  page_.grids.push_back({"PeriodGrid", "Periods", std::move(periods)});
}

// A number that fails to parse counts as 0. If the currency file does not open or holds no such
// number, the page shows the entry as typed with the not-found text.
void DetailsView::FillCurrency(const std::string& entry) {
  pastel::FileGuard files(session_);
  DetailSection head;
  const int number = platform::ParseWholeNumber(Trimmed(entry)).value_or(0);
  if (!files.Open(FileId::kAccfcurr) || pastel::FindCurrency(session_.Loaded(FileId::kAccfcurr), number) != 0) {
    head.items.push_back(Text("Number:", Trimmed(entry)));
    head.items.push_back(Text("Description:", kNotFound));
    page_.sections.push_back(std::move(head));
    return;
  }
  const pastel::Accfcurr c(*session_.Loaded(FileId::kAccfcurr));
  head.items.push_back(Text("Number:", std::to_string(c.CurrencyNo())));
  head.items.push_back(Text("Description:", Trimmed(c.Description())));
  head.items.push_back(Text("Variance A/c", Trimmed(c.VarianceAccount())));
  head.items.push_back(Text("Var. %", Fixed(c.VariancePct(), 2)));
  // A separator stored as character 0 shows as an empty text instead of a one-character string
  // holding the zero byte; the decimal separator below works the same way.
  head.items.push_back(Text("Thousand Sep.", std::string(c.ThousandSeparator() ? 1 : 0, c.ThousandSeparator())));
  head.items.push_back(Text("Decimal", std::string(c.DecimalSeparator() ? 1 : 0, c.DecimalSeparator())));
  head.items.push_back(Text("Symbol", Trimmed(c.Symbol())));
  head.items.push_back(Text("EU Code", Trimmed(c.EuCode())));
  // A rate method outside 0 and 1 selects no option.
  head.items.push_back(
      Choice("Rate", {"Currency = 1 in home currency", "Home = 1 in foreign currency"}, c.RateMethod()));
  page_.sections.push_back(std::move(head));
  // Rates get 5 decimals instead of the grid default of 2.
  dialogs::GridModel rates = MakeGrid({"Per", "Rate This Year", "Rate Last Year"}, 5);
  for (int r = 1; r <= 13; ++r)
    rates.AddRow({Label(std::to_string(r)), Num(c.RateThisYear(r)), Num(c.RateLastYear(r))});
  page_.grids.push_back({"CurrencyGrid", "Rates", std::move(rates)});
}

}  // namespace tallyx::views
