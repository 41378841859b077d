// The account details pages of the inventory: stores, groups and items.
#include "pastel/calendar.h"
#include "pastel/customers.h"
#include "pastel/gl.h"
#include "pastel/inventory.h"
#include "pastel/lookup.h"
#include "pastel/openers.h"
#include "pastel/price_lists.h"
#include "platform/short_date.h"
#include "platform/text.h"
#include "views/details_parts.h"
#include "views/details_view.h"
#include "views/transactions_view.h"

namespace tallyx::views {

using dialogs::GridCell;
using pastel::FileId;
using pastel::PastelFile;

// A missing store, or a store file that does not open, gives one Name line with Not Found. The
// group line shows the description of the store's default group, and stays empty when the group
// file does not open or has no such group.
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

// A missing group or an unopened group file gives one Group Name line with Not Found. The GL
// master is opened only to name the group's accounts.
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
  // The accounts are held in a local value so that the pointers in the table below stay valid
  // through the loop.
  const pastel::TStkIntGrp accounts = g.Accounts();
  head.items.push_back(Text("Group Code:", Trimmed(g.GroupCode())));
  head.items.push_back(Text("Group Name:", Trimmed(g.Description())));
  head.items.push_back(Text("Default buy Tax:", std::to_string(g.PurchaseTax())));
  head.items.push_back(Text("Default Sell Tax:", std::to_string(g.SalesTax())));
  // Each of the seven GL accounts yields two items: its code in display form and its description.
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
    // The description lookup gets the untrimmed code; AccountDescription trims it only to test for
    // a blank code.
    head.items.push_back(Text(std::string(label) + " Name", AccountDescription(accmas, *code)));
  }
  page_.sections.push_back(std::move(head));
}

namespace {

// The item's own fields, at the head of the page.
DetailSection ItemHead(pastel::Session& session, const pastel::Accprd& item) {
  DetailSection head;
  // Item categories exist from session version 2; earlier versions show no category line. The
  // outer Trimmed drops the trailing space when no description is found, so code A1 alone shows as
  // A1.
  const bool categories = session.version >= 2;
  std::string category;
  if (categories) {
    std::string description;
    if (pastel::FindInventoryCategory(session.Loaded(FileId::kAccicat), item.CategoryCode()) == 0) {
      description = Trimmed(pastel::Accicat(*session.Loaded(FileId::kAccicat)).Description());
    }
    category = Trimmed(Trimmed(item.CategoryCode()) + " " + description);
  }
  head.items.push_back(Text("Item code:", Trimmed(item.ItemCode())));
  head.items.push_back(Text("Name:", Trimmed(item.Description())));
  head.items.push_back(Check("Blocked", item.Blocked()));
  if (categories) head.items.push_back(Text("Category:", category));
  // Discount types 0 to 3 map to the four options; any other value selects none.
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
  return head;
}

// The fields of the item in the selected store that the head shows.
void AddStoreHead(pastel::Session& session, const pastel::ItemInStore& s, int cost_decimals, DetailSection& head) {
  // The group shows as code - description when the group is found, otherwise as the code alone.
  std::string group = Trimmed(s.GroupCode());
  if (pastel::FindGroup(session.Loaded(FileId::kAccgrp), group) == 0) {
    group += " - " + Trimmed(pastel::Accgrp(*session.Loaded(FileId::kAccgrp)).Description());
  }
  head.items.push_back(Text("Inventory Group:", group));
  head.items.push_back(Text("Bin Number: ", Trimmed(s.BinLocation())));
  // The average cost is the item's cost for period 13.
  head.items.push_back(Text("Average:", Fixed(s.Cost(13), cost_decimals)));
  head.items.push_back(Text("Last Unit:", Fixed(s.LastYearCost(), cost_decimals)));
}

// Selling and future prices of the item in the store, and its special price.
void AddPrices(pastel::Session& session, const pastel::ItemInStore& s, const PastelFile& accprmst, int price_decimals,
               DetailsPage& page) {
  // 10 lists, 3 in versions 1 and 2.
  const int lists = session.version <= 2 ? 3 : pastel::kPriceLists;
  // Builds the current or the future price grid with one row per price list. GP is the exclusive
  // price less the period 13 cost, and GP % is taken on the exclusive price: 150 against a cost of
  // 100 gives 50 and 33.33. A zero exclusive price skips the division and leaves both at 0, which
  // NonZero shows as empty cells.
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
      // Row names come from the stock parameter record, which may be the absent file.
      grid.AddRow({Label(pastel::PriceListNameOf(accprmst, n)), NonZero(ex), NonZero(inc), NonZero(gp), NonZero(pct)});
    }
    return grid;
  };
  page.grids.push_back({"SellPrice", "Selling Prices", price_grid(false)});
  page.grids.push_back({"FuturePrice", "Future Prices", price_grid(true)});
  DetailSection prices{"Special Prices", {}};
  // Special prices use the price decimals, while the price grids use the default 2.
  prices.items.push_back(Text("Special Price Exclusive", Fixed(s.SpecialPrice(), price_decimals)));
  prices.items.push_back(Text("Special Price Inclusive", Fixed(s.SpecialPriceInc(), price_decimals)));
  prices.items.push_back(Text("Applies From", platform::FormatShortDate(s.SpecialStart())));
  prices.items.push_back(Text("Applies To", platform::FormatShortDate(s.SpecialEnd())));
  page.sections.push_back(std::move(prices));
}

