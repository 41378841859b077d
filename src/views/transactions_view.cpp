/*
 * Runs the transactions view's listings. TransactionsView::Load enters the company once, fills a
 * ListingContext with the current period and account code width, and calls the listing its
 * ListingTable maps to the formula's function type. The ledger, job cost and cost centre listings
 * here walk transaction files, keep transactions whose account and period match, and add rows
 * through RowWriter. The balance listings then compare the stored amounts listed with the
 * formula's figure and may put an opening row first for the difference. A list naming too many
 * accounts is refused after a warning and ends with no rows.
 */
#include "views/transactions_view.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <exception>
#include <utility>

#include "formula/function_codes.h"
#include "formula/vocabulary.h"
#include "functions/frame.h"
#include "functions/gl_common.h"
#include "functions/job_costs.h"
#include "pastel/calendar.h"
#include "pastel/currencies.h"
#include "pastel/customers.h"
#include "pastel/documents.h"
#include "pastel/gl.h"
#include "pastel/gl_parameters.h"
#include "pastel/inventory.h"
#include "pastel/job_documents.h"
#include "pastel/openers.h"
#include "pastel/transaction_walks.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "views/ageing_listing.h"
#include "views/document_listings.h"
#include "views/stock_listings.h"
#include "views/transaction_grid.h"

namespace tallyx::views {
namespace {

using dialogs::GridCell;
using formula::AccountList;
using pastel::FileId;
using pastel::PastelFile;

constexpr int kMaxPeriod = 255;

bool IsInteger(const std::string& text, int value) { return platform::ParseWholeNumber(text) == value; }

// What the rows take from the GL parameter record and the currency file, read once per listing: entry-type
// names, the banks' entry types and the names of the currencies met so far.
class RowWriter {
 public:
  // Without the GL parameter file, or when its record cannot be read, the control accounts stay
  // blank, every entry type name is empty and the bank types are left as default-built.
  RowWriter(PastelFile* accprmgl, PastelFile* accfcurr) : accfcurr_(accfcurr) {
    if (accprmgl == nullptr || pastel::ReadParameterRecord(accprmgl) != 0) return;
    const pastel::Accprmgl p(*accprmgl);
    customer_control_ = p.CustomerControlAccount();
    supplier_control_ = p.SupplierControlAccount();
    // names_ is indexed by entry type from 1 to kEntryTypeNames, so slot 0 stays empty.
    for (int n = 1; n <= pastel::kEntryTypeNames; ++n) names_[n] = p.EntryTypeName(n);
    banks_ = p.BankEntryTypes();
  }

  const std::string& customer_control() const { return customer_control_; }
  const std::string& supplier_control() const { return supplier_control_; }

  std::string EntryTypeName(int type) const {
    return type >= 1 && type <= pastel::kEntryTypeNames ? names_[type] : std::string();
  }
  bool IsBankEntryType(int type) const { return banks_.Contains(type); }

  // Adds the row of the transaction loaded in `acctrn` (the common row layout); returns its stored amount.
  double Add(dialogs::GridModel& grid, const PastelFile& acctrn, bool gl_display) {
    const pastel::Acctrn t(acctrn);
    const std::string ledger = t.LedgerType();
    const std::string account = platform::TrimBlanks(t.AccountCode());
    const double amount = t.Amount();
    const double tax = t.Tax();
    const int currency = t.CurrencyNo();
    double rate = 1;
    if (currency != 0 && amount != 0) {
      const double r = t.ForeignAmount() / amount;
      if (std::isfinite(r)) rate = r;
    }
    // Only GL accounts, and only in a listing that asks for it, take the display form; the contra
    // account always does.
    grid.AddRow({GridCell::Text(platform::TrimRightBlanks(t.Reference())),
                 GridCell::Text(gl_display && ledger == "G" ? GLDisplayForm(account) : account),
                 GridCell::Date(t.TranDate()), GridCell::Number(ledger == "G" ? amount : amount - tax),
                 GridCell::Number(tax), GridCell::Text(platform::TrimBlanks(t.Description())),
                 GridCell::Number(t.BankAmount()), GridCell::Number(t.ForeignAmount()),
                 GridCell::Number(t.ForeignTax()), GridCell::Text(CurrencyName(currency)), GridCell::Number(rate),
                 GridCell::Text(platform::TrimBlanks(t.CostCode())),
                 GridCell::Text(GLDisplayForm(platform::TrimBlanks(t.ContraAccount()))),
                 GridCell::Text(EntryTypeName(t.EntryType())), GridCell::Text(std::to_string(t.BatchNo()))});
    return amount;
  }

