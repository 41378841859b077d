// The inventory functions: ICStore, ICGrp, ICItem (details of a store, a group, an item), the item figures
// ICOpening, ICLastYear, ICPurchase, ICSale, ICAdjust, ICStock, ICCost, ICUnposted and ICValue, and the
// category totals ICCatValue and ICCatCost. Item figures are read from the item's record in the store (in
// version 1 from the item record itself); a numeric result stays the integer 0 until a record is found.
#include <functional>
#include <optional>
#include <string>

#include "functions/frame.h"
#include "functions/function_registry.h"
#include "functions/gl_common.h"
#include "functions/inventory_periods.h"
#include "pastel/inventory.h"
#include "pastel/openers.h"
#include "platform/keyword.h"
#include "platform/number_format.h"
#include "platform/short_date.h"
#include "platform/text.h"

namespace tallyx::functions {
namespace {

using pastel::FileId;
using pastel::ItemInStore;
using pastel::PastelFile;
using platform::Variant;

// ItemCode, Store and keyword arguments go through this, so they match whatever case the user
// typed.
std::string Upper(const Variant& v) { return platform::UpperAscii(platform::AsText(v)); }
// Flags come back as the text "Yes" or "No", not as booleans.
Variant YesNo(bool b) { return Variant::Text(b ? "Yes" : "No"); }

// Looks up the item and its record in the store; true when that record is loaded.
bool FindItemInStore(pastel::Session& s, const std::string& item, const std::string& store) {
  // The item is looked up first and its status is not checked. This positions the item file, which
  // the store lookup receives along with the store file; only the store lookup decides the answer.
  PastelFile* accprd = s.Loaded(FileId::kAccprd);
  pastel::FindItem(accprd, item);
  return pastel::FindItemInStore(s.Loaded(FileId::kAccstkst), accprd, item, store) == 0;
}

// The numeric item functions: frame, inventory files, the item in the store, then `value` of its record.
// `given_case` keeps ItemCode and Store as given instead of upper-casing them.
Variant ItemFigure(pastel::Session& session, Variant& company, const Variant& item_code, const Variant& store,
                   bool given_case, const std::function<std::optional<double>(const ItemInStore&)>& value) {
  Variant result;
  if (!EnterCompany(session, company, result, DirectoryTest::kMessage)) return result;
  pastel::FileGuard files(session);
  // The inventory files open as a group, and any failure gives the integer 0.
  if (!files.OpenInventoryGroup()) return kZero;
  // Codes are upper-cased unless given_case is set, so ICValue alone looks up codes exactly as
  // typed.
  const std::string item = given_case ? platform::AsText(item_code) : Upper(item_code);
  const std::string in_store = given_case ? platform::AsText(store) : Upper(store);
  Total total;
  if (FindItemInStore(session, item, in_store)) {
    // The figure is read from the record the store lookup loaded. If `value` returns nothing, the
    // result stays the integer 0, as it does for an item missing from the store.
    if (auto v = value(ItemInStore(pastel::ItemInStoreFile(session)))) total.Add(*v);
  }
  return total.Result();
}

// A per-period figure: last year's total for exactly "LAST YEAR", else the sum over the range.
double PeriodFigure(const InventoryPeriod& p, double last_year, const std::function<double(int)>& per_period) {
  return p.last_year ? last_year : SumInventoryPeriods(p, per_period);
}

// ICStock's quantity: last year's closing stock for LAST YEAR, otherwise the movement over the
// reading's periods.
double StockOf(const ItemInStore& s, const InventoryPeriod& p) {
  // Quantity at the end of last year: the opening quantity plus last year's movement.
  const double closing_last_year = s.OpeningQty() + s.LastYearMovement();
  if (p.last_year) return closing_last_year;
  // Each period's movement is purchases plus adjustments less sales.
  double movement = SumInventoryPeriods(p, [&](int r) { return s.Purchases(r) + s.Adjustments(r) - s.Sales(r); });
  // A to-date reading starts from last year's closing. Example: opening 10, last-year movement 5,
  // and periods 1..2 with purchases 4 and sales 1 give 15 + 3 = 18.
  if (p.to_date) movement += closing_last_year;
  return movement;
}

double ValueOf(const ItemInStore& s, const InventoryPeriod& p) {
  // Value comes from a single per-period field, with last year's value used for LAST YEAR.
  return PeriodFigure(p, s.LastYearValue(), [&](int r) { return s.Value(r); });
}

double CostOfMovements(const ItemInStore& s, const InventoryPeriod& p) {
  // For last year: last year's closing quantity at last year's cost.
  if (p.last_year) return (s.OpeningQty() + s.LastYearMovement()) * s.LastYearCost();
  // Otherwise each period's net movement is priced at that period's cost. Example: purchases of 4
  // in period 1 at cost 2.5 and a sale of 1 in period 2 at cost 3 give 10 - 3 = 7.
  return SumInventoryPeriods(p, [&](int r) { return (s.Purchases(r) - s.Sales(r) + s.Adjustments(r)) * s.Cost(r); });
}

Variant ICOpening(pastel::Session& session, Variant company, const Variant& item_code, const Variant& store) {
  // The lambda captures the session so it can test the item file after the lookups have run.
  return ItemFigure(session, company, item_code, store, false, [&](const ItemInStore& s) -> std::optional<double> {
    // The opening quantity counts only for an item of the item file.
    if (!session.File(FileId::kAccprd).Loaded()) return std::nullopt;
    return s.OpeningQty();
  });
}

Variant ICLastYear(pastel::Session& session, Variant company, const Variant& item_code, const Variant& store) {
  // ICLastYear takes no Period; it always returns last year's movement.
  return ItemFigure(session, company, item_code, store, false,
                    [](const ItemInStore& s) { return s.LastYearMovement(); });
}

Variant ICPurchase(pastel::Session& session, Variant company, const Variant& item_code, const Variant& store,
                   const Variant& period) {
  // The reading is made once, before the company is entered, and the lambda uses it by reference.
  const InventoryPeriod p = ReadInventoryPeriod(platform::AsText(period));
  return ItemFigure(session, company, item_code, store, false, [&](const ItemInStore& s) {
    // LAST YEAR gives the last-year purchases field; any other reading gives the per-period sum.
    return PeriodFigure(p, s.LastYearPurchases(), [&](int r) { return s.Purchases(r); });
  });
}

Variant ICSale(pastel::Session& session, Variant company, const Variant& item_code, const Variant& store,
               const Variant& period) {
  const InventoryPeriod p = ReadInventoryPeriod(platform::AsText(period));
  return ItemFigure(session, company, item_code, store, false, [&](const ItemInStore& s) {
    return PeriodFigure(p, s.LastYearSales(), [&](int r) { return s.Sales(r); });
  });
}

Variant ICAdjust(pastel::Session& session, Variant company, const Variant& item_code, const Variant& store,
                 const Variant& period) {
  const InventoryPeriod p = ReadInventoryPeriod(platform::AsText(period));
  return ItemFigure(session, company, item_code, store, false, [&](const ItemInStore& s) {
    return PeriodFigure(p, s.LastYearAdjustments(), [&](int r) { return s.Adjustments(r); });
  });
}

Variant ICStock(pastel::Session& session, Variant company, const Variant& item_code, const Variant& store,
                const Variant& period) {
  const InventoryPeriod p = ReadInventoryPeriod(platform::AsText(period));
  return ItemFigure(session, company, item_code, store, false, [&](const ItemInStore& s) { return StockOf(s, p); });
}

Variant ICValue(pastel::Session& session, Variant company, const Variant& item_code, const Variant& store,
                const Variant& period) {
  const InventoryPeriod p = ReadInventoryPeriod(platform::AsText(period));
  return ItemFigure(session, company, item_code, store, true, [&](const ItemInStore& s) { return ValueOf(s, p); });
}

// Period -1 is last year's cost, 1..13 and 101..113 a period's; any other period, also one that does not
// convert to a number, reads nothing and gives 0.
Variant ICCost(pastel::Session& session, Variant company, const Variant& item_code, const Variant& store,
               const Variant& period) {
  int n = 0;
  try {
    // A Period that does not convert throws. The exception is caught so the Period reads as 0,
    // which gives the integer 0.
    n = platform::AsInteger(period);
  } catch (const std::exception&) {
    n = 0;
  }
  // Example: 105 becomes 5, while 100 and 114 are left as they are and read nothing.
  if (n >= 101 && n <= 113) n -= 100;
  return ItemFigure(session, company, item_code, store, false, [&](const ItemInStore& s) -> std::optional<double> {
    // A period the ranges do not cover returns nullopt, which keeps the integer 0.
    if (n == -1) return s.LastYearCost();
    if (n >= 1 && n <= 13) return s.Cost(n);
    return std::nullopt;
  });
}

Variant ICUnposted(pastel::Session& session, Variant company, const Variant& item_code, const Variant& store,
                   const Variant& period) {
  Variant result;
  if (!EnterCompany(session, company, result, DirectoryTest::kMessage)) return result;
  pastel::FileGuard files(session);
  // Only the unposted-quantity file is opened, not the inventory group.
  if (!files.Open(FileId::kAccprdq)) return kZero;
  Total total;
  PastelFile* accprdq = session.Loaded(FileId::kAccprdq);
  // Item and store are upper-cased, and a missing record gives the integer 0.
  if (pastel::FindUnposted(accprdq, Upper(item_code), Upper(store)) != 0) return total.Result();
  const pastel::Accprdq q(*accprdq);
  const std::string kind = Upper(period);
  // An unknown keyword adds nothing and also gives the integer 0. A known keyword gives a double,
  // even when the quantity is 0.
  if (kind == "TOTAL") {
    total.Add(q.Total());
  } else if (kind == "BATCHQTY") {
    total.Add(q.BatchQty());
  } else if (kind == "SALESORDER") {
    total.Add(q.SalesOrderQty());
  } else if (kind == "PURCHASEORDER") {
    total.Add(q.PurchaseOrderQty());
  }
  return total.Result();
}

// The category totals: every item of the category, in item-code order, in the store.
Variant CategoryFigure(pastel::Session& session, Variant& company, const Variant& category, const Variant& store,
                       const Variant& period, double (*figure)(const ItemInStore&, const InventoryPeriod&)) {
  Variant result;
  if (!EnterCompany(session, company, result, DirectoryTest::kMessage)) return result;
  pastel::FileGuard files(session);
  if (!files.OpenInventoryGroup()) return kZero;
  // The category code is upper-cased and padded to the key width the walk compares with.
  const std::string code = pastel::PadRight(Upper(category), pastel::kStoreCodeWidth);
  // The store is kept as typed here, unlike in the single-item figures.
  const std::string in_store = platform::AsText(store);
  const InventoryPeriod p = ReadInventoryPeriod(platform::AsText(period));
  PastelFile* accprd = session.Loaded(FileId::kAccprd);
  PastelFile* accstkst = session.Loaded(FileId::kAccstkst);
  Total total;
  pastel::WalkInventoryCategory(accprd, code, [&](const PastelFile& item) {
    // In version 1 the lookup answers from the item the walk stands on, so the walk does not move.
    if (pastel::FindItemInStore(accstkst, accprd, pastel::Accprd(item).ItemCode(), in_store) != 0) return;
    // Only items found in the store reach this line, and the figure is read from the store record
    // the lookup loaded. Each item adds even when its figure is 0, so a category with one stocked
    // item gives a double.
    total.Add(figure(ItemInStore(pastel::ItemInStoreFile(session)), p));
  });
  return total.Result();
}

Variant ICCatValue(pastel::Session& session, Variant company, const Variant& category, const Variant& store,
                   const Variant& period) {
  // ICCatValue sums the per-period values; ICCatCost prices each period's movements at that
  // period's cost.
  return CategoryFigure(session, company, category, store, period, &ValueOf);
}

Variant ICCatCost(pastel::Session& session, Variant company, const Variant& category, const Variant& store,
                  const Variant& period) {
  return CategoryFigure(session, company, category, store, period, &CostOfMovements);
}

Variant ICStore(pastel::Session& session, Variant company, const Variant& store, const Variant& field) {
  Variant result;
  if (!EnterCompany(session, company, result, DirectoryTest::kMessage)) return result;
  pastel::FileGuard files(session);
  // A store file that does not open is answered with the not-a-Pastel-directory text.
  if (!files.Open(FileId::kAccstore)) return Variant::Text(kNotAPastelDirectory);
  PastelFile* accstore = session.Loaded(FileId::kAccstore);
  // The store code is upper-cased, and a missing store is answered with text, not 0.
  if (pastel::FindStore(accstore, Upper(store)) != 0) return Variant::Text("Store not found");
  const pastel::Accstore s(*accstore);
  const std::string keyword = Upper(field);
  if (keyword == "NAME") return Variant::Text(s.Name());
  if (keyword == "BLOCKED") return YesNo(s.Blocked());
  // POSTAL1..POSTAL5 and PHYSICAL1..PHYSICAL5 pick an address line trimmed of blanks; other
  // numbers fall through.
  if (int n = platform::NumberedKeyword(keyword, "POSTAL"); n >= 1 && n <= 5) {
    return Variant::Text(platform::TrimBlanks(s.PostalAddress(n)));
  }
  if (int n = platform::NumberedKeyword(keyword, "PHYSICAL"); n >= 1 && n <= 5) {
    return Variant::Text(platform::TrimBlanks(s.PhysicalAddress(n)));
  }
  if (keyword == "CONTACT") return Variant::Text(s.Contact());
  if (keyword == "TELEPHONE") return Variant::Text(s.Telephone());
  if (keyword == "FAX") return Variant::Text(s.Fax());
  if (keyword == "EMAIL") return Variant::Text(s.Email());
  if (keyword == "MOBILE") return Variant::Text(s.Mobile());
  if (keyword == "GROUP") return Variant::Text(s.StoreGroup());
  // An unknown keyword gives empty text, not a message.
  return Variant::Text("");
}

Variant ICGrp(pastel::Session& session, Variant company, const Variant& group, const Variant& field) {
  Variant result;
  if (!EnterCompany(session, company, result, DirectoryTest::kMessage)) return result;
  pastel::FileGuard files(session);
  if (!files.Open(FileId::kAccgrp)) return Variant::Text(kNotAPastelDirectory);
  PastelFile* accgrp = session.Loaded(FileId::kAccgrp);
  // The group code is looked up as typed, not upper-cased.
  if (pastel::FindGroup(accgrp, platform::AsText(group)) != 0) return Variant::Text("Group code not found");
  const pastel::Accgrp g(*accgrp);
  // The group's GL accounts are read once, and the keywords below pick one of them.
  const pastel::TStkIntGrp accounts = g.Accounts();
  const std::string keyword = Upper(field);
  if (keyword == "NAME") return Variant::Text(g.Description());
  if (keyword == "SALES") return Variant::Text(accounts.SalesAccount);
  if (keyword == "PURCHASE") return Variant::Text(accounts.PurchaseAccount);
  if (keyword == "COS") return Variant::Text(accounts.CostOfSalesAccount);
  if (keyword == "ADJUSTMENT") return Variant::Text(accounts.AdjustmentAccount);
  if (keyword == "CONTROL") return Variant::Text(accounts.StockControlAccount);
  if (keyword == "VARIANCE") return Variant::Text(accounts.VarianceAccount);
  if (keyword == "PURCHASEVAR") return Variant::Text(accounts.PurchaseVarianceAccount);
  // The tax fields are numbers returned as text.
  if (keyword == "SALESTAX") return Variant::Text(std::to_string(g.SalesTax()));
  if (keyword == "PURTAX") return Variant::Text(std::to_string(g.PurchaseTax()));
  return Variant::Text("");
}

// Amounts come back as text with four decimals.
Variant Amount4(double v) { return Variant::Text(platform::FixedNumberText(v, 4)); }
// Dates come back as short-date text.
Variant DateText(const platform::Date& d) { return Variant::Text(platform::FormatShortDate(d)); }

// Price keywords "PRICE1".."PRICE10" and the like: the list number, or 0.
int PriceList(const std::string& keyword, std::string_view prefix) {
  const int n = platform::NumberedKeyword(keyword, prefix);
  // Example: PRICE3 gives list 3. A number above pastel::kPriceLists gives 0, and the keyword
  // falls through to the next test.
  return n <= pastel::kPriceLists ? n : 0;
}

// ICItem's answer for `keyword`, or nothing when the keyword is not one of its 78.
std::optional<Variant> ItemDetail(const std::string& keyword, int16_t version, const pastel::Accprd& item,
                                  const ItemInStore& s, const std::optional<pastel::Accstkps>& supplier) {
  using V = Variant;
  // Keywords are compared with the upper-cased Field, and the first match answers.
  if (keyword == "CATEGORY") return V::Text(item.CategoryCode());
  if (keyword == "GROUP") return V::Text(s.GroupCode());
  if (keyword == "BIN") return V::Text(s.BinLocation());
  if (keyword == "LASTINVOICE") return DateText(s.LastInvoiceDate());
  if (keyword == "LASTPURCHASE") return DateText(s.LastPurchaseDate());
  if (keyword == "LASTSUPPLIER") {
    // Up to version 2 the supplier fields are on the item. Later versions read the
    // preferred-supplier record and give empty text when there is none.
    if (version <= 2) return V::Text(item.LastSupplier());
    return V::Text(supplier ? supplier->SupplierCode() : "");
  }
  if (keyword == "SUPPLIERITEM") {
    if (version <= 2) return V::Text(item.SupplierItemCode());
    return V::Text(supplier ? supplier->SupplierItemCode() : "");
  }
  // Store-level figures come from the item-in-store record `s`, and item-level ones from the item
  // record.
  if (keyword == "LASTAMOUNT") return Amount4(s.LastPurchaseCost());
  if (keyword == "REORDER") return V::Text(std::to_string(s.ReorderLevel()));
  if (keyword == "MAXIMUM") return V::Text(std::to_string(s.MaximumLevel()));
  if (int n = PriceList(keyword, "PRICE")) return Amount4(s.Price(n));
  if (int n = PriceList(keyword, "PRICEINC")) return Amount4(s.PriceInc(n));
  if (int n = PriceList(keyword, "NEWPRICE")) return Amount4(s.NewPrice(n));
  if (int n = PriceList(keyword, "NEWPRICEINC")) return Amount4(s.NewPriceInc(n));
  if (keyword == "SPECIALSTART") return DateText(s.SpecialStart());
  if (keyword == "SPECIALEND") return DateText(s.SpecialEnd());
  if (keyword == "SPECIALPRICE") return Amount4(s.SpecialPrice());
  if (keyword == "SPECIALPRICEINC") return Amount4(s.SpecialPriceInc());
  if (keyword == "DESCRIPTION") return V::Text(item.Description());
  if (keyword == "BARCODE") return V::Text(item.Barcode());
  if (keyword == "DISCOUNTTYPE") {
    static const char* const kNames[] = {"None", "Settlement discount", "Invoice discount", "Both"};
    const int type = item.DiscountType();
    // A discount type outside 0..3 is treated like an unknown keyword.
    if (type < 0 || type > 3) return std::nullopt;
    return V::Text(kNames[type]);
  }
  if (keyword == "BLOCKED") return YesNo(item.Blocked());
  if (keyword == "FIXED") return YesNo(item.FixedPrice());
  if (keyword == "SHOWQTY") return YesNo(item.ShowQty());
  if (keyword == "PHYSICAL") return YesNo(item.Physical());
  if (keyword == "UNITSIZE") return V::Text(item.UnitSize());
  if (keyword == "SALESTAX") return V::Text(std::to_string(item.SalesTax()));
  if (keyword == "PURCHTAX") return V::Text(std::to_string(item.PurchaseTax()));
  if (keyword == "GLCODE") return V::Text(item.GlCode());
  if (keyword == "ALLOWTAX") return YesNo(item.AllowTax());
  if (keyword == "LINKWEB") return YesNo(item.LinkWeb());
  if (keyword == "PICTURE") return V::Text(item.Picture());
  // User fields run from 1 to pastel::kItemUserFields, and USERNO values come back as four-decimal
  // text.
  if (int n = platform::NumberedKeyword(keyword, "USERTXT"); n >= 1 && n <= pastel::kItemUserFields) {
    return V::Text(item.UserText(n));
  }
  if (int n = platform::NumberedKeyword(keyword, "USERNO"); n >= 1 && n <= pastel::kItemUserFields) {
    return Amount4(item.UserNumber(n));
  }
  if (keyword == "COMMODITY") return V::Text(item.Commodity());
  if (keyword == "NETTMASS") return Amount4(item.NettMass());
  if (keyword == "COMMISSION") return YesNo(item.Commission());
  if (keyword == "SERIAL") return YesNo(item.Serial());
  // Returning nothing makes ICItem answer "Keyword not recognised".
  return std::nullopt;
}

// ItemCode and Store are upper-cased for every lookup here.
Variant ICItem(pastel::Session& session, Variant company, const Variant& item_code, const Variant& store,
               const Variant& field) {
  Variant result;
  if (!EnterCompany(session, company, result, DirectoryTest::kMessage)) return result;
  pastel::FileGuard files(session);
  // The supplier file must open as well, and any failure is answered with the
  // not-a-Pastel-directory text.
  if (!files.OpenInventoryGroup() || !files.Open(FileId::kAccstkps)) return Variant::Text(kNotAPastelDirectory);
  const std::string item = Upper(item_code), in_store = Upper(store);
  PastelFile* accprd = session.Loaded(FileId::kAccprd);
  // Only the item lookup decides whether an answer is given; the store lookup's status on the next
  // line is not checked.
  const bool found = pastel::FindItem(accprd, item) == 0;
  pastel::FindItemInStore(session.Loaded(FileId::kAccstkst), accprd, item, in_store);
  std::optional<pastel::Accstkps> supplier;
  // The preferred supplier is loaded only when its file is loaded and the item has one in this
  // store; otherwise `supplier` stays empty.
  if (PastelFile* accstkps = session.Loaded(FileId::kAccstkps)) {
    if (pastel::FindPreferredSupplier(accstkps, item, in_store) == 0) supplier.emplace(*accstkps);
  }
  // The not-found case is answered after the lookups, so they run for a missing item too.
  if (!found) return Variant::Text("Product code not found");
  const auto detail = ItemDetail(Upper(field), session.version, pastel::Accprd(*accprd),
                                 ItemInStore(pastel::ItemInStoreFile(session)), supplier);
  return detail ? *detail : Variant::Text("Keyword not recognised");
}

}  // namespace

// Registers each function of this file under its worksheet name.
void RegisterInventoryFunctions(FunctionRegistry& registry) {
  registry.Add<&ICStore>("ICStore");
  registry.Add<&ICGrp>("ICGrp");
  registry.Add<&ICItem>("ICItem");
  registry.Add<&ICOpening>("ICOpening");
  registry.Add<&ICLastYear>("ICLastYear");
  registry.Add<&ICPurchase>("ICPurchase");
  registry.Add<&ICSale>("ICSale");
  registry.Add<&ICAdjust>("ICAdjust");
  registry.Add<&ICStock>("ICStock");
  registry.Add<&ICCost>("ICCost");
  registry.Add<&ICUnposted>("ICUnposted");
  registry.Add<&ICValue>("ICValue");
  registry.Add<&ICCatValue>("ICCatValue");
  registry.Add<&ICCatCost>("ICCatCost");
}

}  // namespace tallyx::functions