// The item's activity in the store by period, then its levels (which show the activity's closing quantity).
void AddActivityAndLevels(pastel::Session& session, const pastel::ItemInStore& s, const std::string& item_code,
                          const std::string& store, int qty_decimals, DetailsPage& page) {
  // The running quantity starts from the opening quantity plus last year's movement and adds
  // purchases and adjustments less sales each period: opening 10, purchases 5, adjustments -1 and
  // sales 3 give 11 after period 1.
  double quantity = s.OpeningQty() + s.LastYearMovement();
  const double opening = quantity;
  dialogs::GridModel activity = MakeGrid({"Details", "Purchase Quantity", "Adjust Quantity", "Sales Quantity",
                                          "Quantity on hand", "Average Cost", "Sales Value"});
  // The opening sits in the adjust and on-hand columns, which is why the adjust total below starts
  // from it.
  activity.AddRow({Label("Opening"), GridCell(), NonZero(opening), GridCell(), NonZero(opening)});
  double purchases = 0, adjustments = opening, sales = 0, value = 0;
  for (int r = 1; r <= 13; ++r) {
    quantity += s.Purchases(r) + s.Adjustments(r) - s.Sales(r);
    purchases += s.Purchases(r);
    adjustments += s.Adjustments(r);
    sales += s.Sales(r);
    value += s.Value(r);
    activity.AddRow({Label(pastel::PeriodNameOf(session, r)), NonZero(s.Purchases(r)), NonZero(s.Adjustments(r)),
                     NonZero(s.Sales(r)), NonZero(quantity), NonZero(s.Cost(r)), NonZero(s.Value(r))});
  }
  const double closing = quantity;
  PastelFile* accprdq = session.Loaded(FileId::kAccprdq);
  // Unposted quantities come from the order and batch record of the item in the store; when there
  // is none, the accessors read from the absent file.
  const bool unposted_found = pastel::FindUnposted(accprdq, item_code, store) == 0;
  const pastel::Accprdq q(unposted_found ? *accprdq : PastelFile::Absent(FileId::kAccprdq));
  // Unposted is purchase orders less sales orders less batch quantity, and the unposted row shows
  // closing less it: closing 20, purchase orders 5 and sales orders 3 give 2 and 18.
  const double unposted = q.PurchaseOrderQty() - q.SalesOrderQty() - q.BatchQty();
  activity.AddRow({Label("Unposted"), GridCell(), NonZero(unposted), GridCell(), NonZero(closing - unposted)});
  // An empty row separates the totals.
  activity.AddRow({});
  // The adjust total holds the opening, all adjustments and the unposted quantity.
  activity.AddRow({Label("Totals"), NonZero(purchases), NonZero(adjustments + unposted), NonZero(sales),
                   NonZero(closing - unposted), GridCell(), NonZero(value)});
  page.grids.push_back({"ItemGrid", "Activity", std::move(activity)});

  DetailSection levels{"Levels", {}};
  levels.items.push_back(Text("Minimum", std::to_string(s.ReorderLevel())));
  levels.items.push_back(Text("Maximum", std::to_string(s.MaximumLevel())));
  // On hand is the closing quantity before the unposted quantity is taken off.
  levels.items.push_back(Text("On Hand", Fixed(closing, qty_decimals)));
  levels.items.push_back(Text("On Sales Order", Fixed(q.SalesOrderQty(), qty_decimals)));
  levels.items.push_back(Text("On Purchase Order", Fixed(q.PurchaseOrderQty(), qty_decimals)));
  levels.items.push_back(Text("Date Last Invoiced", platform::FormatShortDate(s.LastInvoiceDate())));
  levels.items.push_back(Text("Date Last Purchased", platform::FormatShortDate(s.LastPurchaseDate())));
  page.sections.push_back(std::move(levels));
}

