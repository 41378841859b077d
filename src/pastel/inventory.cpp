/*
 * Typed accessors for the inventory files, then key lookups, a category walk and price writers
 * built on them. The inventory files are items, item-in-store figures, preferred suppliers,
 * unposted quantities, stores, groups, categories and parameters. Version 1 keeps the store
 * figures in the item file itself. For that reason ItemInStoreFile reads accprd, and
 * FindItemInStore falls back to the item lookup when no store file is open. Lookups build a key on
 * the file object and return the record-manager status. The writers change only the loaded record.
 * WriteSpecialPrice restores the whole record when any of its four writes fails.
 */
#include "pastel/inventory.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "pastel/field_reads.h"
#include "pastel/lookup.h"
#include "platform/text.h"

namespace tallyx::pastel {
namespace {

using field_reads::Amount;
using field_reads::DateOf;
using field_reads::Flag;
using field_reads::Int;
using field_reads::Integer;
using field_reads::Line;
using field_reads::Text;

// A store code in a key: padded to 3, or three zero bytes (as stored) when blank.
void SetStoreKey(PastelFile& file, std::string_view store, int start) {
  // A blank store writes nothing and leaves the key bytes as they were. The zero bytes stored for
  // a blank store therefore come from a key that is already clear, which FindPreferredSupplier
  // ensures with ClearKey.
  if (!platform::IsBlankText(store)) file.SetKeyText(store, start, kStoreCodeWidth);
}

}  // namespace

std::string Accprd::CategoryCode() const { return Text(f_, "CategoryCode"); }
std::string Accprd::ItemCode() const { return Text(f_, "ItemCode"); }
std::string Accprd::Description() const { return Text(f_, "Description"); }
std::string Accprd::Barcode() const { return Text(f_, "Barcode"); }
int Accprd::DiscountType() const { return Int(f_, "DiscountType"); }
bool Accprd::Blocked() const { return Flag(f_, "Blocked"); }
bool Accprd::FixedPrice() const { return Flag(f_, "FixedPrice"); }
bool Accprd::ShowQty() const { return Flag(f_, "ShowQty"); }
bool Accprd::Physical() const { return Flag(f_, "Physical"); }
std::string Accprd::UnitSize() const { return Text(f_, "UnitSize"); }
int Accprd::SalesTax() const { return Int(f_, "SalesTax"); }
int Accprd::PurchaseTax() const { return Int(f_, "PurchaseTax"); }
std::string Accprd::GlCode() const { return Text(f_, "GlCode"); }
bool Accprd::AllowTax() const { return Flag(f_, "AllowTax"); }
bool Accprd::LinkWeb() const { return Flag(f_, "LinkWeb"); }
bool Accprd::Commission() const { return Flag(f_, "Commission"); }
bool Accprd::Serial() const { return Flag(f_, "Serial"); }
std::string Accprd::Picture() const { return Text(f_, "Picture"); }
std::string Accprd::UserText(int n) const { return Text(f_, "UserText", n); }
double Accprd::UserNumber(int n) const { return Amount(f_, "UserNumber", n); }
std::string Accprd::Commodity() const { return Text(f_, "Commodity"); }
double Accprd::NettMass() const { return Amount(f_, "NettMass"); }
std::string Accprd::LastSupplier() const { return Text(f_, "LastSupplier"); }
std::string Accprd::SupplierItemCode() const { return Text(f_, "SupplierItemCode"); }

// Version 1 has no separate store file, so the item-in-store accessors then read the loaded item
// record.
const PastelFile& ItemInStoreFile(const Session& s) {
  return s.File(s.version == 1 ? FileId::kAccprd : FileId::kAccstkst);
}

std::string ItemInStore::GroupCode() const { return Text(f_, "GroupCode"); }
std::string ItemInStore::BinLocation() const { return Text(f_, "BinLocation"); }
platform::Date ItemInStore::LastInvoiceDate() const { return DateOf(f_, "LastInvoiceDate"); }
platform::Date ItemInStore::LastPurchaseDate() const { return DateOf(f_, "LastPurchaseDate"); }
double ItemInStore::LastPurchaseCost() const { return Amount(f_, "LastPurchaseCost"); }
int32_t ItemInStore::ReorderLevel() const { return static_cast<int32_t>(Integer(f_, "ReorderLevel")); }
int32_t ItemInStore::MaximumLevel() const { return static_cast<int32_t>(Integer(f_, "MaximumLevel")); }
double ItemInStore::OpeningQty() const { return Amount(f_, "OpeningQty"); }
double ItemInStore::Price(int n) const { return Amount(f_, "Price", n); }
double ItemInStore::PriceInc(int n) const { return Amount(f_, "PriceInc", n); }
double ItemInStore::SpecialPrice() const { return Amount(f_, "SpecialPrice"); }
double ItemInStore::SpecialPriceInc() const { return Amount(f_, "SpecialPriceInc"); }
// With nothing loaded, both special dates are kBeforeAnyDate and no field read is made.
platform::Date ItemInStore::SpecialStart() const { return f_.Loaded() ? DateOf(f_, "SpecialStart") : kBeforeAnyDate; }
platform::Date ItemInStore::SpecialEnd() const { return f_.Loaded() ? DateOf(f_, "SpecialEnd") : kBeforeAnyDate; }
double ItemInStore::NewPrice(int n) const { return Amount(f_, "NewPrice", n); }
double ItemInStore::NewPriceInc(int n) const { return Amount(f_, "NewPriceInc", n); }
double ItemInStore::Cost(int r) const { return Amount(f_, "Cost", r); }
double ItemInStore::Purchases(int r) const { return Amount(f_, "Purchases", r); }
double ItemInStore::Adjustments(int r) const { return Amount(f_, "Adjustments", r); }
double ItemInStore::Sales(int r) const { return Amount(f_, "Sales", r); }
double ItemInStore::Value(int r) const { return Amount(f_, "Value", r); }
double ItemInStore::LastYearCost() const { return Amount(f_, "LastYearCost"); }
double ItemInStore::LastYearPurchases() const { return Amount(f_, "LastYearPurchases"); }
double ItemInStore::LastYearAdjustments() const { return Amount(f_, "LastYearAdjustments"); }
double ItemInStore::LastYearSales() const { return Amount(f_, "LastYearSales"); }
double ItemInStore::LastYearValue() const { return Amount(f_, "LastYearValue"); }
// Movement is purchases plus adjustments minus sales. For example, 100 + 5 − 30 = 75. Neither cost
// nor opening value takes part.
double ItemInStore::LastYearMovement() const { return LastYearPurchases() + LastYearAdjustments() - LastYearSales(); }

std::string Accstkps::ItemCode() const { return Text(f_, "ItemCode"); }
std::string Accstkps::StoreCode() const { return Text(f_, "StoreCode"); }
std::string Accstkps::SupplierCode() const { return Text(f_, "SupplierCode"); }
std::string Accstkps::SupplierItemCode() const { return Text(f_, "SupplierItemCode"); }
bool Accstkps::Preferred() const { return Flag(f_, "Preferred"); }
platform::Date Accstkps::LastProcessed() const { return DateOf(f_, "LastProcessed"); }

std::string Accprdq::ItemCode() const { return Text(f_, "ItemCode"); }
std::string Accprdq::StoreCode() const { return Text(f_, "StoreCode"); }
double Accprdq::BatchQty() const { return Amount(f_, "BatchQty"); }
double Accprdq::SalesOrderQty() const { return Amount(f_, "SalesOrderQty"); }
double Accprdq::PurchaseOrderQty() const { return Amount(f_, "PurchaseOrderQty"); }
// Total is batch quantity plus sales-order quantity minus purchase-order quantity. For example, 10
// + 4 − 6 = 8.
double Accprdq::Total() const { return BatchQty() + SalesOrderQty() - PurchaseOrderQty(); }

std::string Accstore::StoreCode() const { return Text(f_, "StoreCode"); }
std::string Accstore::Name() const { return Text(f_, "Name"); }
bool Accstore::Blocked() const { return Flag(f_, "Blocked"); }
std::string Accstore::StoreGroup() const { return Text(f_, "StoreGroup"); }
std::string Accstore::PostalAddress(int line) const { return Text(f_, "PostalAddress", line); }
std::string Accstore::PhysicalAddress(int line) const { return Text(f_, "PhysicalAddress", line); }
std::string Accstore::Contact() const { return Text(f_, "Contact"); }
std::string Accstore::Telephone() const { return Text(f_, "Telephone"); }
std::string Accstore::Fax() const { return Text(f_, "Fax"); }
std::string Accstore::Mobile() const { return Text(f_, "Mobile"); }
std::string Accstore::Email() const { return Text(f_, "Email"); }

std::string Accgrp::GroupCode() const { return Text(f_, "GroupCode"); }
std::string Accgrp::Description() const { return Text(f_, "Description"); }
// The seven accounts are placed by position. They are sales, purchase, cost of sales, adjustment,
// stock control, variance and purchase variance, and they fill TStkIntGrp's members in that order.
TStkIntGrp Accgrp::Accounts() const {
  return {Text(f_, "SalesAccount"),           Text(f_, "PurchaseAccount"),     Text(f_, "CostOfSalesAccount"),
          Text(f_, "AdjustmentAccount"),      Text(f_, "StockControlAccount"), Text(f_, "VarianceAccount"),
          Text(f_, "PurchaseVarianceAccount")};
}
int Accgrp::SalesTax() const { return Int(f_, "SalesTax"); }
int Accgrp::PurchaseTax() const { return Int(f_, "PurchaseTax"); }

std::string Accicat::CategoryCode() const { return Text(f_, "CategoryCode"); }
std::string Accicat::Description() const { return Text(f_, "Description"); }

// Nothing loaded gives 2 decimals. Kinds 0..2 read elements 1..3 of DecimalPlaces, and any other
// kind gives 0.
int Accprmst::DecimalPlaces(int kind) const {
  if (!f_.Loaded()) return 2;
  if (kind < 0 || kind > 2) return 0;
  return Int(f_, "DecimalPlaces", kind + 1);
}

// Nothing loaded gives none. Each name is taken as raw bytes and converted from Windows-1252 to
// UTF-8 without trimming. The size of StoredDocumentNames sets how many are read.
std::optional<StoredDocumentNames> Accprmst::DocumentNames() const {
  if (!f_.Loaded()) return std::nullopt;
  const Field& names = f_.layout()["DocumentName"];
  StoredDocumentNames stored;
  for (size_t k = 0; k < stored.size(); ++k) {
    stored[k] = platform::Cp1252ToUtf8(f_.View().RawText(names, static_cast<int>(k) + 1));
  }
  return stored;
}

int Accprmst::EntryTypeNo(int n) const { return Int(f_, "EntryTypeNo", n); }

// The type is passed straight through as the element index of TaxRate.
int TaxRate(const PastelFile& accprmtx, int type) { return Int(accprmtx, "TaxRate", type); }

// The sections are positive, negative and zero. For example, 2 decimals give ",0.00;-,0.00;-",
// which shows zero as a dash. With 0 or fewer decimals there is no zero section, so zero uses the
// positive pattern ",0".
std::string NumberFormat(int decimals) {
  if (decimals <= 0) return ",0;-,0";
  const std::string section = ",0." + std::string(static_cast<size_t>(decimals), '0');
  return section + ";-" + section + ";-";
}

int16_t FindItem(PastelFile* accprd, std::string_view code) {
  if (accprd == nullptr) return btrieve::status::kKeyNotFound;
  // Right after an open the buffer holds a blank code, so a blank code always asks.
  return LookupCode(accprd, 0, accprd->layout()["ItemCode"], code, !platform::IsBlankText(code));
}

// The store file is keyed on key 1. That key holds the item padded to kItemCodeWidth, followed by
// the store key bytes.
int16_t FindItemInStore(PastelFile* accstkst, PastelFile* accprd, std::string_view item, std::string_view store) {
  if (accstkst == nullptr || !accstkst->IsOpen) return FindItem(accprd, item);
  return Lookup(accstkst, 1, [&](PastelFile& f) {
    f.SetKeyText(item, 0, kItemCodeWidth);
    SetStoreKey(f, store, kItemCodeWidth);
  });
}

// Version 1 keys unposted quantities by item alone. Later versions append the store after the
// item.
int16_t FindUnposted(PastelFile* accprdq, std::string_view item, std::string_view store) {
  if (accprdq == nullptr) return btrieve::status::kKeyNotFound;
  const bool by_store = accprdq->version() != 1;
  return Lookup(accprdq, 0, [&](PastelFile& f) {
    f.SetKeyText(item, 0, kItemCodeWidth);
    if (by_store) SetStoreKey(f, store, kItemCodeWidth);
  });
}

int16_t FindStore(PastelFile* accstore, std::string_view code) {
  if (accstore == nullptr) return btrieve::status::kKeyNotFound;
  return LookupCode(accstore, 0, accstore->layout()["StoreCode"], code);
}

int16_t FindGroup(PastelFile* accgrp, std::string_view code) {
  if (accgrp == nullptr) return btrieve::status::kKeyNotFound;
  return LookupCode(accgrp, 0, accgrp->layout()["GroupCode"], code);
}

int16_t FindInventoryCategory(PastelFile* accicat, std::string_view code) {
  if (accicat == nullptr) return btrieve::status::kKeyNotFound;
  return LookupCode(accicat, 0, accicat->layout()["CategoryCode"], code);
}

// Walks key 0 from the item and store and stops at the first record flagged Preferred, which stays
// loaded. The walk continues only while the record's stored bytes equal the padded item and store
// keys. Comparing raw bytes rather than text lets a blank store's zero bytes match exactly. If
// nothing preferred is found, the file holds whichever record ended the walk, and the status is
// key-not-found.
int16_t FindPreferredSupplier(PastelFile* accstkps, std::string_view item, std::string_view store) {
  if (accstkps == nullptr) return btrieve::status::kKeyNotFound;
  // The records as stored: the item padded to 15, the store as its key bytes.
  const std::string item_key = PadRight(platform::Utf8ToCp1252(item), kItemCodeWidth);
  const std::string store_key = platform::IsBlankText(store) ? std::string(kStoreCodeWidth, '\0')
                                                             : PadRight(platform::Utf8ToCp1252(store), kStoreCodeWidth);
  const Field& item_field = accstkps->layout()["ItemCode"];
  const Field& store_field = accstkps->layout()["StoreCode"];
  const Field& preferred = accstkps->layout()["Preferred"];
  // Copies the field's bytes at its offset for the file's version. A field the version does not
  // hold gives "". That never equals the padded item or store key, so the walk ends.
  auto raw = [](const PastelFile& f, const Field& field) {
    const auto where = field.Locate(f.version());
    if (!where) return std::string();
    const auto record = f.Record();
    return std::string(reinterpret_cast<const char*>(record.data()) + where->offset, static_cast<size_t>(where->width));
  };
  bool found = false;
  try {
    // The key is cleared before it is built, so the bytes SetStoreKey skips for a blank store are
    // zero.
    accstkps->SetKeyNumber(0);
    accstkps->ClearKey();
    accstkps->SetKeyText(item, 0, kItemCodeWidth);
    SetStoreKey(*accstkps, store, kItemCodeWidth);
    // Stops on the preferred record, so that it stays loaded.
    for (int16_t status = accstkps->GetGreaterOrEqual();
         status == 0 && raw(*accstkps, item_field) == item_key && raw(*accstkps, store_field) == store_key;
         status = accstkps->GetNext()) {
      if (accstkps->Flag(preferred)) {
        found = true;
        break;
      }
    }
  } catch (const std::exception&) {
    // Any exception ends the walk. The same kLookupFailed goes into the file's Status and is
    // returned.
    accstkps->Status = kLookupFailed;
    return kLookupFailed;
  }
  // The file's Status is set to match the return value, so callers can read either.
  if (found) {
    accstkps->Status = 0;
    return 0;
  }
  accstkps->Status = btrieve::status::kKeyNotFound;
  return btrieve::status::kKeyNotFound;
}

// The walk runs on key 2. The key starts with the category in its first kStoreCodeWidth bytes,
// followed by a blank item code, so the walk begins at the category's first item in key order. It
// continues while the record's category text equals the trimmed category. A null file visits
// nothing and returns 0.
int WalkInventoryCategory(PastelFile* accprd, std::string_view category, const RecordVisitor& visit) {
  if (accprd == nullptr) return 0;
  const Field& category_code = accprd->layout()["CategoryCode"];
  const std::string wanted = platform::TrimBlanks(category);
  return Walk(
      accprd, 2,
      [&](PastelFile& f) {
        f.SetKeyText(category, 0, kStoreCodeWidth);
        f.SetKeyText("", kStoreCodeWidth, kItemCodeWidth);
      },
      [&](const PastelFile& f) { return f.Text(category_code) == wanted; }, visit);
}

// Versions up to 2 hold 3 price lists, and later versions hold kPriceLists. So list 4 is rejected
// for version 2.
int PriceListsOf(int16_t version) { return version <= 2 ? 3 : kPriceLists; }

// Rejects a write when no record is loaded, when n is outside the version's price lists, or when
// the value is not finite. The switch picks the array to write, and any unlisted enum value keeps
// "Price". An empty result from SetNumber counts as success.
bool WriteItemPrice(PastelFile& file, PriceField field, int n, double value) {
  if (!file.Loaded() || n < 1 || n > PriceListsOf(file.version()) || !std::isfinite(value)) return false;
  const char* name = "Price";
  switch (field) {
    case PriceField::kExclusive: name = "Price"; break;
    case PriceField::kInclusive: name = "PriceInc"; break;
    case PriceField::kFutureExclusive: name = "NewPrice"; break;
    case PriceField::kFutureInclusive: name = "NewPriceInc"; break;
  }
  return file.Writer().SetNumber(file.layout()[name], value, n).empty();
}

bool WriteSpecialPrice(PastelFile& file, double exclusive, double inclusive, const platform::Date& start,
                       const platform::Date& end) {
  if (!file.Loaded() || !std::isfinite(exclusive) || !std::isfinite(inclusive)) return false;
  const FileLayout& l = file.layout();
  // A copy of the record is taken first, so that a failure in any of the four writes can put every
  // byte back.
  const std::vector<uint8_t> before(file.Record().begin(), file.Record().end());
  RecordWriter w = file.Writer();
  // The && chain stops at the first failing write, so the writes after it are skipped. The restore
  // then also undoes the writes that had already succeeded.
  if (w.SetNumber(l["SpecialPrice"], exclusive).empty() && w.SetNumber(l["SpecialPriceInc"], inclusive).empty() &&
      w.SetDate(l["SpecialStart"], start).empty() && w.SetDate(l["SpecialEnd"], end).empty()) {
    return true;
  }
  std::copy(before.begin(), before.end(), file.Record().begin());
  return false;
}

}  // namespace tallyx::pastel
