#include "pastel/open_items.h"

#include "pastel/field_reads.h"
#include "pastel/lookup.h"

namespace tallyx::pastel {

using field_reads::DateOf;
using field_reads::Text;

std::string Accoi::LedgerType() const { return Text(f_, "LedgerType"); }
std::string Accoi::DocKind() const { return Text(f_, "DocKind"); }
std::string Accoi::AccountCode() const { return Text(f_, "AccountCode"); }
std::string Accoi::GroupRef() const { return Text(f_, "GroupRef"); }
platform::Date Accoi::DocDate() const { return DateOf(f_, "DocDate"); }
std::string Accoi::Reference() const { return Text(f_, "Reference"); }
double Accoi::Amount() const { return field_reads::Amount(f_, "Amount"); }
double Accoi::Tax() const { return field_reads::Amount(f_, "Tax"); }
double Accoi::ForeignAmount() const { return field_reads::Amount(f_, "ForeignAmount"); }
double Accoi::ForeignTax() const { return field_reads::Amount(f_, "ForeignTax"); }
std::string Accoi::Description() const { return Text(f_, "Description"); }

int WalkOpenItems(PastelFile* accoi, char ledger, std::string_view account_code, const RecordVisitor& visit) {
  if (accoi == nullptr) return 0;
  const FileLayout& layout = accoi->layout();
  const Field& ledger_type = layout["LedgerType"];
  const Field& code = layout["AccountCode"];
  const auto code_place = code.Locate(accoi->version());
  if (!code_place) return 0;
  const size_t width = static_cast<size_t>(code_place->width);
  const std::string letter(1, ledger);
  const std::string wanted = PadRight(platform::Utf8ToCp1252(account_code), width);
  return Walk(
      accoi, 0,
      [&](PastelFile& f) {
        f.SetKeyText(letter, 0, 1);
        f.SetKeyText(account_code, 1, static_cast<int>(width));
      },
      [&](const PastelFile& f) {
        return f.View().RawText(ledger_type) == letter && PadRight(f.View().RawText(code), width) == wanted;
      },
      visit);
}

}  // namespace tallyx::pastel