// The suppliers of the item in the store, with their names and telephone numbers from the supplier file.
dialogs::GridModel SupplierGrid(pastel::Session& session, const std::string& item_code, const std::string& store) {
  dialogs::GridModel suppliers =
      MakeGrid({"Preferred", "Supplier Code", "Name", "Supplier Item Code", "Telephone No", "Last Processed"});
  PastelFile* accstkps = session.Loaded(FileId::kAccstkps);
  PastelFile* accmasc = session.Loaded(FileId::kAccmasc);
  // Without the item-supplier file the grid comes back with headers and no rows.
  if (accstkps == nullptr) return suppliers;
  std::vector<std::vector<GridCell>> rows;
  pastel::Walk(
      accstkps, 0,
      [&](PastelFile& f) {
        // The key is the item code followed by the store code at offset kItemCodeWidth.
        f.SetKeyText(item_code, 0, pastel::kItemCodeWidth);
        f.SetKeyText(store, pastel::kItemCodeWidth, pastel::kStoreCodeWidth);
      },
      [&](const PastelFile& f) {
        const pastel::Accstkps ps(f);
        // A record belongs to the item only when both trimmed codes equal the ones asked for.
        return Trimmed(ps.ItemCode()) == item_code && Trimmed(ps.StoreCode()) == store;
      },
      [&](const PastelFile& f) {
        const pastel::Accstkps ps(f);
        // Name and telephone cells start empty and are filled below; cell 1 holds the supplier
        // code they are looked up by.
        rows.push_back({Label(ps.Preferred() ? "Y" : "N"), Label(Trimmed(ps.SupplierCode())), GridCell(),
                        Label(Trimmed(ps.SupplierItemCode())), GridCell(), GridCell::Date(ps.LastProcessed())});
      });
  // Supplier lookups run after the walk ends, so the walk's callbacks use only the item-supplier
  // file. A supplier that is not found leaves its name and telephone empty.
  for (auto& row : rows) {
    if (pastel::FindSupplier(accmasc, row[1].text()) == 0) {
      const pastel::Accmasc supplier(*accmasc);
      row[2] = Label(Trimmed(supplier.Name()));
      row[4] = Label(Trimmed(supplier.Telephone()));
    }
    suppliers.AddRow(std::move(row));
  }
  return suppliers;
}

}  // namespace

void DetailsView::FillItem(const std::string& entry) {
  pastel::FileGuard files(session_);
  // The page stays empty unless the inventory group of files opens; the other files are opened
  // without a check, and the helpers below take whatever is loaded.
  if (!files.OpenInventoryGroup()) return;
  for (FileId id : {FileId::kAccstore, FileId::kAccgrp, FileId::kAccicat, FileId::kAccprmgl, FileId::kAccprmst,
                    FileId::kAccprdq, FileId::kAccstkps, FileId::kAccmasc}) {
    files.Open(id);
  }
  PastelFile* accprd = session_.Loaded(FileId::kAccprd);
  // From version 2 the store list is filled only while it is empty, by walking every store record;
  // each store gets its code and a code - name text at the same index.
  if (session_.version >= 2 && page_.store_codes.empty()) {
    pastel::Walk(
        session_.Loaded(FileId::kAccstore), 0, [](PastelFile&) {}, [](const PastelFile&) { return true; },
        [&](const PastelFile& f) {
          const pastel::Accstore s(f);
          page_.store_codes.push_back(Trimmed(s.StoreCode()));
          page_.store_texts.push_back(Trimmed(s.StoreCode()) + " - " + Trimmed(s.Name()));
        });
  }
  // An unknown item shows the entry as typed with the not-found name, and no grids.
  if (pastel::FindItem(accprd, entry) != 0) {
    DetailSection head;
    head.items.push_back(Text("Item code:", entry));
    head.items.push_back(Text("Name:", kNotFound));
    page_.sections.push_back(std::move(head));
    return;
  }
  const pastel::Accprd item(*accprd);
  const std::string item_code = Trimmed(item.ItemCode());
  const std::string picture = item.Picture();
  // The selected store is the first 3 characters of the chosen store code; an index past the list,
  // as with the empty list before version 2, gives an empty store code.
  const std::string store =
      page_.store_index < page_.store_codes.size() ? page_.store_codes[page_.store_index].substr(0, 3) : "";
  PastelFile* accprmst = session_.Loaded(FileId::kAccprmst);
  pastel::ReadParameterRecord(accprmst);
  // OrAbsent stands in the absent file when the parameter file is not loaded.
  const PastelFile& prmst = OrAbsent(accprmst, FileId::kAccprmst);
  const pastel::Accprmst params(prmst);
  DetailSection head = ItemHead(session_, item);

  // The item in the selected store; the item-in-store record may move the item file, so its fields are
  // taken above first.
  pastel::FindItemInStore(session_.Loaded(FileId::kAccstkst), accprd, item_code, store);
  const pastel::ItemInStore s(pastel::ItemInStoreFile(session_));
  // Decimal places 2, 1 and 0 of the parameters give the cost, price and quantity decimals, each
  // through Decimals, so a value outside 0..15 becomes 2.
  AddStoreHead(session_, s, Decimals(params.DecimalPlaces(2)), head);
  // The head goes in after the store fields, so it precedes the Special Prices and Levels
  // sections; the grids follow in the order selling, future, activity, suppliers.
  page_.sections.push_back(std::move(head));
  AddPrices(session_, s, prmst, Decimals(params.DecimalPlaces(1)), page_);
  AddActivityAndLevels(session_, s, item_code, store, Decimals(params.DecimalPlaces(0)), page_);
  page_.grids.push_back({"SupplierGrid", "Suppliers", SupplierGrid(session_, item_code, store)});

  // The picture is set only when ImagePath yields a path for the company.
  if (const auto path = ImagePath(company_, picture)) page_.picture = *path;
}

}  // namespace tallyx::views
