// Open items (accoi.dat): the unallocated documents of open-item customers and suppliers, read per account
// with a key walk. Accessors follow the accessor convention (see customers.h).
#pragma once

#include <string>
#include <string_view>

#include "pastel/gl.h"
#include "pastel/pastel_file.h"
#include "platform/date.h"

namespace tallyx::pastel {

inline constexpr char kCustomerLedger = 'D';
inline constexpr char kSupplierLedger = 'C';

// TACCOI: the open item loaded in `file`.
class Accoi {
 public:
  explicit Accoi(const PastelFile& file) : f_(file) {}
  std::string LedgerType() const;  // "D" customer, "C" supplier
  std::string DocKind() const;     // "1" and "5" carry the date from which an item is aged
  std::string AccountCode() const;
  std::string GroupRef() const;  // shared by a document and the items allocated to it
  platform::Date DocDate() const;
  std::string Reference() const;
  double Amount() const;  // including tax
  double Tax() const;
  double ForeignAmount() const;  // in the account's currency
  double ForeignTax() const;
  std::string Description() const;

 private:
  const PastelFile& f_;
};

// The open items of one account of ledger `ledger` ('D' or 'C') in the order they were written: key 0 from
// the ledger letter and the code padded to 6, while both stay the same. Calls `visit` with the file on each
// item and returns how many it visited.
int WalkOpenItems(PastelFile* accoi, char ledger, std::string_view account_code, const RecordVisitor& visit);

}  // namespace tallyx::pastel
