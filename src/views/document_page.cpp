// The document page; see document_page.h.
#include "views/document_page.h"

#include <cmath>

#include "pastel/currencies.h"
#include "pastel/customers.h"
#include "pastel/documents.h"
#include "pastel/gl.h"
#include "pastel/inventory.h"
#include "pastel/job_documents.h"
#include "pastel/openers.h"
#include "platform/number_format.h"
#include "platform/short_date.h"
#include "platform/text.h"
#include "views/document_columns.h"
#include "views/transaction_grid.h"

namespace tallyx::views {
namespace {

using pastel::FileId;
using pastel::PastelFile;
using platform::TrimBlanks;

// Ten headings, one per page line column; DocumentLineHeadings replaces the last one with the
// currency caption.
const char* const kLineHeadings[] = {"Item Code", "Description", "Quantity",    "Unit",      "Unit Price",
                                     "Disc %",    "Tax/VAT",     "Total Price", "Net Price", "Home Value"};

// Types 1 to 5 and their stored forms 101 to 105 are the customer documents; every other type is
// looked up as a supplier document.
bool IsCustomerDocument(int type) { return (type >= 1 && type <= 5) || (type >= 101 && type <= 105); }

std::string Grouped(double value) {
  // Thousands separated by ",", two decimals, as the display format ",0.00" shows them.
  const std::string plain = platform::FixedNumberText(std::fabs(value), 2);
  const size_t point = plain.find('.');
  std::string whole = plain.substr(0, point);
  // Commas are inserted from the right: "1234567" gets one at index 4, then one at index 1, giving
  // "1,234,567"; whole parts of three digits or fewer are left untouched.
  for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3) whole.insert(static_cast<size_t>(i), ",");
  return whole + plain.substr(point);
}

std::string Fixed2(double v) { return platform::FixedNumberText(v, 2); }

DocumentPage Fill(pastel::Session& s, const PastelFile& header_file) {
  const pastel::HistoryHeader h(header_file);
  DocumentPage page;
  PastelFile* accprmgl = s.Loaded(FileId::kAccprmgl);
  PastelFile* accfcurr = s.Loaded(FileId::kAccfcurr);
  page.company_name = TrimBlanks(s.company_name);  // read from the GL parameter record on entering the company
  page.doc_no = h.DocNumber();
  page.account_no = TrimBlanks(h.AccountCode());
  page.doc_date = platform::FormatShortDate(h.DocDate());
  // The due date is always the document date here.
  page.due_date = page.doc_date;
  page.doc_type = DocumentDisplayName(s.File(FileId::kAccprmst), h.DocType());
  page.your_reference = TrimBlanks(h.YourReference());
  page.sales_code = TrimBlanks(h.SalesCode());
  page.cost_code = TrimBlanks(h.CostCode());
  page.freight_method = TrimBlanks(h.FreightMethod());
  page.ship_deliver = TrimBlanks(h.ShipDeliver());
  // Each delivery address line is kept even when it is blank, so the block always has the same
  // number of lines.
  page.deliver_to = "Deliver To: \n";
  for (int i = 1; i <= pastel::kAddressLines; ++i) {
    if (i > 1) page.deliver_to += "\n";
    page.deliver_to += TrimBlanks(h.DeliveryAddress(i));
  }

  // Stays 0 when no customer or supplier matches the account, which gives the home currency's
  // symbol below.
  int currency = 0;
  // Generic over the customer and the supplier record, since both supply the name, the postal
  // address lines and the currency number.
  auto address = [&](const auto& master) {
    page.address = TrimBlanks(master.Name());
    for (int i = 1; i <= pastel::kAddressLines; ++i) page.address += "\n" + TrimBlanks(master.PostalAddress(i));
    currency = master.CurrencyNo();
  };
  if (IsCustomerDocument(h.DocType())) {
    PastelFile* accmasd = s.Loaded(FileId::kAccmasd);
    if (pastel::FindCustomer(accmasd, page.account_no) == 0) address(pastel::Accmasd(*accmasd));
  } else {
    PastelFile* accmasc = s.Loaded(FileId::kAccmasc);
    if (pastel::FindSupplier(accmasc, page.account_no) == 0) address(pastel::Accmasc(*accmasc));
  }
  // Symbols are stored in three characters; the blanks that fill them are no part of the symbol.
  const std::string symbol = platform::TrimRightBlanks(pastel::CurrencySymbol(accprmgl, accfcurr, currency));
  page.home_value_caption =
      "Home Value (" + platform::TrimRightBlanks(pastel::CurrencySymbol(accprmgl, accfcurr, 0)) + ")";

  double discount = 0, net_total = 0;
  pastel::WalkDocumentLines(s.Loaded(FileId::kAcchistl), h.DocType(), h.DocNumber(), [&](const PastelFile& f) {
    const pastel::HistoryLine line(f);
    DocumentPageLine row;
    const int line_type = line.LineType();
    // Only line types 4 and 6 show an item code; other lines show just their description.
    if (line_type == 4 || line_type == 6) row.item_code = TrimBlanks(line.ItemCode());
    row.description = TrimBlanks(line.Description());
    double total_price = 0, net_price = 0;
    // Type 7 lines fill only the description; every price cell stays empty and both prices stay 0
    // for the totals.
    if (line_type != 7) {
      const double pct = line.DiscountPct() / 100.0;
      total_price = line.Quantity() * line.DocUnitPrice();
      net_price = pct == 0 ? total_price : total_price - total_price * pct / 100.0;
      // The quantity shows four decimals, while the money cells use two.
      row.quantity = platform::FixedNumberText(line.Quantity(), 4);
      row.unit = TrimBlanks(line.Unit());
      row.unit_price = Fixed2(line.DocUnitPrice());
      row.discount_pct = Fixed2(pct);
      row.tax = Fixed2(line.LineTax());
      row.total_price = Fixed2(total_price);
      row.net_price = Fixed2(net_price);
      row.home_value = Fixed2(line.LineTotal());
    }
    const double v = line.NetValue();
    discount += (total_price - v) + (net_price - v);
    net_total += total_price;
    page.lines.push_back(std::move(row));
  });

  // The footer amounts come from the header's own totals, not from the lines walked above, apart
  // from the discount and net price.
  page.overall_discount = CurrencyAmountText(symbol, h.OverallDiscount());
  page.amount = CurrencyAmountText(symbol, h.DocAmount());
  page.vat = CurrencyAmountText(symbol, h.DocTax());
  page.total = CurrencyAmountText(symbol, h.DocAmount() + h.DocTax());
  page.discount = CurrencyAmountText(symbol, discount);
  page.net_price = CurrencyAmountText(symbol, net_total);
  return page;
}

}  // namespace

