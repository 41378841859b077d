// Inventory over its files: typed accessors of the item file (accPrd.dat), the items per store
// (accstkst.dat), the item suppliers (accstkps.dat), the unposted quantities (accprdq.dat), stores
// (accstore.dat), inventory groups (accgrp.dat) and categories (accicat.dat), the inventory and tax parameters
// (accprmSt.dat, accprmtx.dat); the lookups on their keys, the walk over a category's items and the walk to
// an item's preferred supplier in a store.
//
// Version 1 has no item-per-store file: its item record holds the prices, levels and period figures under
// the same field names, so `ItemInStore` reads whichever file the version keeps them in (ItemInStoreFile).
// Accessors follow the accessor convention: nothing loaded, a field absent in the version or an index outside
// its table gives the neutral value (0, "", false, 1 January 1980). Amounts that are not finite count as 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pastel/document_names.h"
#include "pastel/gl.h"
#include "pastel/pastel_file.h"
#include "pastel/session.h"
#include "platform/date.h"

namespace tallyx::pastel {

inline constexpr int kItemCodeWidth = 15;
inline constexpr int kStoreCodeWidth = 3;  // also groups and categories
inline constexpr int kPriceLists = 10;
inline constexpr int kItemUserFields = 3;

// What the special-price dates give when no record is loaded: date value 1, a day before any real date.
inline constexpr platform::Date kBeforeAnyDate{1899, 12, 31};

// TACCPRD: the item record loaded in `file`.
class Accprd {
 public:
  explicit Accprd(const PastelFile& file) : f_(file) {}
  std::string CategoryCode() const;
  std::string ItemCode() const;
  std::string Description() const;
  std::string Barcode() const;
  int DiscountType() const;
  bool Blocked() const;
  bool FixedPrice() const;
  bool ShowQty() const;
  bool Physical() const;
  std::string UnitSize() const;
  int SalesTax() const;
  int PurchaseTax() const;
  std::string GlCode() const;
  bool AllowTax() const;
  bool LinkWeb() const;
  bool Commission() const;  // false in version 1, which has no such flag
  bool Serial() const;
  std::string Picture() const;
  std::string UserText(int n) const;  // 1..3
  double UserNumber(int n) const;
  std::string Commodity() const;         // as stored, up to the first zero byte, blanks kept; versions 4 and up
  double NettMass() const;               // versions 4 and up
  std::string LastSupplier() const;      // versions 1-2; later in the item-supplier file
  std::string SupplierItemCode() const;  // versions 1-2

 private:
  const PastelFile& f_;
};

// The file that holds an item's figures in a store in the session's version: accstkst.dat, or in version 1
// the item file.
const PastelFile& ItemInStoreFile(const Session& s);

// TACCSTKST: an item in a store, read from ItemInStoreFile.
class ItemInStore {
 public:
  explicit ItemInStore(const PastelFile& file) : f_(file) {}
  std::string GroupCode() const;
  std::string BinLocation() const;
  platform::Date LastInvoiceDate() const;
  platform::Date LastPurchaseDate() const;
  double LastPurchaseCost() const;
  int32_t ReorderLevel() const;
  int32_t MaximumLevel() const;
  double OpeningQty() const;
  double Price(int n) const;  // price lists 1..10 (1..3 in versions 1-2), excluding tax
  double PriceInc(int n) const;
  double SpecialPrice() const;
  double SpecialPriceInc() const;
  // kBeforeAnyDate when nothing is loaded, 1 January 1980 when the stored date cannot be decoded.
  platform::Date SpecialStart() const;
  platform::Date SpecialEnd() const;
  double NewPrice(int n) const;
  double NewPriceInc(int n) const;
  double Cost(int r) const;  // periods 1..13
  double Purchases(int r) const;
  double Adjustments(int r) const;
  double Sales(int r) const;
  double Value(int r) const;
  double LastYearCost() const;
  double LastYearPurchases() const;
  double LastYearAdjustments() const;
  double LastYearSales() const;
  double LastYearValue() const;
  // LastYearPurchases + LastYearAdjustments - LastYearSales.
  double LastYearMovement() const;

 private:
  const PastelFile& f_;
};

// TAccstkPS: an item-supplier record.
class Accstkps {
 public:
  explicit Accstkps(const PastelFile& file) : f_(file) {}
  std::string ItemCode() const;
  std::string StoreCode() const;
  std::string SupplierCode() const;
  std::string SupplierItemCode() const;
  bool Preferred() const;
  platform::Date LastProcessed() const;

 private:
  const PastelFile& f_;
};

// TACCPRDQ: the unposted quantities of an item (in a store from version 2).
class Accprdq {
 public:
  explicit Accprdq(const PastelFile& file) : f_(file) {}
  std::string ItemCode() const;
  std::string StoreCode() const;
  double BatchQty() const;
  double SalesOrderQty() const;
  double PurchaseOrderQty() const;
  // BatchQty + SalesOrderQty - PurchaseOrderQty.
  double Total() const;

