/*
 * Provides accessor classes for ledger transactions, history headers and history lines, plus the
 * key lookups and walks over those files. Each accessor holds only a reference to a PastelFile. It
 * reads a named field of whatever record the file holds at the moment of the call, so it must not
 * outlive the file. Line amounts pass through Signed, which negates them for the returned document
 * types before any rounding. Lookups fill a key through a callback and go through Position. Walks
 * hand a start key and a continue predicate to Walk.
 */
#include "pastel/documents.h"

#include <exception>

#include "pastel/document_names.h"
#include "pastel/field_reads.h"
#include "pastel/inventory.h"
#include "pastel/lookup.h"
#include "platform/number_format.h"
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

// DocDate returns this when nothing is loaded. It equals kNeutralDocumentDate, not the 1 January
// 1980 that date decoding falls back to.
constexpr platform::Date kNoDocumentDate{1980, 12, 31};

// Positions a key: get equal with a type, get greater-or-equal without one.
int16_t Position(PastelFile* file, int key, int type, const KeyFiller& fill) {
  // A null file gives key-not-found, the same status as a missing record.
  if (file == nullptr) return btrieve::status::kKeyNotFound;
  // A non-zero type means the whole key is known, so Lookup does a get equal. With type 0, the
  // type bytes hold 0 and a greater-or-equal search lands on the first record at or after that
  // partial key.
  if (type != 0) return Lookup(file, key, fill);
  try {
    file->SetKeyNumber(static_cast<int16_t>(key));
    file->ClearKey();
    fill(*file);
    return file->GetGreaterOrEqual();
  } catch (const std::exception&) {
    // Any exception while setting the key or searching becomes kLookupFailed, so callers only ever
    // see a status.
    return kLookupFailed;
  }
}

std::string RightAligned(std::string_view number) {
  // Converts to the code page, drops trailing blanks, then pads on the left to 8. For example,
  // "123 " becomes five blanks followed by 123, as the files store numbers.
  return PadLeft(platform::TrimRightBlanks(platform::Utf8ToCp1252(number)), kDocNumberWidth);
}

}  // namespace

std::string Acctrn::LedgerType() const { return Text(f_, "LedgerType"); }
std::string Acctrn::AccountCode() const { return Text(f_, "AccountCode"); }
int Acctrn::CurrencyNo() const { return Int(f_, "CurrencyNo"); }
int Acctrn::Period() const { return Int(f_, "Period"); }
platform::Date Acctrn::TranDate() const { return DateOf(f_, "TranDate"); }
int Acctrn::EntryType() const { return Int(f_, "EntryType"); }
std::string Acctrn::Reference() const { return Text(f_, "Reference"); }
std::string Acctrn::CostCode() const { return Text(f_, "CostCode"); }
double Acctrn::ForeignAmount() const { return field_reads::Amount(f_, "ForeignAmount"); }
double Acctrn::ForeignTax() const { return field_reads::Amount(f_, "ForeignTax"); }
double Acctrn::Tax() const { return field_reads::Amount(f_, "Tax"); }
double Acctrn::Amount() const { return field_reads::Amount(f_, "Amount"); }
double Acctrn::BankAmount() const { return field_reads::Amount(f_, "BankAmount"); }
std::string Acctrn::Description() const { return Text(f_, "Description"); }
std::string Acctrn::ContraAccount() const { return Text(f_, "ContraAccount"); }
int32_t Acctrn::BatchNo() const { return static_cast<int32_t>(Integer(f_, "BatchNo")); }

int HistoryHeader::DocType() const { return Int(f_, "DocType"); }
std::string HistoryHeader::DocNumber() const { return Text(f_, "DocNumber"); }
std::string HistoryHeader::AccountCode() const { return Text(f_, "AccountCode"); }
// Checked explicitly so that an empty file gives kNoDocumentDate instead of whatever neutral value
// DateOf returns.
platform::Date HistoryHeader::DocDate() const { return f_.Loaded() ? DateOf(f_, "DocDate") : kNoDocumentDate; }
std::string HistoryHeader::YourReference() const { return Text(f_, "YourReference"); }
std::string HistoryHeader::SalesCode() const { return Text(f_, "SalesCode"); }
std::string HistoryHeader::DeliveryAddress(int line) const { return Line(f_, "DeliveryAddress", line); }
std::string HistoryHeader::CostCode() const { return Text(f_, "CostCode"); }
double HistoryHeader::OverallDiscount() const { return Amount(f_, "OverallDiscount"); }
double HistoryHeader::DocAmount() const { return Amount(f_, "DocAmount"); }
double HistoryHeader::DocTax() const { return Amount(f_, "DocTax"); }
bool HistoryHeader::Deleted() const { return Flag(f_, "Deleted"); }
std::string HistoryHeader::FreightMethod() const { return Text(f_, "FreightMethod"); }
std::string HistoryHeader::ShipDeliver() const { return Text(f_, "ShipDeliver"); }

// Both the plain codes and their 100-offset forms negate. Every other type, 0 included, reads as
// stored.
bool IsNegatedDocumentType(int type) { return type == 4 || type == 9 || type == 104 || type == 109; }

double HistoryLine::Signed(const char* name) const {
  // The type comes from the same line record. A line of type 104 with a stored quantity of 3 reads
  // as -3.
  const double v = Amount(f_, name);
  return IsNegatedDocumentType(DocType()) ? -v : v;
}

