// Posted ledger transactions (acctrn.dat) and the document history: headers (accHisth.dat) and lines
// (accHistl.dat). Typed accessors, the names of document types, and the lookups of a document and of its
// first line. Document numbers are right-aligned to 8 characters in the files and in their keys.
//
// Line values are signed by the document: quantity, tax, total and net value read negated on the documents
// that take stock back or return it (types 4, 9, 104 and 109), and the three amounts are rounded to cents.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pastel/gl.h"
#include "pastel/pastel_file.h"
#include "platform/date.h"

namespace tallyx::pastel {

inline constexpr int kDocNumberWidth = 8;

// TACCTRN: the ledger transaction loaded in `file`.
class Acctrn {
 public:
  explicit Acctrn(const PastelFile& file) : f_(file) {}
  std::string LedgerType() const;  // "G", "D" or "C"
  std::string AccountCode() const;
  int CurrencyNo() const;
  int Period() const;
  platform::Date TranDate() const;
  int EntryType() const;
  std::string Reference() const;
  std::string CostCode() const;
  double ForeignAmount() const;
  double ForeignTax() const;
  double Tax() const;
  double Amount() const;
  double BankAmount() const;
  std::string Description() const;
  std::string ContraAccount() const;
  int32_t BatchNo() const;  // 0 in version 1, which has none

 private:
  const PastelFile& f_;
};

// THistoryHeader: the document header loaded in `file`.
class HistoryHeader {
 public:
  explicit HistoryHeader(const PastelFile& file) : f_(file) {}
  int DocType() const;
  std::string DocNumber() const;  // trimmed
  std::string AccountCode() const;
  platform::Date DocDate() const;  // 31 December 1980 when nothing is loaded
  std::string YourReference() const;
  std::string SalesCode() const;
  std::string DeliveryAddress(int line) const;
  std::string CostCode() const;
  double OverallDiscount() const;
  double DocAmount() const;
  double DocTax() const;
  bool Deleted() const;
  std::string FreightMethod() const;
  std::string ShipDeliver() const;

 private:
  const PastelFile& f_;
};

// THistoryLines: the document line loaded in `file`.
class HistoryLine {
 public:
  explicit HistoryLine(const PastelFile& file) : f_(file) {}
  int DocType() const;
  std::string DocNumber() const;
  std::string ItemCode() const;
  std::string AccountCode() const;
  std::string SalesCode() const;
  int LineType() const;
  int Period() const;
  platform::Date Date() const;
  std::string Unit() const;
  int DiscountPct() const;
  std::string Description() const;
  double UnitCost() const;
  double Quantity() const;  // signed by the document type
  double UnitPrice() const;
  double DocUnitPrice() const;
  double LineTax() const;    // signed, rounded to 2 decimals
  double LineTotal() const;  // signed, rounded to 2 decimals
  double NetValue() const;   // signed, rounded to 2 decimals
  std::string CostCode() const;
  std::string StoreCode() const;  // versions 2 and up

 private:
  double Signed(const char* name) const;
  const PastelFile& f_;
};

// Whether line values of a document type read negated: 4, 9, 104 and 109.
bool IsNegatedDocumentType(int type);

// The name of document type `type` (see InventoryListName): types 1..10 from the inventory parameter record
// loaded in `accprmst` (empty text when it is not loaded), 11..22 fixed names, above 100 as type - 100.
std::string DocumentTypeName(const PastelFile& accprmst, int type);

// accHisth.dat by key 4: the number right-aligned to 8, then the type; get equal when the type is not 0,
// get greater-or-equal when it is.
int16_t FindDocument(PastelFile* accHisth, std::string_view number, int type);
// accHistl.dat by key 9: the type, then the number right-aligned to 8; get equal when the type is not 0,
// get greater-or-equal when it is.
int16_t FirstDocumentLine(PastelFile* accHistl, int type, std::string_view number);

// The posted transactions of one account of ledger `ledger` ('D' or 'C'): acctrn.dat key 0 from the ledger
// letter and the code, while both stay the same. Calls `visit` with the file on each; returns the count.
int WalkLedgerTransactions(PastelFile* acctrn, char ledger, std::string_view account_code, const RecordVisitor& visit);
// The history lines of one account and item: accHistl.dat key 2 from the account (padded to the field's
// width in the file's version) and the item code, while both, trimmed, equal the given ones, trimmed.
int WalkAccountItemLines(PastelFile* accHistl, std::string_view account_code, std::string_view item_code,
                         const RecordVisitor& visit);

// The history lines of one sales code: key 3 from the code padded to 5, while the line's sales code, trimmed,
// equals the code, trimmed.
int WalkSalesCodeLines(PastelFile* accHistl, std::string_view sales_code, const RecordVisitor& visit);
}  // namespace tallyx::pastel
