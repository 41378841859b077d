/*
 * Reads the GL parameter record through Accprmgl. Text fields come back with their blanks trimmed,
 * arrays indexed by slot or line are checked against their range before any read, and the period
 * dates are checked against 1..13. BankEntryTypes collects all 30 bank slots in one pass, so
 * Contains can test a type against each of them without reading the record again.
 */
#include "pastel/gl_parameters.h"

#include "pastel/field_reads.h"
#include "platform/text.h"

namespace tallyx::pastel {

namespace fr = field_reads;

std::string Accprmgl::CustomerControlAccount() const {
  return platform::TrimBlanks(fr::Text(f_, "CustomerControlAccount"));
}
std::string Accprmgl::SupplierControlAccount() const {
  return platform::TrimBlanks(fr::Text(f_, "SupplierControlAccount"));
}
int Accprmgl::CurrentPeriod() const { return fr::Int(f_, "CurrentPeriod"); }

// A slot outside 1..30 gives 0, which is the same value an empty slot holds, so callers treat both
// alike.
int Accprmgl::BankEntryType(int slot) const {
  if (slot < 1 || slot > kBankSlots) return 0;
  return fr::Int(f_, "BankEntryType", slot);
}

int Accprmgl::BankCurrency(int slot) const {
  if (slot < 1 || slot > kBankSlots) return 0;
  return fr::Int(f_, "BankCurrency", slot);
}

// Absence is tested before range. If the version does not locate BankAccount the result is none
// for every slot; if it does, an out-of-range slot gives an empty string. The text is returned as
// stored, without trimming.
std::optional<std::string> Accprmgl::BankAccount(int slot) const {
  const Field& field = f_.layout()["BankAccount"];
  if (!field.Locate(f_.version())) return std::nullopt;
  return slot < 1 || slot > kBankSlots ? std::string() : f_.Text(field, slot);
}

std::string Accprmgl::EntryTypeName(int n) const {
  if (n < 1 || n > kEntryTypeNames) return "";
  return platform::TrimBlanks(fr::Text(f_, "EntryTypeName", n));
}

// A slot holding 5 matches types 5 and 6. Zero slots are skipped, so unused slots add no types.
bool BankEntryTypes::Contains(int type) const {
  for (int b : slots) {
    if (b != 0 && (type == b || type == b + 1)) return true;
  }
  return false;
}

BankEntryTypes Accprmgl::BankEntryTypes() const {
  pastel::BankEntryTypes types;
  for (int slot = 1; slot <= kBankSlots; ++slot) types.slots[static_cast<size_t>(slot - 1)] = BankEntryType(slot);
  return types;
}

std::string Accprmgl::CompanyName() const { return platform::TrimBlanks(fr::Text(f_, "CompanyName")); }
std::string Accprmgl::Address(int line) const { return line >= 1 && line <= 5 ? fr::Line(f_, "Address", line) : ""; }
std::string Accprmgl::Info(int line) const { return line >= 1 && line <= 5 ? fr::Line(f_, "Info", line) : ""; }

namespace {
// Outside 1..13 the result is 1980-01-01 and nothing is read from the field.
platform::Date PeriodDate(const PastelFile& f, std::string_view name, int r) {
  if (r < 1 || r > 13) return platform::Date{1980, 1, 1};
  return f.DateOf(f.layout()[name], r);
}
}  // namespace

platform::Date Accprmgl::ThisYearStart(int r) const { return PeriodDate(f_, "ThisYearStart", r); }
platform::Date Accprmgl::ThisYearEnd(int r) const { return PeriodDate(f_, "ThisYearEnd", r); }
platform::Date Accprmgl::LastYearStart(int r) const { return PeriodDate(f_, "LastYearStart", r); }
platform::Date Accprmgl::LastYearEnd(int r) const { return PeriodDate(f_, "LastYearEnd", r); }

}  // namespace tallyx::pastel