int HistoryLine::DocType() const { return Int(f_, "DocType"); }
std::string HistoryLine::DocNumber() const { return Text(f_, "DocNumber"); }
std::string HistoryLine::ItemCode() const { return Text(f_, "ItemCode"); }
std::string HistoryLine::AccountCode() const { return Text(f_, "AccountCode"); }
std::string HistoryLine::SalesCode() const { return Text(f_, "SalesCode"); }
int HistoryLine::LineType() const { return Int(f_, "LineType"); }
int HistoryLine::Period() const { return Int(f_, "Period"); }
platform::Date HistoryLine::Date() const { return DateOf(f_, "Date"); }
std::string HistoryLine::Unit() const { return Text(f_, "Unit"); }
int HistoryLine::DiscountPct() const { return Int(f_, "DiscountPct"); }
std::string HistoryLine::Description() const { return Text(f_, "Description"); }
double HistoryLine::UnitCost() const { return Amount(f_, "UnitCost"); }
double HistoryLine::Quantity() const { return Signed("Quantity"); }
double HistoryLine::UnitPrice() const { return Amount(f_, "UnitPrice"); }
double HistoryLine::DocUnitPrice() const { return Amount(f_, "DocUnitPrice"); }
// Signs first, then rounds half away from zero to cents. A stored 12.125 on a type 4 line gives
// -12.13.
double HistoryLine::LineTax() const { return platform::RoundHalfAwayFromZero(Signed("LineTax"), 2); }
double HistoryLine::LineTotal() const { return platform::RoundHalfAwayFromZero(Signed("LineTotal"), 2); }
double HistoryLine::NetValue() const { return platform::RoundHalfAwayFromZero(Signed("NetValue"), 2); }
std::string HistoryLine::CostCode() const { return Text(f_, "CostCode"); }
std::string HistoryLine::StoreCode() const { return Text(f_, "StoreCode"); }

std::string DocumentTypeName(const PastelFile& accprmst, int type) {
  // Takes the names from whatever inventory parameter record is loaded. An empty result passes
  // null, so types 1 to 10 then give empty text.
  const auto stored = Accprmst(accprmst).DocumentNames();
  return InventoryListName(type, stored ? &*stored : nullptr);
}

int16_t FindDocument(PastelFile* accHisth, std::string_view number, int type) {
  const std::string key = RightAligned(number);
  return Position(accHisth, 4, type, [&](PastelFile& f) {
    // Key 4 is 8 number bytes at offset 0, then the type as a 2-byte integer at offset 8.
    f.SetKeyBytes(key.data(), 0, kDocNumberWidth);
    f.SetKeyInteger(type, kDocNumberWidth, 2);
  });
}

int16_t FirstDocumentLine(PastelFile* accHistl, int type, std::string_view number) {
  const std::string key = RightAligned(number);
  return Position(accHistl, 9, type, [&](PastelFile& f) {
    // Key 9 is the reverse order: the 2-byte type at offset 0, then the 8 number bytes at offset
    // 2.
    f.SetKeyInteger(type, 0, 2);
    f.SetKeyBytes(key.data(), 2, kDocNumberWidth);
  });
}

int WalkLedgerTransactions(PastelFile* acctrn, char ledger, std::string_view account_code, const RecordVisitor& visit) {
  return WalkLedgerAccount(acctrn, ledger, account_code, visit);
}

int WalkAccountItemLines(PastelFile* accHistl, std::string_view account_code, std::string_view item_code,
                         const RecordVisitor& visit) {
  if (accHistl == nullptr) return 0;
  const FileLayout& layout = accHistl->layout();
  const Field& account = layout["AccountCode"];
  const Field& item = layout["ItemCode"];
  // The widths of the account and item parts of key 2 depend on the file's version. If either
  // field does not exist in this version, no lines are visited.
  const auto account_place = account.Locate(accHistl->version());
  const auto item_place = item.Locate(accHistl->version());
  if (!account_place || !item_place) return 0;
  // Converted and trimmed once here, then compared with each record's raw stored text, trimmed.
  const std::string wanted_account = platform::TrimBlanks(platform::Utf8ToCp1252(account_code));
  const std::string wanted_item = platform::TrimBlanks(platform::Utf8ToCp1252(item_code));
  return Walk(
      accHistl, 2,
      [&](PastelFile& f) {
        f.SetKeyText(account_code, 0, account_place->width);
        f.SetKeyText(item_code, account_place->width, item_place->width);
      },
      [&](const PastelFile& f) {
        // The walk goes on only while both trimmed codes match the wanted ones, so it ends at the
        // first line of another account or item.
        return platform::TrimBlanks(f.View().RawText(account)) == wanted_account &&
               platform::TrimBlanks(f.View().RawText(item)) == wanted_item;
      },
      visit);
}

int WalkSalesCodeLines(PastelFile* accHistl, std::string_view sales_code, const RecordVisitor& visit) {
  if (accHistl == nullptr) return 0;
  const std::string wanted = platform::TrimBlanks(sales_code);
  // Key 3 begins with the 5-byte sales code. A blank wanted code matches only lines whose sales
  // code trims to empty.
  return Walk(
      accHistl, 3, [&](PastelFile& f) { f.SetKeyText(sales_code, 0, 5); },
      [&](const PastelFile& f) { return platform::TrimBlanks(HistoryLine(f).SalesCode()) == wanted; }, visit);
}

}  // namespace tallyx::pastel
