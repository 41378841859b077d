/*
 * Reads the foreign currency record by field name through the shared field reads, finds a currency
 * by its 16-bit number on key 0, and resolves a currency's display symbol, taking the home
 * currency's from the GL parameter record and the euro's from a fixed character.
 */
#include "pastel/currencies.h"

#include "pastel/field_reads.h"
#include "pastel/lookup.h"
#include "platform/text.h"

namespace tallyx::pastel {

using field_reads::Amount;
using field_reads::Int;
using field_reads::Integer;
using field_reads::Text;

// Each accessor names its field in the loaded file's layout; the field reads give the neutral
// value when nothing is loaded or the version lacks the field.
int Accfcurr::CurrencyNo() const { return Int(f_, "CurrencyNo"); }
std::string Accfcurr::Description() const { return Text(f_, "Description"); }
double Accfcurr::RateThisYear(int r) const { return Amount(f_, "RateThisYear", r); }
double Accfcurr::RateLastYear(int r) const { return Amount(f_, "RateLastYear", r); }
std::string Accfcurr::VarianceAccount() const { return Text(f_, "VarianceAccount"); }
double Accfcurr::VariancePct() const { return Amount(f_, "VariancePct"); }
char Accfcurr::ThousandSeparator() const { return static_cast<char>(Integer(f_, "ThousandSeparator")); }
char Accfcurr::DecimalSeparator() const { return static_cast<char>(Integer(f_, "DecimalSeparator")); }
std::string Accfcurr::Symbol() const { return Text(f_, "Symbol"); }
std::string Accfcurr::EuCode() const { return Text(f_, "EuCode"); }
int Accfcurr::RateMethod() const { return Int(f_, "RateMethod"); }

int16_t FindCurrency(PastelFile* accfcurr, int64_t number) {
  if (accfcurr == nullptr) return btrieve::status::kKeyNotFound;
  // The key is 2 bytes wide, so only numbers in the 16-bit range go into it; 70000, for example,
  // ends here without a record manager call.
  if (number < INT16_MIN || number > INT16_MAX) {
    accfcurr->Status = btrieve::status::kKeyNotFound;  // reads as neutral, as after any failed lookup
    return btrieve::status::kKeyNotFound;
  }
  return Lookup(accfcurr, 0, [number](PastelFile& f) { f.SetKeyInteger(number, 0, 2); });
}

std::string CurrencySymbol(PastelFile* accprmgl, PastelFile* accfcurr, int64_t number) {
  if (number == 0) {
    if (accprmgl == nullptr || !accprmgl->IsOpen) return {};
    accprmgl->SetKeyNumber(0);
    if (accprmgl->GetFirst() != 0) return {};
    return Text(*accprmgl, "HomeCurrencySymbol");
  }
  // Character 128 of the single-byte code page the data sets are written in.
  if (number == kEuroCurrency) return platform::Cp1252ToUtf8("\x80");
  if (FindCurrency(accfcurr, number) != 0) return {};
  return Accfcurr(*accfcurr).Symbol();
}

}  // namespace tallyx::pastel