 private:
  // Currency 0 is the home currency. Other names are looked up once and kept by number, and a
  // number the currency file lacks is kept with an empty name, so it is not looked up again.
  std::string CurrencyName(int number) {
    if (number == 0) return "Home currency";
    auto found = currencies_.find(number);
    if (found != currencies_.end()) return found->second;
    std::string name;
    if (pastel::FindCurrency(accfcurr_, number) == 0) {
      name = platform::TrimBlanks(pastel::Accfcurr(*accfcurr_).Description());
    }
    return currencies_.emplace(number, std::move(name)).first->second;
  }

  PastelFile* accfcurr_;
  std::string customer_control_, supplier_control_;
  std::array<std::string, pastel::kEntryTypeNames + 1> names_;
  pastel::BankEntryTypes banks_;
  std::map<int, std::string> currencies_;
};

// Opens the files in order and stops at the first one that fails.
bool OpenAll(pastel::FileGuard& files, std::initializer_list<FileId> ids) {
  for (FileId id : ids) {
    if (!files.Open(id)) return false;
  }
  return true;
}

// The entries of a list that name an account, expanded, in list order; nothing when refused.
std::optional<std::vector<std::string>> ListedEntries(ListingContext& context, const AccountList& list) {
  if (!AcceptAccountCount(context, CountAccounts(list))) return std::nullopt;
  auto all = list.Materialise(kMaxListedAccounts * 2 + list.entries().size());
  std::vector<std::string> entries;
  if (!all) return entries;
  for (std::string& entry : *all) {
    if (!formula::IsInertEntry(entry)) entries.push_back(std::move(entry));
  }
  return entries;
}

// The opening row of the balance listings, unless the formula asked for the foreign-currency figure.
void AddBalanceOpening(ListingContext& context, double listed, double figure) {
  const auto& in = context.inputs;
  if (in.FunctionType == formula::kCBBalance) {
    // Any value type but exactly "H" gives the cash book's own currency, which no home amount explains.
    if (in.RawParam4 != "H") return;
  } else if (IsInteger(in.Param4, 1)) {
    // For any other balance function, a Param4 that reads as the whole number 1 skips the row.
    return;
  }
  context.opening = AddOpeningRow(context.grid, listed, figure);
}

// ---- General ledger.

// The accounts of the listing: a category's posting accounts, or the account list as the GL functions read it.
std::optional<std::vector<std::string>> GLEntries(ListingContext& context, PastelFile* accmas) {
  // The financial and report category functions take every account of the category that is not a
  // main account, trimmed. Any other function reads AccountText as an account list, which is
  // counted and may be refused, and turns each entry into its lookup code in upper case.
  const auto& in = context.inputs;
  if (in.FunctionType == formula::kGLFin || in.FunctionType == formula::kGLRep) {
    std::vector<std::string> accounts;
    const pastel::RecordVisitor take = [&](const PastelFile& f) {
      const pastel::Accmas a(f);
      if (!a.IsMainAccount()) accounts.push_back(platform::TrimBlanks(a.AccountCode()));
    };
    if (in.FunctionType == formula::kGLFin) {
      pastel::WalkFinancialCategory(accmas, functions::FinancialCategoryNumber(in.AccountText), take);
    } else {
      pastel::WalkReportCategory(accmas, functions::ReportCategoryNumber(platform::TrimBlanks(in.AccountText)), take);
    }
    return accounts;
  }
  auto entries = ListedEntries(context, formula::GLAccountList(in.AccountText, context.code_width));
  if (entries) {
    for (std::string& e : *entries) e = platform::UpperAscii(formula::GLLookupCode(e, context.code_width));
  }
  return entries;
}

// Which transaction periods a GL listing takes for one account.
struct GLRange {
  // from and to bound the period. Contains also drops anything below 1 or above kMaxPeriod, and
  // with skip_gap it drops periods 14 to 100, so a range of 1 to 105 takes 1 to 13 and 101 to 105.
  int from = 0;
  int to = 0;
  bool skip_gap = false;  // balance sheet: periods 14 to 100 are not this figure's

