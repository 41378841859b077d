// The stock, sales-analysis and customer-item listings; see stock_listings.h.
//
// The line test reads its period range and the purchases setting once per listing, not once per line: both
// depend only on the formula and the parameter records, and a category listing runs the test over every line
// of every item of the category.
#include "views/stock_listings.h"

#include <algorithm>
#include <string>
#include <vector>

#include "formula/function_codes.h"
#include "functions/inventory_periods.h"
#include "functions/job_costs.h"
#include "functions/ledger_periods.h"
#include "pastel/customers.h"
#include "pastel/documents.h"
#include "pastel/inventory.h"
#include "pastel/job_documents.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "views/document_columns.h"
#include "views/document_page.h"
#include "views/listing_files.h"
#include "views/transaction_grid.h"

namespace tallyx::views {
namespace {

using dialogs::FooterKind;
using dialogs::GridCell;
using pastel::FileId;
using pastel::PastelFile;
using platform::TrimBlanks;

// Keeps the row's document type for the document page.
void SetDocumentType(std::vector<GridCell>& row, dialogs::GridModel& grid, int type) {
  // The index AddDocumentTypeColumn returns can lie past the kTranColumnCount cells a row is built
  // with, so the row is widened to reach it before the type is stored as a number.
  const size_t column = AddDocumentTypeColumn(grid);
  if (row.size() <= column) row.resize(column + 1);
  row[column] = GridCell::Number(type);
}

// Cuts `text` to `width` and fills it with blanks: "AB" at width 4 gives "AB  ", and "ABCDEF"
// gives "ABCD". The walks and the Account text use this fixed-width form.
std::string PadTo(std::string_view text, size_t width) {
  std::string s(text.substr(0, std::min(text.size(), width)));
  s.resize(width, ' ');
  return s;
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Whether the purchase documents are goods received notes (type 7) rather than purchase invoices (8).
bool GoodsReceivedNotes(const pastel::Session& s, const PastelFile* accprmdc) {
  // Version 1 counts as goods received notes without looking further; otherwise the document
  // parameter record's process flag decides, and with no such file the answer is false.
  return s.version == 1 || (accprmdc != nullptr && pastel::Accprmdc(*accprmdc).ProcessFlag() == 1);
}

// The line test of the item and category listings, set up once for a listing.
class LineTest {
 public:
  // The period text gives the range. For every function except the opening, last-year and unposted
  // ones, and unless the text says LAST YEAR, the range moves up by 100, so periods 1 to 3 test as
  // 101 to 103.
  LineTest(int function, const std::string& period_text, bool goods_received) : function_(function) {
    text_ = period_text;
    const functions::InventoryPeriod p = functions::ReadInventoryPeriod(period_text);
    from_ = p.first;
    to_ = p.last;
    if (function != formula::kICOpening && function != formula::kICLastYear && function != formula::kICUnposted &&
        !Contains(period_text, "LAST YEAR")) {
      from_ += 100;
      to_ += 100;
    }
    purchase_ = goods_received ? 7 : 8;
  }

  // kStop marks a line of another item. ListItem adds only kList lines, and WalkItemLines already
  // ends at another item.
  enum class Verdict { kStop, kPass, kList };

  Verdict Test(const pastel::HistoryLine& line, const std::string& item, const std::string& store) const {
    if (TrimBlanks(line.ItemCode()) != item) return Verdict::kStop;
    // The store as the item's figure reads it: the item's record in that store, so a blank store is the
    // blank store and not every store (the rows must add up to the figure beside them).
    if (TrimBlanks(line.StoreCode()) != store) return Verdict::kPass;
    // Only line types 0 and 4 are listed; a line of any other type passes.
    if (line.LineType() != 0 && line.LineType() != 4) return Verdict::kPass;
    return Listed(line.Period(), line.DocType()) ? Verdict::kList : Verdict::kPass;
  }

 private:
  bool InRange(int period) const { return period >= 0 && period <= 255 && period >= from_ && period <= to_; }

  // Types 3 to 5 are sales and 11 to 23 journals. The opening figure takes periods outside both 1
  // to 13 and 101 to 113, and the last-year figure takes periods 1 to 13; neither checks the range
  // or the type. Purchases are types 9 and 10 and the purchase type; stock adds sales and types 9
  // to 23; cost takes what stock leaves out. With goods received notes the purchase type is 7, so
  // a type 8 line counts as cost.
  bool Listed(int period, int type) const {
    const bool sale = type >= 3 && type <= 5;
    const bool journal = type >= 11 && type <= 23;
    switch (function_) {
      case formula::kICOpening: return !(period >= 1 && period <= 13) && !(period >= 101 && period <= 113);
      case formula::kICLastYear: return period >= 1 && period <= 13;
      case formula::kICPurchase: return InRange(period) && (type == 9 || type == 10 || type == purchase_);
      case formula::kICAdjust: return InRange(period) && journal;
      case formula::kICStock: return InRange(period) && (sale || (type >= 9 && type <= 23) || type == purchase_);
      case formula::kICCost: return InRange(period) && !sale && !(type >= 9 && type <= 23) && type != purchase_;
      case formula::kICUnposted: return UnpostedListed(type);
      default: return InRange(period) && sale;  // ICSale, ICValue, ICCatValue, ICCatCost
    }
  }

  // The unposted figure ignores the period. The period text, upper-cased by the callers, picks the
  // document types: TOTAL, BATCHQTY, SALESORDER or PURCHASEORDER, where BATCHQTY also takes the
  // purchase type plus 100 (107 or 108). Any other text lists every type.
  bool UnpostedListed(int type) const {
    if (text_ == "TOTAL") return (type >= 102 && type <= 106) || type == 109 || type == 120;
    if (text_ == "BATCHQTY") {
      return (type >= 103 && type <= 105) || type == 109 || type == 120 || type == purchase_ + 100;
    }
    if (text_ == "SALESORDER") return type == 102;
    if (text_ == "PURCHASEORDER") return type == 106;
    return true;
  }

  int function_;
  std::string text_;
  int from_ = 1, to_ = 13;
  int purchase_ = 8;
};

// The item and category listings: the files, the test and the rows.
class StockRun {
 public:
  // guard_ holds the files that Open loads for as long as the run lives; the rows go into the
  // context's grid.
  explicit StockRun(ListingContext& c) : c_(c), guard_(c.session) {}

  // Opens the history files and three parameter files, plus the inventory group for a category
  // listing; any failure returns false and nothing is listed. The stock parameter record is read
  // because AddRow names documents from it. The document parameter record is read before
  // GoodsReceivedNotes checks its process flag.
  bool Open(bool with_items) {
    if (!UseHistoryFiles(c_.session, guard_)) return false;
    for (FileId id : {FileId::kAccprmgl, FileId::kAccprmst, FileId::kAccprmdc}) {
      if (UseFile(c_.session, guard_, id) == nullptr) return false;
    }
    if (with_items && !guard_.OpenInventoryGroup()) return false;
    accprmst_ = c_.session.Loaded(FileId::kAccprmst);
    pastel::ReadParameterRecord(accprmst_);
    PastelFile* accprmdc = c_.session.Loaded(FileId::kAccprmdc);
    pastel::ReadParameterRecord(accprmdc);
    goods_received_ = GoodsReceivedNotes(c_.session, accprmdc);
    return true;
  }

  // Lists the lines of one item that pass the test, from the first line of the item in key order.
  void ListItem(const LineTest& test, const std::string& item_code, const std::string& store_code) {
    // The trimmed codes are compared with the trimmed line fields; the padded ones key the walk
    // and fill the Account text.
    const std::string item = TrimBlanks(item_code), store = TrimBlanks(store_code);
    // The walk itself stops at the first line of another item, where the line test would.
    pastel::WalkItemLines(c_.session.Loaded(FileId::kAcchistl), item_code, [&](const PastelFile& f) {
      const pastel::HistoryLine line(f);
      if (test.Test(line, item, store) == LineTest::Verdict::kList) AddRow(line, item_code, store_code);
    });
  }

  bool goods_received() const { return goods_received_; }

 private:
  // The item listings reuse the grid's columns. Amount holds the quantity and Tax the cost, unit
  // cost times quantity, so 3 at 2.50 gives 7.50. Bank Amount holds the unit price, Currency
  // Amount the line total, Currency Tax the account code, Currency the document's name and
  // Exchange Rate the sales code.
  void AddRow(const pastel::HistoryLine& line, const std::string& item_code, const std::string& store_code) {
    std::vector<GridCell> row(kTranColumnCount);
    row[kReference] = GridCell::Text(TrimBlanks(line.DocNumber()));
    // Item and store each keep their full padded width around the slash, so every row's Account
    // text has the same length.
    row[kAccount] =
        GridCell::Text(PadTo(item_code, pastel::kItemCodeWidth) + "/" + PadTo(store_code, pastel::kStoreCodeWidth));
    row[kDate] = GridCell::Date(line.Date());
    row[kAmount] = GridCell::Number(line.Quantity());
    row[kTax] = GridCell::Number(line.UnitCost() * line.Quantity());
    row[kDescription] = GridCell::Text(TrimBlanks(line.Description()));
    row[kBankAmount] = GridCell::Number(line.UnitPrice());
    row[kCurrencyAmount] = GridCell::Number(line.LineTotal());
    row[kCurrencyTax] = GridCell::Text(TrimBlanks(line.AccountCode()));
    row[kCurrency] = GridCell::Text(StockDocumentName(*accprmst_, line.DocType()));
    row[kExchangeRate] = GridCell::Text(TrimBlanks(line.SalesCode()));
    SetDocumentType(row, c_.grid, line.DocType());
    c_.grid.AddRow(std::move(row));
  }

  ListingContext& c_;
  pastel::FileGuard guard_;
  PastelFile* accprmst_ = nullptr;
  bool goods_received_ = false;
};

// Adds the column's number over every stored row id up to RowTotal rather than over view
// positions, so view order does not change the sum.
double ColumnSum(const dialogs::GridModel& grid, size_t column) {
  double sum = 0;
  for (dialogs::RowId r = 0; r < grid.RowTotal(); ++r) sum += grid.Cell(r, column).number();
  return sum;
}

}  // namespace

void ListInventoryItem(ListingContext& c) {
  RelabelColumns(c.grid, DocumentListing::kInventory);
  StockRun run(c);
  if (run.Open(false)) {
    // The item and store are upper-cased and padded to their key widths; the period text from
    // Param4 is upper-cased for the keyword tests.
    const std::string item = PadTo(platform::UpperAscii(c.inputs.AccountText), pastel::kItemCodeWidth);
    const std::string store = PadTo(platform::UpperAscii(c.inputs.Param3), pastel::kStoreCodeWidth);
    const std::string period = platform::UpperAscii(c.inputs.Param4);
    run.ListItem(LineTest(c.inputs.FunctionType, period, run.goods_received()), item, store);
  }
  SetTotalColumns(c.grid, {kAmount, kTax});
  if (c.inputs.FunctionType == formula::kICCost) {
    // The average cost of what the listing shows: its cost total over its quantity total.
    const double quantity = ColumnSum(c.grid, kAmount);
    // With zero quantity the footer text is empty, so nothing is divided; 4 units costing 10 give
    // "Average Cost: 2.5000".
    const std::string text =
        quantity == 0 ? "" : "Average Cost: " + platform::FixedNumberText(ColumnSum(c.grid, kTax) / quantity, 4);
    c.grid.SetFooter(kDescription, FooterKind::kValue, GridCell::Text(text));
  }
}

void ListInventoryCategory(ListingContext& c) {
  RelabelColumns(c.grid, DocumentListing::kInventory);
  StockRun run(c);
  if (run.Open(true)) {
    const std::string category = platform::UpperAscii(c.inputs.AccountText);
    const std::string store = PadTo(platform::UpperAscii(c.inputs.Param3), pastel::kStoreCodeWidth);
    const LineTest test(c.inputs.FunctionType, platform::UpperAscii(c.inputs.Param4), run.goods_received());
    // All of the category's item codes are gathered first. Each item's lines are then listed in
    // that order with the one test.
    std::vector<std::string> items;
    pastel::WalkInventoryCategory(c.session.Loaded(FileId::kAccprd), category,
                                  [&](const PastelFile& f) { items.push_back(pastel::Accprd(f).ItemCode()); });
    for (const std::string& item : items) run.ListItem(test, PadTo(item, pastel::kItemCodeWidth), store);
  }
  SetTotalColumns(c.grid, {kAmount, kTax, kCurrencyAmount});
}

void ListSalesAnalysis(ListingContext& c) {
  RelabelColumns(c.grid, DocumentListing::kSalesAnalysis);
  // These are set before any file is opened, so the footer's sums are marked even when a file
  // fails to open.
  SetTotalColumns(c.grid, {kAmount, kTax, kBankAmount, kCurrencyAmount, kEntryType});
  pastel::FileGuard guard(c.session);
  if (!UseHistoryFiles(c.session, guard)) return;
  for (FileId id : {FileId::kAccprmgl, FileId::kAccprmst}) {
    if (UseFile(c.session, guard, id) == nullptr) return;
  }
  if (!guard.OpenInventoryGroup()) return;
  PastelFile* accprmst = c.session.Loaded(FileId::kAccprmst);
  pastel::ReadParameterRecord(accprmst);
  const functions::SalesAnalysisPeriod p = functions::ReadSalesAnalysisPeriod(c.inputs.Param3);
  // Unless Param3 says LAST YEAR the range moves up by 100, so periods 1 to 12 read as 101 to 112.
  const int shift = Contains(platform::UpperAscii(c.inputs.Param3), "LAST YEAR") ? 0 : 100;
  const int from = p.first + shift, to = p.last + shift;
  const std::string code = platform::UpperAscii(c.inputs.AccountText);
  pastel::WalkSalesCodeLines(c.session.Loaded(FileId::kAcchistl), code, [&](const PastelFile& f) {
    const pastel::HistoryLine line(f);
    const int period = line.Period();
    // Lines of type 7, lines outside the range and documents above type 10 are skipped without
    // ending the walk.
    if (line.LineType() == 7 || period < from || period > to || line.DocType() > 10) return;
    const double cost = line.UnitCost() * line.Quantity();
    // Profit is the line total less the cost. A total of 150 for 5 units at a unit cost of 20
    // gives a cost of 100 and a profit of 50, shown in both Currency Amount and Entry Type, whose
    // sums the footer shows.
    const double profit = line.LineTotal() - cost;
    std::vector<GridCell> row(kTranColumnCount);
    row[kReference] = GridCell::Text(TrimBlanks(line.DocNumber()));
    row[kAccount] = GridCell::Text(TrimBlanks(line.ItemCode()));
    row[kDate] = GridCell::Date(line.Date());
    row[kAmount] = GridCell::Number(line.Quantity());
    row[kTax] = GridCell::Number(cost);
    row[kDescription] = GridCell::Text(TrimBlanks(line.Description()));
    row[kBankAmount] = GridCell::Number(line.LineTotal());
    row[kCurrencyAmount] = GridCell::Number(profit);
    row[kCurrencyTax] = GridCell::Text(TrimBlanks(line.AccountCode()));
    row[kCurrency] = GridCell::Text(DocumentDisplayName(*accprmst, line.DocType()));
    row[kExchangeRate] = GridCell::Text(TrimBlanks(line.SalesCode()));
    row[kEntryType] = GridCell::Number(profit);
    SetDocumentType(row, c.grid, line.DocType());
    c.grid.AddRow(std::move(row));
  });
}

void ListCustomerItem(ListingContext& c) {
  RelabelColumns(c.grid, DocumentListing::kCustomerItem);
  SetTotalColumns(c.grid, {kAmount, kTax});
  pastel::FileGuard guard(c.session);
  if (!UseHistoryFiles(c.session, guard) || UseFile(c.session, guard, FileId::kAccmasd) == nullptr) return;
  // The customer code is trimmed, upper-cased and padded to 6 characters on version 1 and to 7
  // otherwise; the item is padded but keeps its case.
  const std::string customer =
      PadTo(platform::UpperAscii(TrimBlanks(c.inputs.AccountText)), c.session.version == 1 ? 6 : 7);
  const std::string item = PadTo(c.inputs.Param3, pastel::kItemCodeWidth);
  // A blank store takes every store here, unlike the item listings, where a blank store matches
  // only the blank store.
  const std::string store = TrimBlanks(c.inputs.Param4);
  functions::LedgerPeriod p = functions::ReadSalesPeriod(c.inputs.Param5);
  // The sales period moves up by 100 unless it names last year.
  if (!p.last_year) {
    p.first += 100;
    p.last += 100;
  }
  pastel::WalkAccountItemLines(c.session.Loaded(FileId::kAcchistl), customer, item, [&](const PastelFile& f) {
    const pastel::HistoryLine line(f);
    const int type = line.DocType(), period = line.Period();
    // Only sales documents (types 3 to 5) in the period are kept; other lines are skipped without
    // ending the walk.
    if (type < 3 || type > 5 || period < p.first || period > p.last) return;
    if (!store.empty() && TrimBlanks(line.StoreCode()) != store) return;
    std::vector<GridCell> row(kTranColumnCount);
    row[kReference] = GridCell::Text(TrimBlanks(line.DocNumber()));
    row[kAccount] = GridCell::Text(TrimBlanks(line.ItemCode()));
    row[kDate] = GridCell::Date(line.Date());
    // This listing fills Amount with the line total and Tax with the quantity, and it puts the
    // store code in Bank Amount as text.
    row[kAmount] = GridCell::Number(line.LineTotal());
    row[kTax] = GridCell::Number(line.Quantity());
    row[kDescription] = GridCell::Text(TrimBlanks(line.Description()));
    row[kBankAmount] = GridCell::Text(TrimBlanks(line.StoreCode()));
    SetDocumentType(row, c.grid, line.DocType());
    c.grid.AddRow(std::move(row));
  });
}

}  // namespace tallyx::views
