#include "views/details_view.h"

#include <cstdio>
#include <exception>
#include <utility>

#include "formula/account_list.h"
#include "formula/function_codes.h"
#include "functions/frame.h"
#include "functions/gl_common.h"
#include "functions/ledger_common.h"
#include "pastel/calendar.h"
#include "pastel/currencies.h"
#include "pastel/customers.h"
#include "pastel/gl.h"
#include "pastel/gl_parameters.h"
#include "pastel/inventory.h"
#include "pastel/lookup.h"
#include "pastel/openers.h"
#include "pastel/price_lists.h"
#include "pastel/sales_codes.h"
#include "platform/number_format.h"
#include "platform/short_date.h"
#include "platform/text.h"
#include "views/transactions_view.h"

namespace tallyx::views {
namespace {

using dialogs::GridCell;
using pastel::FileId;
using pastel::PastelFile;
using platform::TrimBlanks;

constexpr const char* kNotFound = "** Not Found **";

bool In(int code, int low, int high) { return code >= low && code <= high; }
bool OneOf(int code, std::initializer_list<int> codes) {
  for (int c : codes) {
    if (c == code) return true;
  }
  return false;
}

DetailItem Text(std::string label, std::string value) {
  return {std::move(label), std::move(value), ItemKind::kText, false, {}};
}
DetailItem Check(std::string label, bool checked) { return {std::move(label), "", ItemKind::kCheck, checked, {}}; }
// A choice among `options`; a stored value outside them selects nothing.
DetailItem Choice(std::string label, std::vector<std::string> options, int selected) {
  DetailItem item{std::move(label), "", ItemKind::kChoice, false, std::move(options)};
  if (selected >= 0 && static_cast<size_t>(selected) < item.options.size()) item.value = item.options[selected];
  return item;
}

std::string Fixed(double value, int decimals) { return platform::FixedNumberText(value, decimals); }

// Stored decimal counts outside 0..15 count as 2.
int Decimals(int stored) { return stored >= 0 && stored <= 15 ? stored : 2; }

// A grid of the pages: a "Per" (or details) column of texts and number columns with thousands separators.
dialogs::GridModel MakeGrid(std::initializer_list<const char*> captions, int decimals = 2) {
  dialogs::GridModel grid;
  bool first = true;
  for (const char* caption : captions) {
    dialogs::GridColumn column;
    column.name = caption;
    column.caption = caption;
    if (!first) {
      column.align = dialogs::CellAlign::kRight;
      column.decimals = decimals;
      column.thousands = true;
    }
    first = false;
    grid.AddColumn(std::move(column));
  }
  return grid;
}

GridCell Num(double value) { return GridCell::Number(value); }
// Cells that hold 0 are shown empty.
GridCell NonZero(double value) { return value != 0 ? GridCell::Number(value) : GridCell(); }
GridCell Label(const std::string& text) { return GridCell::Text(text); }

std::string Trimmed(const std::string& text) { return TrimBlanks(text); }

std::string CategoryDescription(PastelFile* file, int64_t number) {
  if (pastel::FindCategory(file, number) != 0) return "";
  return Trimmed(pastel::Category(*file).Description());
}

std::string AccountDescription(PastelFile* accmas, const std::string& code) {
  if (TrimBlanks(code).empty() || pastel::FindAccount(accmas, code) != 0) return "";
  return Trimmed(pastel::Accmas(*accmas).Description());
}

// The per-period balances grid of customers and suppliers, in the account's currency.
template <typename Master>
dialogs::GridModel BalanceGrid(const Master& m, const char* this_caption, const char* last_caption,
                               double (Master::*this_year)(int) const, double (Master::*last_year)(int) const) {
  dialogs::GridModel grid = MakeGrid({"Per", "Balance This Year", "Balance Last Year", this_caption, last_caption});
  double last_total = 0;
  for (int r = 1; r <= 13; ++r) last_total += m.ForeignLastYear(r);
  double this_balance = last_total, last_balance = 0, this_sum = 0, last_sum = 0;
  for (int r = 1; r <= 13; ++r) {
    this_balance += m.ForeignThisYear(r);
    last_balance += m.ForeignLastYear(r);
    const double t = (m.*this_year)(r), l = (m.*last_year)(r);
    this_sum += t;
    last_sum += l;
    grid.AddRow({Label(std::to_string(r)), Num(this_balance), Num(last_balance), NonZero(t), NonZero(l)});
  }
  grid.AddRow({Label("Tot"), Num(this_balance), Num(last_balance), Num(this_sum), Num(last_sum)});
  return grid;
}

std::string CurrencyText(PastelFile* accfcurr, int number, const char* home) {
  if (number == 0) return std::to_string(number) + home;
  std::string name;
  if (pastel::FindCurrency(accfcurr, number) == 0) name = Trimmed(pastel::Accfcurr(*accfcurr).Description());
  return std::to_string(number) + " - " + name;
}

// A file that may not be open: its accessors then give neutral values.
const PastelFile& OrAbsent(const PastelFile* file, FileId id) { return file ? *file : PastelFile::Absent(id); }

std::string NormalTerms(const PastelFile& accprmdc, int month_terms, int terms_days) {
  if (month_terms == 0) return std::to_string(terms_days) + " days";
  const pastel::Accprmdc p(accprmdc);
  const int days = terms_days == 0 ? 30 : p.AgeingDays(terms_days);
  return std::to_string(days) + " day(s)" +
         (p.TermsKind(terms_days) == "I" ? " from invoice date " : " from end of period ");
}

std::string EarlyTerms(const PastelFile& accprmdc, int settlement) {
  if (settlement == 0) return "<None>";
  const pastel::Accprmdc p(accprmdc);
  return Fixed(p.SettlementPct(settlement) / 100.0, 2) + "% if paid in " +
         std::to_string(p.SettlementDaysOf(settlement)) + " days " +
         (p.SettlementKind(settlement) == "I" ? " from Invoice date " : " from end of period");
}

std::vector<std::string> Split(const std::string& text) { return formula::SplitCommaText(text); }

}  // namespace

// ---- Page data.

const DetailItem* DetailsPage::Find(const std::string& label) const {
  for (const auto& section : sections) {
    for (const auto& item : section.items) {
      if (item.label == label) return &item;
    }
  }
  return nullptr;
}

std::string DetailsPage::Value(const std::string& label) const {
  const DetailItem* item = Find(label);
  return item ? item->value : "";
}

const DetailGrid* DetailsPage::Grid(const std::string& grid_name) const {
  for (const auto& g : grids) {
    if (g.name == grid_name) return &g;
  }
  return nullptr;
}

std::string DetailsTitle(int code) {
  if (code == 1) return "Financial / Report Category";
  if (code == 2) return "Cash book details";
  if (code == 3) return "Company Details";
  if (code == 4 || code == 5) return "Currency Details";
  if (OneOf(code, {7, 8, 9, 52, 53})) return "General Ledger Details";
  if (OneOf(code, {10, 60, 62})) return "Financial Category";
  if (OneOf(code, {11, 61, 63})) return "Report Category";
  if (In(code, 12, 16) || code == 18 || code == 44) return "Customer Details";
  if (In(code, 19, 22)) return "Supplier Details";
  if (code == 23) return "Multi-Store Location";
  if (code == 24) return "Inventory Group";
  if (In(code, 25, 34)) return "Inventory Details";
  if (In(code, 35, 39)) return "Sales Analysis Code";
  if (code == 55 || code == 56) return "Inventory details";
  return "";
}

std::string DetailsPageName(int code) {
  if (code == 1) return "cxCatTab";
  if (code == 2 || In(code, 7, 11) || code == 52 || code == 53 || In(code, 60, 63)) return "cx_GLTab";
  if (code == 3) return "cx_Company";
  if (code == 4 || code == 5) return "cx_Currency";
  if (In(code, 12, 16) || code == 18 || code == 44) return "cxCustomer";
  if (In(code, 19, 22)) return "cxSupplier";
  if (code == 23 || code == 45) return "cxStore";
  if (code == 24 || code == 48) return "cxGroup";
  if (In(code, 25, 34) || code == 50 || code == 55 || code == 56) return "cxInventory";
  if (In(code, 35, 39) || code == 46) return "cxSalesCode";
  return "";
}

std::optional<std::string> ImagePath(const std::string& company, const std::string& stored_name) {
  std::string name = Trimmed(stored_name);
  const size_t cut = name.find_last_of("/\\:");
  if (cut != std::string::npos) name = name.substr(cut + 1);
  return pastel::PicturePath(company, name);
}

// ---- The view.

DetailsView::DetailsView(pastel::Session& session, formula::DetailsInputs inputs, dialogs::Ui& ui)
    : session_(session), inputs_(std::move(inputs)), ui_(ui), title_(DetailsTitle(inputs_.FunctionType)) {
  page_.name = DetailsPageName(inputs_.FunctionType);
}

bool DetailsView::Load() {
  platform::Variant company = platform::Variant::Text(inputs_.CompanyPath);
  platform::Variant early;
  functions::EnterCompany(session_, company, early, functions::DirectoryTest::kNone);
  company_ = platform::AsText(company);
  code_width_ = pastel::AccountCodeLength(session_.version);
  if (!BuildEntries()) return false;
  if (!entries_.empty()) Show(0);
  return true;
}

bool DetailsView::BuildEntries() {
  const int code = inputs_.FunctionType;
  const std::string& text = inputs_.AccountText;
  entries_.clear();
  pastel::FileGuard files(session_);
  auto add = [&](std::string entry) { entries_.push_back({std::move(entry), false}); };
  // Category lists: the members, read as the category functions read them.
  if (OneOf(code, {10, 60, 62, 11, 61, 63})) {
    if (!files.Open(FileId::kAccmas)) return true;
    const pastel::RecordVisitor take = [&](const PastelFile& f) {
      const pastel::Accmas a(f);
      if (!a.IsMainAccount()) add(Trimmed(a.AccountCode()));
    };
    if (OneOf(code, {10, 60, 62})) {
      pastel::WalkFinancialCategory(session_.Loaded(FileId::kAccmas), functions::FinancialCategoryNumber(text), take);
    } else {
      pastel::WalkReportCategory(session_.Loaded(FileId::kAccmas), functions::ReportCategoryNumber(Trimmed(text)),
                                 take);
    }
    return true;
  }
  if (code == 15 || code == 16) {
    if (!files.Open(FileId::kAccmasd)) return true;
    pastel::WalkCustomerCategory(session_.Loaded(FileId::kAccmasd), platform::ParseWholeNumber(text).value_or(0),
                                 [&](const PastelFile& f) { add(Trimmed(pastel::Accmasd(f).CustomerCode())); });
    return true;
  }
  if (code == 55 || code == 56) {
    if (!files.OpenInventoryGroup()) return true;
    pastel::WalkInventoryCategory(session_.Loaded(FileId::kAccprd), Trimmed(text),
                                  [&](const PastelFile& f) { add(Trimmed(pastel::Accprd(f).ItemCode())); });
    return true;
  }
  // Lists: GL codes as the GL functions read them, customer and supplier codes as theirs; other codes are
  // split but not expanded.
  const bool gl = code == 2 || OneOf(code, {7, 8, 9, 52, 53});
  const bool ledger = In(code, 12, 14) || code == 18 || code == 44 || In(code, 19, 22);
  std::optional<formula::AccountList> list;
  if (gl) list = formula::GLAccountList(text, code_width_);
  if (ledger) list = formula::CodeAccountList(text);
  if (!list && (text.find(',') != std::string::npos || text.find("..") != std::string::npos)) {
    list = formula::AccountList(Split(text));
  }
  if (list) {
    const uint64_t count = CountAccounts(*list);
    if (count > kMaxListedAccounts) {
      dialogs::MessageRequest request;
      request.icon = dialogs::MessageIcon::kWarning;
      request.text =
          "You have selected a formula that includes a large range of accounts\rThis could result in a long period "
          "for the requested information\rto be viewed. The total number of possible accounts included in the "
          "range \ris " +
          std::to_string(count) + "\r\rReduce the account range especially if using the 1000000..4999000 type range";
      ui_.ShowMessage(request);
      return false;
    }
    const auto all = list->Materialise(kMaxListedAccounts * 2 + list->entries().size());
    for (const std::string& e : all.value_or(std::vector<std::string>{})) {
      if (formula::IsInertEntry(e)) continue;
      std::string entry = platform::UpperAscii(e);
      if (gl) entry = formula::GLLookupCode(entry, code_width_);
      if (ledger) entry = Trimmed(formula::CodeLookupCode(entry));
      add(entry);
    }
  } else {
    add(platform::UpperAscii(text));
  }
  if (OneOf(code, {7, 8, 9, 52, 53}) && files.Open(FileId::kAccmas)) {
    for (auto& e : entries_) e.marked = pastel::FindAccount(session_.Loaded(FileId::kAccmas), e.code) != 0;
  }
  return true;
}

void DetailsView::Show(size_t index) {
  if (index >= entries_.size()) return;
  shown_ = index;
  page_.store_index = 0;
  page_.store_codes.clear();
  page_.store_texts.clear();
  Fill(entries_[index].code);
}

void DetailsView::SelectStore(size_t index) {
  if (!shown_ || index >= page_.store_codes.size()) return;
  const auto codes = page_.store_codes;
  const auto texts = page_.store_texts;
  page_.store_index = index;
  Fill(entries_[*shown_].code);
  page_.store_codes = codes;
  page_.store_texts = texts;
  page_.store_index = index;
}

void DetailsView::Fill(const std::string& entry) {
  const std::string name = page_.name;
  const size_t store_index = page_.store_index;
  auto codes = std::move(page_.store_codes);
  auto texts = std::move(page_.store_texts);
  page_ = DetailsPage{};
  page_.name = name;
  page_.store_codes = std::move(codes);
  page_.store_texts = std::move(texts);
  page_.store_index = store_index;
  try {
    if (name == "cxCatTab") FillCategory(entry);
    if (name == "cx_GLTab") FillGL(entry);
    if (name == "cx_Company") FillCompany();
    if (name == "cx_Currency") FillCurrency(entry);
    if (name == "cxCustomer") FillCustomer(entry);
    if (name == "cxSupplier") FillSupplier(entry);
    if (name == "cxStore") FillStore(entry);
    if (name == "cxGroup") FillGroup(entry);
    if (name == "cxInventory") FillItem(entry);
    if (name == "cxSalesCode") FillSalesCode(entry);
  } catch (const std::exception&) {
    // A page that fails part-way shows what it read.
  }
}

void DetailsView::FillCategory(const std::string& entry) {
  const bool financial = platform::UpperAscii(Trimmed(inputs_.Qualifier)) == "F";
  DetailSection head;
  head.items.push_back(Text("Category Type: ", financial ? "Financial Category" : "Report Category"));
  head.items.push_back(Text("Actual Code: ", platform::UpperAscii(Trimmed(inputs_.Qualifier))));
  int number = platform::ParseWholeNumber(financial ? (entry.empty() ? "" : entry.substr(1)) : entry).value_or(0);
  if (!entry.empty() && (entry[0] == 'I' || entry[0] == 'i')) number += 80;
  pastel::FileGuard files(session_);
  const FileId id = financial ? FileId::kAccfcat : FileId::kAccrcat;
  if (files.Open(id) && pastel::FindCategory(session_.Loaded(id), number) == 0) {
    const pastel::Category c(*session_.Loaded(id));
    head.items.push_back(Text("Internal ID: ", std::to_string(c.Number())));
    head.items.push_back(Text("Description:", Trimmed(c.Description())));
  }
  page_.sections.push_back(std::move(head));
}

void DetailsView::FillGL(const std::string& raw) {
  pastel::FileGuard files(session_);
  if (!files.Open(FileId::kAccmas)) return;
  files.Open(FileId::kAccfcat);
  files.Open(FileId::kAccrcat);
  const bool history = files.Open(FileId::kAccmasb) && session_.Loaded(FileId::kAccmasb) != nullptr;
  const std::string entry = formula::GLLookupCode(raw, code_width_);
  const size_t main = code_width_ == 6 ? 3 : 4;
  DetailSection head;
  head.items.push_back(Text("Main Account:", entry.substr(0, std::min(main, entry.size()))));
  head.items.push_back(Text("Sub Account:", entry.size() > main ? entry.substr(main, 3) : ""));
  PastelFile* accmas = session_.Loaded(FileId::kAccmas);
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
  if (a.FinCategory() <= 84) {
    for (int r = 1; r <= 13; ++r) opening += a.LastYear(r);
  }
  double this_balance = opening, last_balance = 0, this_total = 0, last_total = 0;
  for (int r = 1; r <= 13; ++r) {
    this_balance += a.ThisYear(r);
    last_balance += a.LastYear(r);
    this_total += a.ThisYear(r);
    last_total += a.LastYear(r);
    balance.AddRow(
        {Label(std::to_string(r)), Num(a.ThisYear(r)), Num(this_balance), Num(a.LastYear(r)), Num(last_balance)});
  }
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
  if (pastel::FindAccountHistory(accmasb, entry)) {
    const pastel::Accmasb h(*accmasb);
    std::vector<GridCell> first{Label("O/Bal")};
    for (int k = 1; k <= 5; ++k) first.push_back(Num(h.HistOpening(k)));
    hist_balance.AddRow(std::move(first));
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
  head.items.push_back(Text("Thousand Sep.", std::string(c.ThousandSeparator() ? 1 : 0, c.ThousandSeparator())));
  head.items.push_back(Text("Decimal", std::string(c.DecimalSeparator() ? 1 : 0, c.DecimalSeparator())));
  head.items.push_back(Text("Symbol", Trimmed(c.Symbol())));
  head.items.push_back(Text("EU Code", Trimmed(c.EuCode())));
  head.items.push_back(
      Choice("Rate", {"Currency = 1 in home currency", "Home = 1 in foreign currency"}, c.RateMethod()));
  page_.sections.push_back(std::move(head));
  dialogs::GridModel rates = MakeGrid({"Per", "Rate This Year", "Rate Last Year"}, 5);
  for (int r = 1; r <= 13; ++r)
    rates.AddRow({Label(std::to_string(r)), Num(c.RateThisYear(r)), Num(c.RateLastYear(r))});
  page_.grids.push_back({"CurrencyGrid", "Rates", std::move(rates)});
}

void DetailsView::FillCustomer(const std::string& entry) {
  pastel::FileGuard files(session_);
  if (!files.Open(FileId::kAccmasd)) return;
  for (FileId id : {FileId::kAccdeliv, FileId::kAccdcat, FileId::kAccsale, FileId::kAccfcurr, FileId::kAccprmdc,
                    FileId::kAccprmst}) {
    files.Open(id);
  }
  PastelFile* accmasd = session_.Loaded(FileId::kAccmasd);
  DetailSection head;
  head.items.push_back(Text("Account:", entry));
  if (pastel::FindCustomer(accmasd, entry) != 0) {
    head.items.push_back(Text("Name:", kNotFound));
    page_.sections.push_back(std::move(head));
    return;
  }
  const pastel::Accmasd c(*accmasd);
  PastelFile* accprmdc = session_.Loaded(FileId::kAccprmdc);
  pastel::ReadParameterRecord(accprmdc);
  PastelFile* accprmst = session_.Loaded(FileId::kAccprmst);
  pastel::ReadParameterRecord(accprmst);
  std::string category;
  if (PastelFile* accdcat = session_.Loaded(FileId::kAccdcat);
      pastel::FindCustomerCategory(accdcat, c.CategoryNo()) == 0) {
    category = Trimmed(functions::StoredText(*accdcat, "Description"));
  }
  head.items.push_back(Text("Name:", Trimmed(c.Name())));
  head.items.push_back(Check("Blocked", c.Blocked()));
  head.items.push_back(Check("Cash Account", false));
  head.items.push_back(Text("Category:", category));
  page_.sections.push_back(std::move(head));

  PastelFile* accdeliv = session_.Loaded(FileId::kAccdeliv);
  const bool contact = pastel::FindDelivery(accdeliv, entry, "") == 0;
  const pastel::Accdeliv d(contact ? *accdeliv : PastelFile::Absent(FileId::kAccdeliv));
  DetailSection contacts{"Contacts", {}};
  for (int n = 1; n <= 5; ++n)
    contacts.items.push_back(Text("Postal Address " + std::to_string(n), Trimmed(c.PostalAddress(n))));
  for (int n = 1; n <= 5; ++n) {
    contacts.items.push_back(Text("Delivery Address " + std::to_string(n), Trimmed(d.DeliveryAddress(n))));
  }
  contacts.items.push_back(Text("Contact", Trimmed(d.Contact())));
  contacts.items.push_back(Text("Telephone", Trimmed(d.Telephone())));
  contacts.items.push_back(Text("Fax", Trimmed(d.Fax())));
  contacts.items.push_back(Text("Cellphone", Trimmed(d.Cellphone())));
  contacts.items.push_back(Text("Email", Trimmed(d.Email())));
  std::string salesman;
  const std::string sales_code = Trimmed(d.SalesCode());
  if (!sales_code.empty() && pastel::FindSalesCode(session_.Loaded(FileId::kAccsale), sales_code) == 0) {
    salesman = Trimmed(pastel::Accsale(*session_.Loaded(FileId::kAccsale)).Name());
  }
  contacts.items.push_back(Text("Sales Code", sales_code));
  contacts.items.push_back(Text("Sales Code Name", salesman));
  page_.sections.push_back(std::move(contacts));

  DetailSection processing{"Processing", {}};
  processing.items.push_back(
      Text("Currency", CurrencyText(session_.Loaded(FileId::kAccfcurr), c.CurrencyNo(), " - Home Currency")));
  processing.items.push_back(Choice("Prices", {"Exclusive", "Inclusive"}, c.PricesInclusive() ? 1 : 0));
  processing.items.push_back(Text("Country", Trimmed(c.CountryCode())));
  processing.items.push_back(
      Choice("Default Tax", {"No tax type default", "Default tax type", "Force tax type"}, c.TaxDefault()));
  processing.items.push_back(Text("Tax Code", std::to_string(c.TaxType())));
  processing.items.push_back(Text("Tax Ref:", Trimmed(c.VatRef())));
  processing.items.push_back(Choice("Account Type", {"Balance Forward", "Open Item"}, c.OpenItem() ? 1 : 0));
  processing.items.push_back(Choice(
      "Documents Printing", {"Print Document", "Email Document", "Print and Email Document"}, c.DocumentDelivery()));
  processing.items.push_back(Text("Documents Contact", Trimmed(d.ContactDocs())));
  processing.items.push_back(Text("Documents Email", Trimmed(d.EmailDocs())));
  processing.items.push_back(
      Choice("Statements Printing",
             {"Print Statement", "Email Statement", "Print and Email Statement", "Dont't Print / Email Statement"},
             c.StatementDelivery()));
  processing.items.push_back(
      Choice("Messages", {"Print oldest Terms Message", "Print First Terms Message"}, c.StatementMessage()));
  processing.items.push_back(Text("Statements Contact", Trimmed(d.ContactStmt())));
  processing.items.push_back(Text("Statements Email", Trimmed(d.EmailStmt())));
  page_.sections.push_back(std::move(processing));

  DetailSection terms{"Terms", {}};
  terms.items.push_back(Choice("Terms", {"Monthly Terms", "Day Based Terms"}, c.MonthTerms() == 0 ? 0 : 1));
  terms.items.push_back(
      Text("Normal Terms", NormalTerms(OrAbsent(accprmdc, FileId::kAccprmdc), c.MonthTerms(), c.TermsDays())));
  terms.items.push_back(Text("Early Terms", EarlyTerms(OrAbsent(accprmdc, FileId::kAccprmdc), c.SettlementTerms())));
  terms.items.push_back(Choice("Interest From",
                               {"<NONE>", "One period after terms", "30 Days", "60 Days", "90 Days", "120 Days"},
                               c.InterestFrom() + 1));
  terms.items.push_back(
      Text("Price List", pastel::PriceListNameOf(OrAbsent(accprmst, FileId::kAccprmst), c.PriceList())));
  terms.items.push_back(Text("Invoice Discount %", Fixed(c.DiscountPct() / 100.0, 2)));
  terms.items.push_back(Text("Freight Method", Trimmed(c.Freight())));
  terms.items.push_back(Text("Ship / Deliver", Trimmed(c.Ship())));
  terms.items.push_back(Text("Credit Limit", std::to_string(c.CreditLimit())));
  page_.sections.push_back(std::move(terms));

  DetailSection user{"User Defined", {}};
  const pastel::Accprmdc p(OrAbsent(accprmdc, FileId::kAccprmdc));
  for (int n = 1; n <= 5; ++n) user.items.push_back(Text(Trimmed(p.UserFieldName(n)), Trimmed(c.UserField(n))));
  page_.sections.push_back(std::move(user));

  page_.grids.push_back({"SLBalance", "Balances",
                         BalanceGrid(c, "Sales This Year", "Sales Last Year", &pastel::Accmasd::SalesThisYear,
                                     &pastel::Accmasd::SalesLastYear)});
}

void DetailsView::FillSupplier(const std::string& entry) {
  pastel::FileGuard files(session_);
  if (!files.Open(FileId::kAccmasc)) return;
  for (FileId id : {FileId::kAccfcurr, FileId::kAccprmdc, FileId::kAccmas}) files.Open(id);
  PastelFile* accmasc = session_.Loaded(FileId::kAccmasc);
  DetailSection head;
  if (pastel::FindSupplier(accmasc, entry) != 0) {
    head.items.push_back(Text("Account:", entry));
    head.items.push_back(Text("Name:", kNotFound));
    page_.sections.push_back(std::move(head));
    return;
  }
  const pastel::Accmasc s(*accmasc);
  PastelFile* accprmdc = session_.Loaded(FileId::kAccprmdc);
  pastel::ReadParameterRecord(accprmdc);
  head.items.push_back(Text("Account:", Trimmed(s.SupplierCode())));
  head.items.push_back(Text("Name:", Trimmed(s.Name())));
  head.items.push_back(Check("Blocked", s.Blocked()));
  page_.sections.push_back(std::move(head));

  DetailSection contacts{"Contacts", {}};
  for (int n = 1; n <= 5; ++n)
    contacts.items.push_back(Text("Postal Address " + std::to_string(n), Trimmed(s.PostalAddress(n))));
  for (int n = 1; n <= 5; ++n) {
    contacts.items.push_back(Text("Delivery Address " + std::to_string(n), Trimmed(s.DeliveryAddress(n))));
  }
  contacts.items.push_back(Text("Contact", Trimmed(s.Contact())));
  contacts.items.push_back(Text("Telephone", Trimmed(s.Telephone())));
  contacts.items.push_back(Text("Fax", Trimmed(s.Fax())));
  contacts.items.push_back(Text("Cellphone", Trimmed(s.Cellphone())));
  contacts.items.push_back(Text("Email", Trimmed(s.Email())));
  page_.sections.push_back(std::move(contacts));

  DetailSection processing{"Processing", {}};
  processing.items.push_back(
      Text("Currency", CurrencyText(session_.Loaded(FileId::kAccfcurr), s.CurrencyNo(), " - Home Currency ")));
  processing.items.push_back(Choice("Prices", {"Exclusive", "Inclusive"}, s.PricesInclusive() ? 1 : 0));
  processing.items.push_back(Text("Country", Trimmed(s.CountryCode())));
  processing.items.push_back(
      Choice("Default Tax", {"No tax type default", "Default tax type", "Force tax type"}, s.TaxDefault()));
  processing.items.push_back(Text("Tax Code", std::to_string(s.TaxType())));
  processing.items.push_back(Text("Tax Ref:", Trimmed(s.VatRef())));
  processing.items.push_back(Choice("Account Type", {"Balance Forward", "Open Item"}, s.OpenItem() ? 1 : 0));
  processing.items.push_back(Choice(
      "Documents Printing", {"Print Document", "Email Document", "Print and Email Document"}, s.DocumentDelivery()));
  processing.items.push_back(Choice("Remittances Printing",
                                    {"Print Remittance", "Email Remittance", "Print and Email Remittance"},
                                    s.RemittanceDelivery()));
  processing.items.push_back(Text("Default Contra Account: ", s.ContraAccount()));
  processing.items.push_back(
      Text("Default Contra Account Name", AccountDescription(session_.Loaded(FileId::kAccmas), s.ContraAccount())));
  page_.sections.push_back(std::move(processing));

  DetailSection terms{"Terms", {}};
  terms.items.push_back(Choice("Terms", {"Monthly Terms", "Day Based Terms"}, s.MonthTerms() == 0 ? 0 : 1));
  terms.items.push_back(
      Text("Normal Terms", NormalTerms(OrAbsent(accprmdc, FileId::kAccprmdc), s.MonthTerms(), s.TermsDays())));
  terms.items.push_back(Text("Early Terms", EarlyTerms(OrAbsent(accprmdc, FileId::kAccprmdc), s.SettlementTerms())));
  terms.items.push_back(Text("Freight Method", Trimmed(s.Freight())));
  terms.items.push_back(Text("Ship / Deliver", Trimmed(s.Ship())));
  terms.items.push_back(Text("Credit Limit", std::to_string(s.CreditLimit())));
  page_.sections.push_back(std::move(terms));

  DetailSection user{"User Defined", {}};
  const pastel::Accprmdc p(OrAbsent(accprmdc, FileId::kAccprmdc));
  for (int n = 1; n <= 5; ++n) user.items.push_back(Text(Trimmed(p.UserFieldName(n)), Trimmed(s.UserField(n))));
  page_.sections.push_back(std::move(user));

  page_.grids.push_back({"PLBalance", "Balances",
                         BalanceGrid(s, "Purchases This Year", "Purchases Last Year",
                                     &pastel::Accmasc::PurchasesThisYear, &pastel::Accmasc::PurchasesLastYear)});
}

void DetailsView::FillStore(const std::string& entry) {
  pastel::FileGuard files(session_);
  DetailSection head;
  if (!files.Open(FileId::kAccstore) || pastel::FindStore(session_.Loaded(FileId::kAccstore), entry) != 0) {
    head.items.push_back(Text("Name:", "Not Found"));
    page_.sections.push_back(std::move(head));
    return;
  }
  const pastel::Accstore s(*session_.Loaded(FileId::kAccstore));
  std::string group;
  if (files.Open(FileId::kAccgrp) && pastel::FindGroup(session_.Loaded(FileId::kAccgrp), s.StoreGroup()) == 0) {
    group = Trimmed(pastel::Accgrp(*session_.Loaded(FileId::kAccgrp)).Description());
  }
  head.items.push_back(Text("Account:", Trimmed(s.StoreCode())));
  head.items.push_back(Text("Name:", Trimmed(s.Name())));
  head.items.push_back(Check("Blocked", s.Blocked()));
  head.items.push_back(Text("Default Inventory Group: ", group));
  for (int n = 1; n <= 5; ++n)
    head.items.push_back(Text("Postal Address " + std::to_string(n), Trimmed(s.PostalAddress(n))));
  for (int n = 1; n <= 5; ++n) {
    head.items.push_back(Text("Physical Address " + std::to_string(n), Trimmed(s.PhysicalAddress(n))));
  }
  head.items.push_back(Text("Contact", Trimmed(s.Contact())));
  head.items.push_back(Text("Telephone", Trimmed(s.Telephone())));
  head.items.push_back(Text("Fax", Trimmed(s.Fax())));
  head.items.push_back(Text("Mobile", Trimmed(s.Mobile())));
  head.items.push_back(Text("Email", Trimmed(s.Email())));
  page_.sections.push_back(std::move(head));
}

void DetailsView::FillGroup(const std::string& entry) {
  pastel::FileGuard files(session_);
  DetailSection head;
  if (!files.Open(FileId::kAccgrp) || pastel::FindGroup(session_.Loaded(FileId::kAccgrp), entry) != 0) {
    head.items.push_back(Text("Group Name:", "Not Found"));
    page_.sections.push_back(std::move(head));
    return;
  }
  files.Open(FileId::kAccmas);
  PastelFile* accmas = session_.Loaded(FileId::kAccmas);
  const pastel::Accgrp g(*session_.Loaded(FileId::kAccgrp));
  const pastel::TStkIntGrp accounts = g.Accounts();
  head.items.push_back(Text("Group Code:", Trimmed(g.GroupCode())));
  head.items.push_back(Text("Group Name:", Trimmed(g.Description())));
  head.items.push_back(Text("Default buy Tax:", std::to_string(g.PurchaseTax())));
  head.items.push_back(Text("Default Sell Tax:", std::to_string(g.SalesTax())));
  const std::pair<const char*, const std::string*> gl[] = {
      {"Sales Account:", &accounts.SalesAccount},
      {"Purchase Account:", &accounts.PurchaseAccount},
      {"Cost of Sales:", &accounts.CostOfSalesAccount},
      {"Adjustment:", &accounts.AdjustmentAccount},
      {"Stock Control:", &accounts.StockControlAccount},
      {"Variance Account:", &accounts.VarianceAccount},
      {"Purchase Variance:", &accounts.PurchaseVarianceAccount},
  };
  for (const auto& [label, code] : gl) {
    head.items.push_back(Text(label, GLDisplayForm(Trimmed(*code))));
    head.items.push_back(Text(std::string(label) + " Name", AccountDescription(accmas, *code)));
  }
  page_.sections.push_back(std::move(head));
}

void DetailsView::FillItem(const std::string& entry) {
  pastel::FileGuard files(session_);
  if (!files.OpenInventoryGroup()) return;
  for (FileId id : {FileId::kAccstore, FileId::kAccgrp, FileId::kAccicat, FileId::kAccprmgl, FileId::kAccprmst,
                    FileId::kAccprdq, FileId::kAccstkps, FileId::kAccmasc}) {
    files.Open(id);
  }
  const int16_t version = session_.version;
  PastelFile* accprd = session_.Loaded(FileId::kAccprd);
  if (version >= 2 && page_.store_codes.empty()) {
    pastel::Walk(
        session_.Loaded(FileId::kAccstore), 0, [](PastelFile&) {}, [](const PastelFile&) { return true; },
        [&](const PastelFile& f) {
          const pastel::Accstore s(f);
          page_.store_codes.push_back(Trimmed(s.StoreCode()));
          page_.store_texts.push_back(Trimmed(s.StoreCode()) + " - " + Trimmed(s.Name()));
        });
  }
  DetailSection head;
  if (pastel::FindItem(accprd, entry) != 0) {
    head.items.push_back(Text("Item code:", entry));
    head.items.push_back(Text("Name:", kNotFound));
    page_.sections.push_back(std::move(head));
    return;
  }
  const pastel::Accprd item(*accprd);
  const std::string item_code = Trimmed(item.ItemCode());
  const std::string picture = item.Picture();
  const std::string store =
      page_.store_index < page_.store_codes.size() ? page_.store_codes[page_.store_index].substr(0, 3) : "";
  PastelFile* accprmst = session_.Loaded(FileId::kAccprmst);
  pastel::ReadParameterRecord(accprmst);
  const PastelFile& prmst = OrAbsent(accprmst, FileId::kAccprmst);
  const pastel::Accprmst params(prmst);
  const int qty_decimals = Decimals(params.DecimalPlaces(0));
  const int price_decimals = Decimals(params.DecimalPlaces(1));
  const int cost_decimals = Decimals(params.DecimalPlaces(2));

  std::string category;
  if (version >= 2) {
    std::string description;
    if (pastel::FindInventoryCategory(session_.Loaded(FileId::kAccicat), item.CategoryCode()) == 0) {
      description = Trimmed(pastel::Accicat(*session_.Loaded(FileId::kAccicat)).Description());
    }
    category = Trimmed(Trimmed(item.CategoryCode()) + " " + description);
  }
  head.items.push_back(Text("Item code:", item_code));
  head.items.push_back(Text("Name:", Trimmed(item.Description())));
  head.items.push_back(Check("Blocked", item.Blocked()));
  if (version >= 2) head.items.push_back(Text("Category:", category));
  head.items.push_back(
      Choice("Discount Type: ", {"None", "Settlement Discount", "Invoice Discount", "Both"}, item.DiscountType()));
  head.items.push_back(Text("Barcode:", Trimmed(item.Barcode())));
  head.items.push_back(Text("Unit:", Trimmed(item.UnitSize())));
  head.items.push_back(Check("Allow Tax", item.AllowTax()));
  head.items.push_back(Text("Purchases: ", std::to_string(item.PurchaseTax())));
  head.items.push_back(Text("Sales: ", std::to_string(item.SalesTax())));
  head.items.push_back(Check("Fixed Description / Cost", item.FixedPrice()));
  head.items.push_back(Check("Change While Invoicing", item.FixedPrice()));
  head.items.push_back(Check("Show Quantity and Unit", item.ShowQty()));
  head.items.push_back(Choice("Item Type", {"Service Item", "Physical Item"}, item.Physical() ? 1 : 0));
  head.items.push_back(Check("Sales Commission", item.Commission()));

  // The item in the selected store; the item-in-store record may move the item file, so its fields are
  // taken above first.
  pastel::FindItemInStore(session_.Loaded(FileId::kAccstkst), accprd, item_code, store);
  const PastelFile& stkst_file = pastel::ItemInStoreFile(session_);
  const pastel::ItemInStore s(stkst_file);
  std::string group = Trimmed(s.GroupCode());
  if (pastel::FindGroup(session_.Loaded(FileId::kAccgrp), group) == 0) {
    group += " - " + Trimmed(pastel::Accgrp(*session_.Loaded(FileId::kAccgrp)).Description());
  }
  head.items.push_back(Text("Inventory Group:", group));
  head.items.push_back(Text("Bin Number: ", Trimmed(s.BinLocation())));
  head.items.push_back(Text("Average:", Fixed(s.Cost(13), cost_decimals)));
  head.items.push_back(Text("Last Unit:", Fixed(s.LastYearCost(), cost_decimals)));
  page_.sections.push_back(std::move(head));

  // Prices: 10 lists, 3 in versions 1 and 2.
  const int lists = version <= 2 ? 3 : pastel::kPriceLists;
  auto price_grid = [&](bool future) {
    dialogs::GridModel grid = MakeGrid({"Price List", "Exclusive", "Inclusive", "GP Amount", "GP %"});
    for (int n = 1; n <= lists; ++n) {
      const double ex = future ? s.NewPrice(n) : s.Price(n);
      const double inc = future ? s.NewPriceInc(n) : s.PriceInc(n);
      double gp = 0, pct = 0;
      if (ex != 0) {
        gp = ex - s.Cost(13);
        pct = gp / ex * 100;
      }
      grid.AddRow({Label(pastel::PriceListNameOf(prmst, n)), NonZero(ex), NonZero(inc), NonZero(gp), NonZero(pct)});
    }
    return grid;
  };
  page_.grids.push_back({"SellPrice", "Selling Prices", price_grid(false)});
  page_.grids.push_back({"FuturePrice", "Future Prices", price_grid(true)});
  DetailSection prices{"Special Prices", {}};
  prices.items.push_back(Text("Special Price Exclusive", Fixed(s.SpecialPrice(), price_decimals)));
  prices.items.push_back(Text("Special Price Inclusive", Fixed(s.SpecialPriceInc(), price_decimals)));
  prices.items.push_back(Text("Applies From", platform::FormatShortDate(s.SpecialStart())));
  prices.items.push_back(Text("Applies To", platform::FormatShortDate(s.SpecialEnd())));
  page_.sections.push_back(std::move(prices));

  // Activity, then levels (which show the activity's closing quantity).
  double quantity = s.OpeningQty() + s.LastYearMovement();
  const double opening = quantity;
  dialogs::GridModel activity = MakeGrid({"Details", "Purchase Quantity", "Adjust Quantity", "Sales Quantity",
                                          "Quantity on hand", "Average Cost", "Sales Value"});
  activity.AddRow({Label("Opening"), GridCell(), NonZero(opening), GridCell(), NonZero(opening)});
  double purchases = 0, adjustments = opening, sales = 0, value = 0;
  for (int r = 1; r <= 13; ++r) {
    quantity += s.Purchases(r) + s.Adjustments(r) - s.Sales(r);
    purchases += s.Purchases(r);
    adjustments += s.Adjustments(r);
    sales += s.Sales(r);
    value += s.Value(r);
    activity.AddRow({Label(pastel::PeriodNameOf(session_, r)), NonZero(s.Purchases(r)), NonZero(s.Adjustments(r)),
                     NonZero(s.Sales(r)), NonZero(quantity), NonZero(s.Cost(r)), NonZero(s.Value(r))});
  }
  const double closing = quantity;
  PastelFile* accprdq = session_.Loaded(FileId::kAccprdq);
  const bool unposted_found = pastel::FindUnposted(accprdq, item_code, store) == 0;
  const pastel::Accprdq q(unposted_found ? *accprdq : PastelFile::Absent(FileId::kAccprdq));
  const double unposted = q.PurchaseOrderQty() - q.SalesOrderQty() - q.BatchQty();
  activity.AddRow({Label("Unposted"), GridCell(), NonZero(unposted), GridCell(), NonZero(closing - unposted)});
  activity.AddRow({});
  activity.AddRow({Label("Totals"), NonZero(purchases), NonZero(adjustments + unposted), NonZero(sales),
                   NonZero(closing - unposted), GridCell(), NonZero(value)});
  page_.grids.push_back({"ItemGrid", "Activity", std::move(activity)});

  DetailSection levels{"Levels", {}};
  levels.items.push_back(Text("Minimum", std::to_string(s.ReorderLevel())));
  levels.items.push_back(Text("Maximum", std::to_string(s.MaximumLevel())));
  levels.items.push_back(Text("On Hand", Fixed(closing, qty_decimals)));
  levels.items.push_back(Text("On Sales Order", Fixed(q.SalesOrderQty(), qty_decimals)));
  levels.items.push_back(Text("On Purchase Order", Fixed(q.PurchaseOrderQty(), qty_decimals)));
  levels.items.push_back(Text("Date Last Invoiced", platform::FormatShortDate(s.LastInvoiceDate())));
  levels.items.push_back(Text("Date Last Purchased", platform::FormatShortDate(s.LastPurchaseDate())));
  page_.sections.push_back(std::move(levels));

  dialogs::GridModel suppliers =
      MakeGrid({"Preferred", "Supplier Code", "Name", "Supplier Item Code", "Telephone No", "Last Processed"});
  PastelFile* accstkps = session_.Loaded(FileId::kAccstkps);
  PastelFile* accmasc = session_.Loaded(FileId::kAccmasc);
  if (accstkps != nullptr) {
    std::vector<std::vector<GridCell>> rows;
    pastel::Walk(
        accstkps, 0,
        [&](PastelFile& f) {
          f.SetKeyText(item_code, 0, pastel::kItemCodeWidth);
          f.SetKeyText(store, pastel::kItemCodeWidth, pastel::kStoreCodeWidth);
        },
        [&](const PastelFile& f) {
          const pastel::Accstkps ps(f);
          return Trimmed(ps.ItemCode()) == item_code && Trimmed(ps.StoreCode()) == store;
        },
        [&](const PastelFile& f) {
          const pastel::Accstkps ps(f);
          rows.push_back({Label(ps.Preferred() ? "Y" : "N"), Label(Trimmed(ps.SupplierCode())), GridCell(),
                          Label(Trimmed(ps.SupplierItemCode())), GridCell(), GridCell::Date(ps.LastProcessed())});
        });
    for (auto& row : rows) {
      if (pastel::FindSupplier(accmasc, row[1].text()) == 0) {
        const pastel::Accmasc supplier(*accmasc);
        row[2] = Label(Trimmed(supplier.Name()));
        row[4] = Label(Trimmed(supplier.Telephone()));
      }
      suppliers.AddRow(std::move(row));
    }
  }
  page_.grids.push_back({"SupplierGrid", "Suppliers", std::move(suppliers)});

  if (const auto path = ImagePath(company_, picture)) page_.picture = *path;
}

void DetailsView::FillSalesCode(const std::string& entry) {
  pastel::FileGuard files(session_);
  DetailSection head;
  const std::string code = pastel::PadRight(platform::UpperAscii(entry), 5);
  head.items.push_back(Text("Code:", Trimmed(entry)));
  if (!files.Open(FileId::kAccsale) || pastel::FindSalesCode(session_.Loaded(FileId::kAccsale), code) != 0) {
    head.items.push_back(Text("Name:", kNotFound));
    page_.sections.push_back(std::move(head));
    return;
  }
  const pastel::Accsale s(*session_.Loaded(FileId::kAccsale));
  head.items.push_back(Text("Name:", Trimmed(s.Name())));
  head.items.push_back(Check("Blocked", s.Blocked()));
  head.items.push_back(Choice("Pay Commission On", {"Sales", "Gross Profit"}, s.CommissionOnProfit() ? 1 : 0));
  page_.sections.push_back(std::move(head));

  dialogs::GridModel commission = MakeGrid({"Range", "Periodic Target Amount", "Commission %"});
  for (int i = 1; i <= pastel::kCommissionRanges; ++i) {
    const double amount = s.TargetAmount(i);
    std::string range;
    if (amount != 0) {
      range = "From " + Fixed(amount, 2);
      const double next = i < pastel::kCommissionRanges ? s.TargetAmount(i + 1) : 0;
      range += next != 0 ? " to " + Fixed(next - 1, 2) : " onward";
    }
    const double pct = s.CommissionPct(i);
    commission.AddRow({range.empty() ? GridCell() : Label(range), NonZero(amount),
                       pct != 0 ? Label(Fixed(pct, 2) + "%") : GridCell()});
  }
  page_.grids.push_back({"SAGridCom", "Commission", std::move(commission)});
  auto year = [&](bool this_year) {
    dialogs::GridModel grid = MakeGrid({"Period", "Periodic Sales", "Gross Profit", "Commission"});
    double sales = 0, profit = 0;
    for (int r = 1; r <= 13; ++r) {
      const double sv = this_year ? s.SalesThisYear(r) : s.SalesLastYear(r);
      const double pv = this_year ? s.ProfitThisYear(r) : s.ProfitLastYear(r);
      sales += sv;
      profit += pv;
      grid.AddRow({Label(std::to_string(r)), NonZero(sv), NonZero(pv)});
    }
    grid.AddRow({Label("Total"), Num(sales), Num(profit)});
    return grid;
  };
  page_.grids.push_back({"SAGridThis", "This Year", year(true)});
  page_.grids.push_back({"GridSALast", "Last Year", year(false)});
  if (const auto path = ImagePath(company_, s.Picture())) page_.picture = *path;
}

}  // namespace tallyx::views
