// The unposted-document listing; see document_listings.h.
#include "views/document_listings.h"

#include <string>
#include <vector>

#include "formula/function_codes.h"
#include "formula/vocabulary.h"
#include "pastel/customers.h"
#include "pastel/document_names.h"
#include "pastel/documents.h"
#include "pastel/gl.h"
#include "pastel/inventory.h"
#include "pastel/job_documents.h"
#include "pastel/sales_codes.h"
#include "platform/text.h"
#include "views/document_columns.h"
#include "views/document_page.h"
#include "views/listing_files.h"
#include "views/transaction_grid.h"

namespace tallyx::views {
namespace {

using dialogs::GridCell;
using pastel::FileId;
using pastel::PastelFile;
using platform::TrimBlanks;

// "code-name": what a line refers to and the name it goes by.
std::string Named(const std::string& code, const std::string& name) { return TrimBlanks(code) + "-" + name; }

// Keeps the row's document type for the document page.
void SetDocumentType(std::vector<GridCell>& row, dialogs::GridModel& grid, int type) {
  // The column is added once per grid and found by name on later rows, so each row writes the same
  // hidden column.
  const size_t column = AddDocumentTypeColumn(grid);
  // The row is built with kTranColumnCount cells and the added column may lie beyond them, so it
  // is grown before the write.
  if (row.size() <= column) row.resize(column + 1);
  row[column] = GridCell::Number(type);
}

}  // namespace

void ListUnpostedDocuments(ListingContext& c) {
  const int function = c.inputs.FunctionType;
  // An unknown document type gives 0; the grid is still relabelled and totalled below, but it
  // stays empty.
  const int type = formula::DocumentTypeCode(TrimBlanks(c.inputs.AccountText));
  // Both filters are trimmed and upper-cased; an empty Param3 lists every line of every document
  // of the type.
  const std::string filter = platform::UpperAscii(TrimBlanks(c.inputs.Param3));
  const std::string store_filter = platform::UpperAscii(TrimBlanks(c.inputs.Param4));
  RelabelColumns(c.grid, DocumentListing::kUnposted);
  SetTotalColumns(c.grid, {kAmount, kTax});
  if (type == 0) return;

  pastel::Session& s = c.session;
  pastel::FileGuard guard(s);
  // Any file that fails to open leaves the listing empty, with no message.
  if (!UseHistoryFiles(s, guard) || !guard.OpenInventoryGroup()) return;
  for (FileId id : {FileId::kAccmasd, FileId::kAccmasc, FileId::kAccsale, FileId::kAccjcode, FileId::kAccgrp,
                    FileId::kAccicat, FileId::kAccstore}) {
    if (UseFile(s, guard, id) == nullptr) return;
  }
  PastelFile* accHistl = s.Loaded(FileId::kAcchistl);
  PastelFile* accprd = s.Loaded(FileId::kAccprd);
  PastelFile* accstkst = s.Loaded(FileId::kAccstkst);

  pastel::WalkDocumentsOfType(s.Loaded(FileId::kAcchisth), type, [&](const PastelFile& header_file) {
    const pastel::HistoryHeader header(header_file);
    const std::string header_sales = TrimBlanks(header.SalesCode());
    const std::string header_cost = TrimBlanks(header.CostCode());
    // The header file is walked on; the lines of each header are read by their own key.
    pastel::WalkDocumentLines(accHistl, header.DocType(), header.DocNumber(), [&](const PastelFile& f) {
      const pastel::HistoryLine line(f);
      const std::string item = TrimBlanks(line.ItemCode()), store = TrimBlanks(line.StoreCode());
      // FindItem returns 0 when the item exists; the category is empty otherwise, so the category
      // filter cannot match an unknown item.
      const bool item_found = pastel::FindItem(accprd, line.ItemCode()) == 0;
      const std::string category = item_found ? TrimBlanks(pastel::Accprd(*accprd).CategoryCode()) : "";
      // This lookup positions the item-in-store record for this item and store, and the next line
      // reads the group from whatever record the store file then holds.
      pastel::FindItemInStore(accstkst, accprd, line.ItemCode(), line.StoreCode());
      const std::string group = pastel::ItemInStore(pastel::ItemInStoreFile(s)).GroupCode();
      if (!filter.empty()) {
        bool listed = false;
        switch (function) {
          // On version 1 the store filter lists every line, without comparing stores.
          case formula::kUnpostStr: listed = s.version == 1 || store == filter; break;
          case formula::kUnpostSle: listed = header_sales == filter; break;
          case formula::kUnpostCst:
            // Versions up to 2 filter on the header's cost code; later versions filter on each
            // line's own cost code.
            listed = (s.version <= 2 ? header_cost : TrimBlanks(line.CostCode())) == filter;
            break;
          case formula::kUnpostGrp: listed = TrimBlanks(group) == filter; break;
          case formula::kUnpostCat: listed = item_found && category == filter; break;
          case formula::kUnpostItem:
            listed = item == filter && (s.version == 1 || store_filter.empty() || store == store_filter);
            break;
          // Any other function code leaves `listed` false, so with a filter set it lists nothing.
          default: break;
        }
        if (!listed) return;
      }
      const int doc_type = line.DocType();
      const std::string account = TrimBlanks(line.AccountCode());
      std::string account_name;
      // Document types 101 to 105 are customer documents and take the customer name; all others
      // take the supplier name.
      if (doc_type >= 101 && doc_type <= 105) {
        PastelFile* accmasd = s.Loaded(FileId::kAccmasd);
        if (pastel::FindCustomer(accmasd, account) == 0) account_name = TrimBlanks(pastel::Accmasd(*accmasd).Name());
      } else {
        PastelFile* accmasc = s.Loaded(FileId::kAccmasc);
        if (pastel::FindSupplier(accmasc, account) == 0) account_name = TrimBlanks(pastel::Accmasc(*accmasc).Name());
      }
      PastelFile* accsale = s.Loaded(FileId::kAccsale);
      // Each name lookup leaves the name empty when the code is not found, and Named then shows
      // just "code-".
      const std::string salesman = pastel::FindSalesCode(accsale, TrimBlanks(line.SalesCode())) == 0
                                       ? TrimBlanks(pastel::Accsale(*accsale).Name())
                                       : "";
      PastelFile* accstore = s.Loaded(FileId::kAccstore);
      const std::string store_name =
          pastel::FindStore(accstore, store) == 0 ? TrimBlanks(pastel::Accstore(*accstore).Name()) : "";
      PastelFile* accjcode = s.Loaded(FileId::kAccjcode);
      const std::string job = pastel::FindJobCode(accjcode, TrimBlanks(line.CostCode())) == 0
                                  ? TrimBlanks(pastel::JobCode(*accjcode).Description())
                                  : "";
      PastelFile* accicat = s.Loaded(FileId::kAccicat);
      const std::string category_name = pastel::FindInventoryCategory(accicat, category) == 0
                                            ? TrimBlanks(pastel::Accicat(*accicat).Description())
                                            : "";
      PastelFile* accgrp = s.Loaded(FileId::kAccgrp);
      const std::string group_name =
          pastel::FindGroup(accgrp, TrimBlanks(group)) == 0 ? pastel::Accgrp(*accgrp).Description() : "";

      std::vector<GridCell> row(kTranColumnCount);
      row[kReference] = GridCell::Text(TrimBlanks(line.DocNumber()));
      row[kAccount] = GridCell::Text(Named(account, account_name));
      row[kDate] = GridCell::Date(line.Date());
      row[kAmount] = GridCell::Number(line.LineTotal());
      // The Tax column carries total cost: a unit cost of 2.5 on a quantity of 4 shows as 10.
      row[kTax] = GridCell::Number(line.UnitCost() * line.Quantity());
      row[kDescription] = GridCell::Text(TrimBlanks(line.Description()));
      row[kBankAmount] = GridCell::Number(line.Quantity());
      row[kCurrencyTax] = GridCell::Text(item);
      row[kCurrency] = GridCell::Text(Named(line.SalesCode(), salesman));
      row[kExchangeRate] = GridCell::Text(Named(store, store_name));
      row[kCostCode] = GridCell::Text(Named(line.CostCode(), job));
      row[kContra] = GridCell::Text(Named(category, category_name));
      // Line types are stored with 100 added, so 103 is shown under list name 3.
      row[kEntryType] = GridCell::Text(pastel::DocumentListName(doc_type - 100));
      row[kBatchNo] = GridCell::Text(Named(group, group_name));
      // The hidden type column is what OpenDocumentPage reads back to find this document.
      SetDocumentType(row, c.grid, line.DocType());
      c.grid.AddRow(std::move(row));
    });
  });
}

}  // namespace tallyx::views