 private:
  const PastelFile& f_;
};

// TACCSTORE: a store (versions 2 and up).
class Accstore {
 public:
  explicit Accstore(const PastelFile& file) : f_(file) {}
  std::string StoreCode() const;
  std::string Name() const;
  bool Blocked() const;
  std::string StoreGroup() const;             // versions 3 and up
  std::string PostalAddress(int line) const;  // 1..5
  std::string PhysicalAddress(int line) const;
  std::string Contact() const;
  std::string Telephone() const;
  std::string Fax() const;
  std::string Mobile() const;
  std::string Email() const;

 private:
  const PastelFile& f_;
};

// The seven GL accounts of an inventory group, read together.
struct TStkIntGrp {
  std::string SalesAccount;
  std::string PurchaseAccount;
  std::string CostOfSalesAccount;
  std::string AdjustmentAccount;
  std::string StockControlAccount;
  std::string VarianceAccount;
  std::string PurchaseVarianceAccount;
};

// TACCSTKGRP: an inventory group.
class Accgrp {
 public:
  explicit Accgrp(const PastelFile& file) : f_(file) {}
  std::string GroupCode() const;
  std::string Description() const;
  TStkIntGrp Accounts() const;  // 6 characters each in version 1, 7 later
  int SalesTax() const;
  int PurchaseTax() const;

 private:
  const PastelFile& f_;
};

// TACCICAT: an inventory category (versions 2 and up).
class Accicat {
 public:
  explicit Accicat(const PastelFile& file) : f_(file) {}
  std::string CategoryCode() const;
  std::string Description() const;

 private:
  const PastelFile& f_;
};

// TACCPRMST: the inventory parameter record loaded in `file` (see ReadParameterRecord). Price-list names are
// PriceListNameOf (price_lists.h).
class Accprmst {
 public:
  explicit Accprmst(const PastelFile& file) : f_(file) {}
  // Decimal places of kind 0 (quantities), 1 (selling prices) or 2 (costs); 2 when the record is not loaded.
  int DecimalPlaces(int kind) const;
  // The stored names of document types 1..10, as stored, not trimmed; nothing when the record is not loaded.
  std::optional<StoredDocumentNames> DocumentNames() const;
  // Entry n (1-based) of the entry-type table; 0 when it cannot be read.
  int EntryTypeNo(int n) const;

 private:
  const PastelFile& f_;
};

// TACCPRMTX: the tax rate of tax type 1..99 in hundredths of a percent; 0 otherwise.
int TaxRate(const PastelFile& accprmtx, int type);

// The display format of numbers with `decimals` decimals: ",0.00;-,0.00;-" for 2, ",0;-,0" for 0.
std::string NumberFormat(int decimals);

// The price writer: stores prices in the item-in-store record loaded in `file` (ItemInStoreFile), touching no
// other byte; the caller then updates the record. List n is 1..10, or 1..3 in versions 1-2, whose records hold
// three lists with other fields after them. False, and nothing written, when no record is loaded, the list is
// not kept in the version or a value is not a finite number.
enum class PriceField { kExclusive, kInclusive, kFutureExclusive, kFutureInclusive };
int PriceListsOf(int16_t version);
bool WriteItemPrice(PastelFile& file, PriceField field, int n, double value);
bool WriteSpecialPrice(PastelFile& file, double exclusive, double inclusive, const platform::Date& start,
                       const platform::Date& end);

// Lookups: the record-manager status, 0 when found (4 when the slot is empty, 99 on an internal error).
//
// accPrd.dat by key 0, the code padded (or cut) to 15. A loaded item with that code answers at once, so a
// lookup of the item a walk stands on does not move the walk.
int16_t FindItem(PastelFile* accprd, std::string_view code);
// accstkst.dat by key 1: the item padded to 15 and the store padded to 3 (a blank store as three zero
// bytes). When the item-in-store file is not open (version 1) it finds the item in the item file instead.
int16_t FindItemInStore(PastelFile* accstkst, PastelFile* accprd, std::string_view item, std::string_view store);
// accprdq.dat by key 0: item and store as above; version 1 uses the item alone.
int16_t FindUnposted(PastelFile* accprdq, std::string_view item, std::string_view store);
// Key 0 with the code padded to 3.
int16_t FindStore(PastelFile* accstore, std::string_view code);
int16_t FindGroup(PastelFile* accgrp, std::string_view code);
int16_t FindInventoryCategory(PastelFile* accicat, std::string_view code);

// The item's preferred supplier in a store: from the first item-supplier record of the item and store in key
// order, walking on while both stay the same, the first with Preferred set. 0 with that record loaded, else
// 4 and the file reads as neutral: the next item's supplier is never taken.
int16_t FindPreferredSupplier(PastelFile* accstkps, std::string_view item, std::string_view store);

// The items of category `category` in item-code order (key 2 from the category padded to 3 and a blank item
// code, while the trimmed CategoryCode equals the trimmed category); returns how many it visited.
int WalkInventoryCategory(PastelFile* accprd, std::string_view category, const RecordVisitor& visit);

}  // namespace tallyx::pastel