  bool Contains(int p) const {
    if (p < 1 || p > kMaxPeriod || p < from || p > to) return false;
    return !(skip_gap && p > 13 && p < 101);
  }
};

// A Param3 that is not a whole number leaves the range as it is. Otherwise Param3 and Param4 are
// the first and last periods, moved up by 100 when Param5 is 1, and left as written when Param5
// cannot be read. A Param4 that is not a number keeps the keyword's last period. GLRange{1, 0} is
// empty, since no period lies between 1 and 0.
GLRange CategoryRange(const formula::TransactionsInputs& in, GLRange range) {
  const auto from = platform::ParseWholeNumber(in.Param3);
  if (!from) return range;
  const auto year = platform::ParseWholeNumber(in.Param5);
  // The category totals read last year (0) or this year (1) only; any other year adds nothing.
  if (year && *year != 0 && *year != 1) return GLRange{1, 0, false};
  const int shift = year == 1 ? 100 : 0;
  range.from = *from + shift;
  if (const auto to = platform::ParseWholeNumber(in.Param4)) range.to = *to + shift;
  range.skip_gap = false;
  return range;
}

}  // namespace

// The account master opens first to give the accounts. The transaction, currency and parameter
// files open only once there are accounts, so a refused list ends the listing before them.
void ListGeneralLedger(ListingContext& context) {
  const auto& in = context.inputs;
  pastel::Session& s = context.session;
  SetTotalColumns(context.grid, {kAmount, kTax});
  pastel::FileGuard files(s);
  if (!OpenAll(files, {FileId::kAccmas})) return;
  PastelFile* accmas = s.Loaded(FileId::kAccmas);
  const auto entries = GLEntries(context, accmas);
  if (!entries) return;
  if (!OpenAll(files, {FileId::kAcctrn, FileId::kAccfcurr, FileId::kAccprmgl})) return;
  PastelFile* acctrn = s.Loaded(FileId::kAcctrn);
  RowWriter rows(s.Loaded(FileId::kAccprmgl), s.Loaded(FileId::kAccfcurr));
  const formula::PeriodRange keyword = formula::TransactionPeriodRange(in.Param3, context.current_period);
  const bool net_change = in.Param3.find("NET CHANGE") != std::string::npos;
  // A main account matches on its first 3 characters with 6-character codes, and on its first 4
  // otherwise.
  const size_t main_part = context.code_width == 6 ? 3 : 4;
  double listed = 0;
  for (const std::string& entry : *entries) {
    if (entry.empty()) continue;
    char ledger = 'G';
    // An entry equal to the customer or supplier control account lists that whole ledger instead
    // of GL transactions; a blank control account matches no entry.
    if (!rows.customer_control().empty() && entry == rows.customer_control()) ledger = 'D';
    if (!rows.supplier_control().empty() && entry == rows.supplier_control()) ledger = 'C';
    const bool found = pastel::FindAccount(accmas, entry) == 0;
    const pastel::Accmas account(*accmas);
    // The record is read only when the lookup found the account, so a missing account counts as
    // neither a main nor a balance-sheet account.
    const bool main = found && account.IsMainAccount();
    GLRange range{keyword.from, keyword.to, false};
    // A balance-sheet account runs from period 1 with the gap skipped, unless Param3 asks for the
    // net change.
    if (found && account.AccountClass() == 'B' && !net_change) {
      range.from = 1;
      range.skip_gap = true;
    }
    if (in.FunctionType == formula::kGLFin || in.FunctionType == formula::kGLRep) range = CategoryRange(in, range);
    const std::string key = pastel::PadRight(entry, static_cast<size_t>(context.code_width));
    const auto step = [&](const PastelFile& f) {
      const pastel::Acctrn t(f);
      if (ledger == 'G') {
        const std::string code = pastel::PadRight(t.AccountCode(), static_cast<size_t>(context.code_width));
        // In a GL walk the step returns false at the first transaction of another account, which
        // ends the walk. A main account takes every code that shares its leading part; with
        // 7-character codes, a main account 1000000 takes 1000010. Control-ledger walks test no
        // account.
        if (main ? code.compare(0, main_part, key, 0, main_part) != 0 : code != key) return false;
      }
      // Transactions out of range are not added but do not end the walk; listed sums the stored
      // amounts of the rows added.
      if (range.Contains(t.Period())) listed += rows.Add(context.grid, f, true);
      return true;
    };
    if (ledger == 'G') {
      // The GL walk starts at the account and the range's first period, never below 0; a control
      // account walks its whole ledger.
      pastel::WalkTransactionsFrom(acctrn, 'G', entry, std::max(range.from, 0), step);
    } else {
      pastel::WalkLedger(acctrn, ledger, step);
    }
  }
  // Only the two balance functions compare the listed total with the formula's figure.
  if (in.FunctionType == formula::kGLBalance || in.FunctionType == formula::kCBBalance) {
    AddBalanceOpening(context, listed, in.FormulaResult);
  }
}

namespace {

// ---- Customers and suppliers.

enum class LedgerKind { kCustomers, kSuppliers };

// The category functions take the customer codes of the category from the customer master; the
// other functions read AccountText as a code list. The files opened after that depend on the
// ledger: customers need their master and the stock parameters, suppliers their own master.
void ListLedger(ListingContext& context, LedgerKind kind, const AgeingEntry& ageing) {
  const auto& in = context.inputs;
  pastel::Session& s = context.session;
  const bool customers = kind == LedgerKind::kCustomers;
  const int code = in.FunctionType;
  SetTotalColumns(context.grid, {kAmount, kTax});
  pastel::FileGuard files(s);
  std::vector<std::string> entries;
  if (code == formula::kSLCatBalance || code == formula::kSLCatSales) {
    if (!OpenAll(files, {FileId::kAccmasd})) return;
    const int category = platform::ParseWholeNumber(in.AccountText).value_or(0);
    pastel::WalkCustomerCategory(s.Loaded(FileId::kAccmasd), category, [&](const PastelFile& f) {
      entries.push_back(platform::TrimBlanks(pastel::Accmasd(f).CustomerCode()));
    });
  } else {
    auto listed = ListedEntries(context, formula::CodeAccountList(in.AccountText));
    if (!listed) return;
    for (const std::string& e : *listed) entries.push_back(formula::CodeLookupCode(e));
  }
  const bool opened = customers
                          ? OpenAll(files, {FileId::kAcctrn, FileId::kAccprmgl, FileId::kAccfcurr, FileId::kAccmas,
                                            FileId::kAccmasd, FileId::kAccprmdc, FileId::kAccprmst})
                          : OpenAll(files, {FileId::kAcctrn, FileId::kAccprmgl, FileId::kAccfcurr, FileId::kAccmas,
                                            FileId::kAccmasc, FileId::kAccprmdc});
  if (!opened) return;
  PastelFile* acctrn = s.Loaded(FileId::kAcctrn);
  RowWriter rows(s.Loaded(FileId::kAccprmgl), s.Loaded(FileId::kAccfcurr));
  int stock_entry_type = 0;
  // Customers' sales leave out the stock entry type, which is entry 11 of the stock parameter
  // record. When that record cannot be read the type stays 0, and type 0 is then left out.
  if (customers && pastel::ReadParameterRecord(s.Loaded(FileId::kAccprmst)) == 0) {
    stock_entry_type = pastel::Accprmst(*s.Loaded(FileId::kAccprmst)).EntryTypeNo(11);
  }
  const char ledger = customers ? 'D' : 'C';
  const bool ageing_code = code == formula::kSLAge || code == formula::kPLAge;
  const bool sales = code == formula::kSLSales || code == formula::kSLCatSales;
  const bool purchases = code == formula::kPLPurchases;
  const formula::PeriodRange range = formula::TransactionPeriodRange(in.Param3, context.current_period);
  double listed = 0;
  for (const std::string& raw : entries) {
    const std::string entry = platform::TrimBlanks(platform::UpperAscii(raw));
    if (entry.empty()) continue;
    // The ageing functions pass each entry to the ageing callback and walk no transactions here.
    if (ageing_code) {
      if (ageing) ageing(context, entry);
      continue;
    }
    pastel::WalkTransactionsFrom(acctrn, ledger, entry, range.from, [&](const PastelFile& f) {
      const pastel::Acctrn t(f);
      const int p = t.Period();
      // The walk ends at another account, or at a period outside the range or above kMaxPeriod.
      if (platform::TrimBlanks(t.AccountCode()) != entry || p < range.from || p > range.to || p > kMaxPeriod) {
        return false;
      }
      if (p < 1) return true;  // [0, 0] names no period
      const int type = t.EntryType();
      const bool bank = rows.IsBankEntryType(type);
      // Sales leave out bank entries with a negative foreign amount, the stock entry type and type
      // -1. Purchases leave out bank entries with a positive foreign amount. A transaction that is
      // left out does not end the walk.
      if (sales && !((t.ForeignAmount() >= 0 || !bank) && type != stock_entry_type && type != -1)) return true;
      if (purchases && t.ForeignAmount() > 0 && bank) return true;
      listed += rows.Add(context.grid, f, false);
      return true;
    });
  }
  if (code == formula::kSLBalance || code == formula::kPLBalance) {
    // The supplier figure is compared with its sign reversed, so a figure of 500 matches a listed
    // total of -500.
    AddBalanceOpening(context, listed, code == formula::kPLBalance ? -in.FormulaResult : in.FormulaResult);
  }
}

}  // namespace

void ListCustomers(ListingContext& context, const AgeingEntry& ageing) {
  ListLedger(context, LedgerKind::kCustomers, ageing);
}

void ListSuppliers(ListingContext& context, const AgeingEntry& ageing) {
  ListLedger(context, LedgerKind::kSuppliers, ageing);
}

// ---- Job costs and cost centres.

void ListJobCosts(ListingContext& context) {
  const auto& in = context.inputs;
  pastel::Session& s = context.session;
  SetTotalColumns(context.grid, {kAmount, kTax});
  const AccountList list = formula::GLAccountList(in.AccountText, context.code_width);
  // The listing tests each transaction against the list and never expands it, so the entries as written
  // are what is counted.
  if (!AcceptAccountCount(context, list.entries().size())) return;
  // JCDC uses the kGroup carry and JCDef the kSupplierContra carry; the carry decides which
  // further files must open.
  functions::Carry carry = functions::Carry::kNone;
  if (in.FunctionType == formula::kGLJCDC) carry = functions::Carry::kGroup;
  if (in.FunctionType == formula::kGLJCDef) carry = functions::Carry::kSupplierContra;
  // The files the figure needs decide whether anything is listed; the others only name things in the rows.
  pastel::FileGuard files(s);
  if (!files.Open(FileId::kAcctrn)) return;
  if (carry != functions::Carry::kNone && !files.Open(FileId::kAccgrp)) return;
  if (carry == functions::Carry::kSupplierContra && !files.Open(FileId::kAccmasc)) return;
  // These two results are not checked, so a failure here still lets the listing run.
  files.Open(FileId::kAccprmgl);
  files.Open(FileId::kAccfcurr);
  const functions::JobPeriods periods = functions::ReadJobPeriods(in.Param4);
  const functions::CarriedAccounts carried = carry == functions::Carry::kNone
                                                 ? functions::CarriedAccounts{}
                                                 : functions::FirstGroupAccounts(s.Loaded(FileId::kAccgrp));
  // The supplier master is passed only for the supplier-contra carry, and never on version 1.
  PastelFile* accmasc =
      s.version == 1 || carry != functions::Carry::kSupplierContra ? nullptr : s.Loaded(FileId::kAccmasc);
  const functions::AccountTest test(list, context.code_width);
  RowWriter rows(s.Loaded(FileId::kAccprmgl), s.Loaded(FileId::kAccfcurr));
  // An empty period set lists nothing, and within the walk period 0 is never taken. Rows are added
  // without summing, and no opening row follows.
  if (!periods.Empty()) {
    pastel::WalkJobTransactions(s.Loaded(FileId::kAcctrn), in.Param3, [&](const PastelFile& f) {
      const int p = pastel::Acctrn(f).Period();
      if (p == 0 || !periods.Contains(p)) return;
      if (test.Matches(functions::JobTransactionAccount(f, carry, carried, accmasc))) rows.Add(context.grid, f, false);
    });
  }
}

void ListCostCentre(ListingContext& context) {
  const auto& in = context.inputs;
  pastel::Session& s = context.session;
  SetTotalColumns(context.grid, {kAmount, kTax});
  if (s.version < 8) return;  // no cost-code transactions before version 8
  // Here Param3 is the account list and AccountText, upper-cased, is the cost code walked. This
  // list is not counted against kMaxListedAccounts.
  const AccountList list = formula::GLAccountList(in.Param3, context.code_width);
  const functions::JobPeriods periods = functions::ReadJobPeriods(platform::TrimBlanks(in.Param4));
  pastel::FileGuard files(s);
  if (!OpenAll(files, {FileId::kAcccctrn, FileId::kAccprmgl})) return;
  const functions::AccountTest test(list, context.code_width);
  RowWriter rows(s.Loaded(FileId::kAccprmgl), nullptr);
  try {
    pastel::WalkCostTransactions(
        s.Loaded(FileId::kAcccctrn), platform::UpperAscii(in.AccountText), [&](const PastelFile& f) {
          const pastel::CostTransaction t(f);
          if (!periods.ContainsCostPeriod(t.Period()) || !test.Matches(t.AccountCode())) return;
          // The row is built here rather than by RowWriter. The currency is always the home
          // currency at rate 1, and the contra account is trimmed but not put in display form.
          context.grid.AddRow(
              {GridCell::Text(platform::TrimRightBlanks(t.Reference())),
               GridCell::Text(GLDisplayForm(platform::TrimBlanks(t.AccountCode()))), GridCell::Date(t.TranDate()),
               GridCell::Number(t.Amount()), GridCell::Number(t.Tax()),
               GridCell::Text(platform::TrimBlanks(t.Description())), GridCell::Number(t.BankAmount()),
               GridCell::Number(t.ForeignAmount()), GridCell::Number(t.ForeignTax()), GridCell::Text("Home currency"),
               GridCell::Number(1), GridCell::Text(platform::TrimBlanks(t.CostCode())),
               GridCell::Text(platform::TrimBlanks(t.ContraAccount())),
               GridCell::Text(rows.EntryTypeName(t.EntryType())), GridCell::Text(std::to_string(t.BatchNo()))});
        });
  } catch (const std::exception&) {
    // A failed read ends the listing with what it has.
  }
}

// ---- The view.

ListingTable StandardListings(AgeingEntry customer_ageing, AgeingEntry supplier_ageing) {
  // Maps each function code to its listing. A missing ageing callback falls back to ListAgeing.
  // The codes kICOpening to kICValue and kUnpostStr to kUnpostItem are taken as inclusive runs,
  // and a later assignment to a code replaces an earlier one.
  ListingTable table;
  for (int code : {formula::kCBBalance, formula::kGLBalance, formula::kGLFin, formula::kGLRep}) {
    table.listings[code] = ListGeneralLedger;
  }
  const AgeingEntry ageing = [](ListingContext& c, const std::string& entry) { ListAgeing(c, entry); };
  if (!customer_ageing) customer_ageing = ageing;
  if (!supplier_ageing) supplier_ageing = ageing;
  const Listing customers = [customer_ageing](ListingContext& c) { ListCustomers(c, customer_ageing); };
  const Listing suppliers = [supplier_ageing](ListingContext& c) { ListSuppliers(c, supplier_ageing); };
  for (int code :
       {formula::kSLBalance, formula::kSLSales, formula::kSLCatBalance, formula::kSLCatSales, formula::kSLAge}) {
    table.listings[code] = customers;
  }
  for (int code : {formula::kPLBalance, formula::kPLPurchases, formula::kPLAge}) table.listings[code] = suppliers;
  for (int code : {formula::kGLJobCost, formula::kGLJCDC, formula::kGLJCDef}) table.listings[code] = ListJobCosts;
  table.listings[formula::kCCTrans] = ListCostCentre;
  for (int code = formula::kICOpening; code <= formula::kICValue; ++code) table.listings[code] = ListInventoryItem;
  for (int code : {formula::kSABalance, formula::kSAGPBalance}) table.listings[code] = ListSalesAnalysis;
  table.listings[formula::kSLItem] = ListCustomerItem;
  for (int code = formula::kUnpostStr; code <= formula::kUnpostItem; ++code) {
    table.listings[code] = ListUnpostedDocuments;
  }
  for (int code : {formula::kICCatValue, formula::kICCatCost}) table.listings[code] = ListInventoryCategory;
  return table;
}

// A zero result gives the bare title; 1234.5 gives "Transactions - Formula result = 1234.50".
std::string TransactionsTitle(double formula_result) {
  if (formula_result == 0) return "Transactions";
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", formula_result);
  return std::string("Transactions - Formula result = ") + text;
}

// A blank code gives an empty text. A 6-character code splits 3 and 3, so "123456" becomes
// "123/456". Any other code splits after its fourth character and keeps up to three more, so
// "1000010" becomes "1000/010".
std::string GLDisplayForm(const std::string& code) {
  if (platform::TrimBlanks(code).empty()) return "";
  if (code.size() == 6) return code.substr(0, 3) + "/" + code.substr(3, 3);
  return code.substr(0, 4) + "/" + (code.size() > 4 ? code.substr(4, 3) : std::string());
}

// Counts the entries that are not inert plus the size of each range, in 64 bits, since a range
// such as 1000000..4999000 alone runs to millions.
uint64_t CountAccounts(const AccountList& list) {
  uint64_t count = 0;
  for (const std::string& entry : list.entries()) {
    if (!formula::IsInertEntry(entry)) ++count;
  }
  for (const auto& range : list.ranges()) count += range.Count();
  return count;
}

// A count equal to the limit is accepted. Above it the user is warned with the count and the
// context is marked refused, which makes Load clear the rows.
bool AcceptAccountCount(ListingContext& context, uint64_t count) {
  if (count <= kMaxListedAccounts) return true;
  dialogs::MessageRequest request;
  request.icon = dialogs::MessageIcon::kWarning;
  request.text =
      "You have selected a formula that includes a large range of accounts This could result in a long period for "
      "the requested information to be viewed. The total number of possible accounts included in the range is " +
      std::to_string(count) + "\r\rReduce the account range especially if using the 1000000..4999000 type range";
  context.ui.ShowMessage(request);
  context.refused = true;
  return false;
}

// Rounds the magnitude half up to four, then three, then two decimals, and restores the sign. Each
// step carries a half forward, so 2.34449 becomes 2.3445, then 2.345, then 2.35.
double RoundAmount(double value) {
  double magnitude = std::fabs(value);
  // The nudge keeps a half that binary fractions store a hair low (2.345) rounding up, as it reads.
  for (double scale : {1e4, 1e3, 1e2}) magnitude = std::floor(magnitude * scale + 0.5 + 1e-9) / scale;
  return value < 0 ? -magnitude : magnitude;
}

// Returns false and changes nothing when the listed total and the figure agree after RoundAmount.
// Otherwise the opening row holds the difference, so a figure of 1000 against 750 listed gives
// 250. The other rows are copied by row id across every column the grid has and added back after
// it, so the opening row gets id 0.
bool AddOpeningRow(dialogs::GridModel& grid, double listed, double figure) {
  if (RoundAmount(listed) == RoundAmount(figure)) return false;
  // The row goes first: the rows are taken out and put back behind it.
  std::vector<std::vector<GridCell>> rows(grid.RowTotal());
  for (dialogs::RowId r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < grid.ColumnCount(); ++c) rows[r].push_back(grid.Cell(r, c));
  }
  grid.ClearRows();
  std::vector<GridCell> opening(kTranColumnCount);
  opening[kReference] = GridCell::Text("BFWD");
  opening[kDescription] = GridCell::Text("Opening Balance");
  opening[kAmount] = GridCell::Number(figure - listed);
  grid.AddRow(std::move(opening));
  for (auto& row : rows) grid.AddRow(std::move(row));
  return true;
}

