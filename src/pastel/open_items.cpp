/*
 * Reads the open item currently loaded in a PastelFile. Each Accoi accessor fetches one named
 * field through field_reads, so it reflects whatever record the file holds at the moment of the
 * call. WalkOpenItems hands the walk to WalkLedgerAccount.
 */
#include "pastel/open_items.h"

#include "pastel/field_reads.h"
#include "pastel/lookup.h"

namespace tallyx::pastel {

using field_reads::DateOf;
using field_reads::Text;

// Accoi keeps only a reference, so the file must outlive it.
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
  return WalkLedgerAccount(accoi, ledger, account_code, visit);
}

}  // namespace tallyx::pastel
