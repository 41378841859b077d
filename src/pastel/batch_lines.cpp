// Filling batch line and open-item records; see batch_lines.h.
#include "pastel/batch_lines.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "pastel/field_reads.h"
#include "pastel/file_table.h"
#include "platform/text.h"

namespace tallyx::pastel {
namespace {

// A setter's complaint means the value was not cut to its field: a fault of this file, not of the data.
void Check(const std::string& error, const char* field) {
  if (!error.empty()) throw std::logic_error(std::string("batch record field ") + field + ": " + error);
}

// Wraps a RecordWriter for one layout and version code. Each setter looks its field up by name and
// skips it when Locate finds no place for it in this version. Any complaint from the writer
// becomes a logic_error through Check.
class Filler {
 public:
  Filler(const FileLayout& layout, int16_t code, std::span<uint8_t> record)
      : layout_(layout), code_(code), writer_(layout, code, record) {}

  void Text(const char* name, std::string_view text) {
    const Field& f = layout_[name];
    const auto location = f.Locate(code_);
    if (!location) return;
    // The text is cut to the field's width before it is written, so SetText gets nothing too long.
    // For example, "ABCDEFGH" in a field of width 6 is stored as "ABCDEF".
    Check(writer_.SetText(f, FirstCharacters(text, static_cast<size_t>(location->width))), name);
  }
  void Integer(const char* name, int64_t value, int i = 1) {
    const Field& f = layout_[name];
    // `i` picks the entry of a repeated field; it defaults to the first.
    if (f.Locate(code_, i)) Check(writer_.SetInteger(f, value, i), name);
  }
  void Number(const char* name, double value) {
    const Field& f = layout_[name];
    if (f.Locate(code_)) Check(writer_.SetNumber(f, value), name);
  }
  void Date(const char* name, const platform::Date& date) {
    const Field& f = layout_[name];
    if (f.Locate(code_)) Check(writer_.SetDate(f, date), name);
  }

 private:
  const FileLayout& layout_;
  int16_t code_;
  RecordWriter writer_;
};

}  // namespace

// The count is in stored characters, not UTF-8 bytes, because Windows-1252 uses one byte per
// character. An accented letter takes two UTF-8 bytes but one stored byte. The text is converted,
// cut, and converted back.
std::string FirstCharacters(std::string_view text, size_t count) {
  std::string stored = platform::Utf8ToCp1252(text);
  if (stored.size() > count) stored.resize(count);
  return platform::Cp1252ToUtf8(stored);
}

int32_t BatchLine::OpenItemNo() const { return static_cast<int32_t>(field_reads::Integer(f_, "OpenItemNo")); }

// Fields are set in record order, and a field the version's layout lacks is skipped. The filler
// fields get fixed blanks, both flags get "N", and DiscountAmount is always 0.
void FillBatchLine(std::span<uint8_t> record, int16_t code, const BatchLineRecord& line) {
  Filler f(LayoutOf(FileId::kBatch), code, record);
  f.Integer("LineNumber", line.line_number);
  f.Integer("DiscountTaxType", line.discount_tax_type);
  f.Text("LineType", line.line_type);
  f.Text("AccountCode", line.account);
  f.Text("Filler1", " ");
  f.Integer("CurrencyNo", line.currency);
  f.Integer("Period", line.period);
  f.Date("TransDate", line.date);
  f.Integer("EntryType", line.entry_type);
  f.Text("Reference", line.reference);
  f.Text("ProjectCode", line.project);
  f.Number("Amount", line.amount);
  f.Number("TaxAmount", line.tax_amount);
  f.Number("ForeignTax", line.foreign_tax);
  f.Number("BankTax", line.bank_tax);
  f.Number("ForeignAmount", line.foreign_amount);
  f.Number("BankAmount", line.bank_amount);
  f.Integer("BankIndex", line.bank_index);
  f.Text("Description", line.description);
  f.Integer("TaxType", line.tax_type);
  f.Text("Filler2", "   ");
  f.Text("PostedFlag", "N");
  f.Integer("UserNo", line.user);
  // Version 6 leaves these seven bytes zero where every other version has blanks.
  if (code != 6) f.Text("Filler3", "       ");
  f.Number("ExchangeRate", line.exchange_rate);
  f.Number("BankRate", line.bank_rate);
  f.Text("Contra", line.contra);
  f.Integer("OpenItemNo", line.open_item_no);
  f.Number("DiscountAmount", 0);
  f.Text("EndFlag", "N");
}

void FillOpenItem(std::span<uint8_t> record, int16_t code, const TOpenItemTrans& item) {
  const FileLayout& layout = LayoutOf(FileId::kAccoi);
  Filler f(layout, code, record);
  f.Text("LedgerType", item.Ledger);
  // TransType is stored as decimal text: 5 becomes "5".
  f.Text("DocKind", std::to_string(item.TransType));
  f.Text("AccountCode", item.Account);
  f.Text("GroupRef", item.AllocRef);
  f.Integer("DocType", item.DocType);
  f.Integer("OpenItemNo", item.OpenItemNo);
  f.Integer("Period", item.Period);
  f.Date("DocDate", item.TransDate);
  f.Integer("EntryType", item.EntryType);
  f.Text("Reference", item.Reference);
  f.Number("Amount", item.Amount);
  f.Number("Tax", item.TaxAmount);
  f.Number("ForeignAmount", item.ForeignAmount);
  f.Number("ForeignTax", item.ForeignTax);
  f.Integer("TaxType", item.TaxType);
  f.Text("Discount", item.Discount);
  f.Text("Spare", item.Spare);
  // The writer keeps 36 characters of description; in the wider records of versions 6 and up the rest of
  // the field stays zero.
  f.Text("Description", FirstCharacters(item.Description, 36));
  // Clears the bytes past the 36 written, from offset+36 to offset+width. For example, a width of
  // 40 zeroes 4 bytes, whatever the record held before.
  if (const auto where = layout["Description"].Locate(code); where && where->width > 36) {
    std::memset(record.data() + where->offset + 36, 0, static_cast<size_t>(where->width - 36));
  }
  f.Text("Filler1", " ");
  f.Text("Filler2", "         ");
  f.Text("Filler3", " ");
  f.Text("Filler4", "    ");
}

}  // namespace tallyx::pastel