// title_ is built from the member inputs_, not from the moved-from parameter.
TransactionsView::TransactionsView(pastel::Session& session, formula::TransactionsInputs inputs, dialogs::Ui& ui,
                                   ListingTable listings)
    : session_(session),
      inputs_(std::move(inputs)),
      ui_(ui),
      listings_(std::move(listings)),
      title_(TransactionsTitle(inputs_.FormulaResult)),
      grid_(MakeTransactionGrid()) {}

// AddOpeningRow puts the opening row at id 0, so 0 is the only id this returns.
std::optional<dialogs::RowId> TransactionsView::opening_row() const {
  if (!opening_) return std::nullopt;
  return dialogs::RowId{0};
}

// Runs once; a later call returns the first result. A company that cannot be entered gives true
// with no rows. A function code with no listing, or with an empty one, lists nothing.
bool TransactionsView::Load() {
  if (loaded_) return !refused_;
  loaded_ = true;
  platform::Variant company = platform::Variant::Text(inputs_.CompanyPath);
  platform::Variant early;
  if (!functions::EnterCompany(session_, company, early, functions::DirectoryTest::kNone)) return true;
  ListingContext context{session_, inputs_, grid_, ui_};
  context.current_period = pastel::GetCurrentPeriod(session_);
  context.code_width = pastel::AccountCodeLength(session_.version);
  const auto listing = listings_.listings.find(inputs_.FunctionType);
  if (listing != listings_.listings.end() && listing->second) {
    try {
      listing->second(context);
    } catch (const std::exception&) {
      // A listing that fails part-way shows what it read; the figure is still the cell's.
    }
  }
  // A refusal clears whatever the listing added and hides the opening row.
  refused_ = context.refused;
  opening_ = context.opening && !refused_;
  if (refused_) grid_.ClearRows();
  return !refused_;
}

}  // namespace tallyx::views