size_t AddDocumentTypeColumn(dialogs::GridModel& grid) {
  // Calling this again on the same grid returns the existing column rather than adding a second
  // one.
  if (auto existing = grid.FindColumn(kDocTypeColumn)) return *existing;
  dialogs::GridColumn column;
  column.name = kDocTypeColumn;
  column.caption = "Doc Type No";
  // Hidden, fixed in place and with no decimals, because the column only carries the type for
  // lookup.
  column.visible = false;
  column.movable = false;
  column.decimals = 0;
  return grid.AddColumn(std::move(column));
}

std::vector<std::string> DocumentLineHeadings(const DocumentPage& page) {
  std::vector<std::string> headings(std::begin(kLineHeadings), std::end(kLineHeadings));
  // An empty caption keeps the plain "Home Value" heading.
  if (!page.home_value_caption.empty()) headings.back() = page.home_value_caption;
  return headings;
}

std::string CurrencyAmountText(const std::string& symbol, double value) {
  // Rounding happens before formatting: -1234.505 with symbol "R" becomes -1234.51 and then
  // "R(1,234.51)".
  const double cents = platform::RoundHalfAwayFromZero(value, 2);
  if (cents < 0) return symbol + "(" + Grouped(cents) + ")";
  return symbol + Grouped(cents);
}

DocumentLookup OpenDocumentPage(pastel::Session& s, const dialogs::GridModel& grid, size_t position) {
  DocumentLookup result;
  if (position >= grid.RowCount()) return result;
  const dialogs::RowId row = grid.RowAt(position);
  const std::string reference = TrimBlanks(grid.Cell(row, kReference).text());
  // Document numbers have 8 characters: a longer reference names no document.
  if (reference.empty() || reference.size() > static_cast<size_t>(pastel::kDocNumberWidth)) return result;
  int type = 0;
  if (const auto column = grid.FindColumn(kDocTypeColumn)) {
    // Without the hidden type column the type stays 0 for the lookup below.
    type = static_cast<int>(grid.Cell(row, *column).number());
  }

  pastel::FileGuard guard(s);
  for (FileId id : {FileId::kAccprmgl, FileId::kAccmasd, FileId::kAccmasc, FileId::kAccfcurr}) {
    if (!guard.Open(id)) return result;
  }
  if (!guard.OpenHistoryGroup()) return result;
  // The result is not checked, so a company without this file still gets a page, with empty type
  // names.
  guard.Open(FileId::kAccprmst);  // the company's document names; the page does without them
  pastel::ReadParameterRecord(s.Loaded(FileId::kAccprmst));
  PastelFile* accHisth = s.Loaded(FileId::kAcchisth);
  // A document that cannot be found gives no page and no message.
  if (pastel::FindDocument(accHisth, reference, type) != 0) return result;
  // A header whose number differs from the reference gives the user a message instead of a page.
  if (TrimBlanks(pastel::HistoryHeader(*accHisth).DocNumber()) != reference) {
    result.message = "A master document number can not be found with reference no: " + reference;
    return result;
  }
  result.page = Fill(s, *accHisth);
  return result;
}

}  // namespace tallyx::views
