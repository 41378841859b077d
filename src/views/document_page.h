// The document page of the transactions view: the header, the account's name and address, the lines and the
// amounts of the document behind a listed row, as the window draws them. A row of a listing that reads
// document lines carries its document type, so that the document is found by number and type; other rows
// (ledger transactions) are found by number alone, the first document of that number.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dialogs/grid_model.h"
#include "pastel/session.h"

namespace tallyx::views {

// The hidden column in which the document listings keep each row's document type.
inline constexpr const char* kDocTypeColumn = "DocType";
size_t AddDocumentTypeColumn(dialogs::GridModel& grid);

inline constexpr int kDocumentPageWidth = 700;
inline constexpr int kListPageWidth = 992;

struct DocumentPageLine {
  std::string item_code, description, quantity, unit, unit_price, discount_pct, tax, total_price, net_price, home_value;
};

struct DocumentPage {
  std::string company_name;  // "Company Name:"
  std::string doc_no, account_no, doc_date, doc_type;
  std::string address;  // the account's name, then its postal address, one line each
  std::string your_reference, sales_code, cost_code, due_date, freight_method, ship_deliver;
  std::string deliver_to;                                                 // "Deliver To: " and the delivery address
  std::string overall_discount, amount, vat, total, discount, net_price;  // formatted with the currency symbol
  std::string home_value_caption;                                         // "Home Value (R)"
  std::vector<DocumentPageLine> lines;
};

// The headings of the lines grid, the last one replaced by the page's home value caption.
std::vector<std::string> DocumentLineHeadings(const DocumentPage& page);

// What a double-click on a row found.
struct DocumentLookup {
  std::optional<DocumentPage> page;  // the document
  std::string message;               // or a message to show; neither: nothing happens
};

// Looks up the document of the row at `position` in the grid's view. The session's company must be set.
DocumentLookup OpenDocumentPage(pastel::Session& session, const dialogs::GridModel& grid, size_t position);

// An amount as the page's amount boxes show it: "%s,0.00;%s(,0.00)" with the symbol in both places.
std::string CurrencyAmountText(const std::string& symbol, double value);

}  // namespace tallyx::views
