// Writing Pastel's unposted batch: the batch line record (TACCBatch) and the open-item record (TACCOI) that a
// journal line on an open-item customer or supplier carries, each in the layout of the data set's version
// code. The callers work the values out; these fill every byte of the record as Pastel keys it in, so that a
// batch written here cannot be told from one typed into Pastel. BatchLine reads a line back.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "pastel/pastel_file.h"
#include "platform/date.h"

namespace tallyx::pastel {

// One batch line with its values worked out. Texts are cut to their widths by the filler.
struct BatchLineRecord {
  int32_t line_number = 0;
  int16_t discount_tax_type = 0;
  std::string line_type;  // "G", "D" or "C"
  std::string account;
  int16_t currency = 0;
  int16_t period = 0;
  platform::Date date;
  int16_t entry_type = 0;
  std::string reference;
  std::string project;
  double amount = 0;
  double tax_amount = 0;
  double foreign_tax = 0;
  double bank_tax = 0;
  double foreign_amount = 0;
  double bank_amount = 0;
  int16_t bank_index = 0;
  std::string description;
  int16_t tax_type = 0;
  int user = 0;
  double exchange_rate = 0;
  double bank_rate = 0;
  std::string contra;
  int32_t open_item_no = 0;
};

// The open-item transaction a batch line carries (the documented TOpenItemTrans).
struct TOpenItemTrans {
  std::string Ledger;   // "D" or "C"
  int TransType = 0;    // 1 or 5
  std::string Account;  // 6 characters are stored
  std::string AllocRef;
  int16_t DocType = 99;
  int32_t OpenItemNo = 0;
  int16_t Period = 0;
  platform::Date TransDate;
  int16_t EntryType = 0;
  std::string Reference;  // stored as given (already padded or right-aligned by the caller)
  double Amount = 0;
  double TaxAmount = 0;
  double ForeignAmount = 0;
  double ForeignTax = 0;
  int16_t TaxType = 0;
  std::string Discount = "N";
  std::string Spare;
  std::string Description;  // 36 characters are stored
};

// Fills `record` (at least the version's record length, zeroed first) with the batch line in version `code`.
void FillBatchLine(std::span<uint8_t> record, int16_t code, const BatchLineRecord& line);
// Fills `record` (at least the version's record length, zeroed first) with the open item in version `code`.
void FillOpenItem(std::span<uint8_t> record, int16_t code, const TOpenItemTrans& item);

// TACCBatch: the batch line loaded in `file` (the session's batch), by the accessor convention.
class BatchLine {
 public:
  explicit BatchLine(const PastelFile& file) : f_(file) {}
  int32_t OpenItemNo() const;  // 0 when the line has no open item

 private:
  const PastelFile& f_;
};

// The first `count` characters of a UTF-8 text as Windows-1252 stores them (a stored field keeps no more).
std::string FirstCharacters(std::string_view text, size_t count);

}  // namespace tallyx::pastel
