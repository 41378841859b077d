// Foreign currencies (accfcurr.dat): names, period exchange rates and display settings per currency
// number; the lookup by number and the symbol of a currency. Accessors follow the accessor convention (see
// customers.h).
#pragma once

#include <cstdint>
#include <string>

#include "pastel/pastel_file.h"

namespace tallyx::pastel {

// The currency number that stands for the euro without a currency record.
inline constexpr int kEuroCurrency = 99;

// TACCFCURR: the currency record loaded in `file`.
class Accfcurr {
 public:
  explicit Accfcurr(const PastelFile& file) : f_(file) {}
  int CurrencyNo() const;
  std::string Description() const;
  double RateThisYear(int r) const;
  double RateLastYear(int r) const;
  std::string VarianceAccount() const;
  double VariancePct() const;
  char ThousandSeparator() const;  // '\0' when nothing is loaded
  char DecimalSeparator() const;
  std::string Symbol() const;
  std::string EuCode() const;
  int RateMethod() const;  // 0 currency = 1 in home currency, 1 home = 1 in foreign currency

 private:
  const PastelFile& f_;
};

// accfcurr.dat by key 0, the 16-bit currency number; the status, 0 when found. A number outside 16 bits
// names no currency: 4, and the file reads as neutral.
int16_t FindCurrency(PastelFile* accfcurr, int64_t number);

// The symbol of currency `number`: for 0 the home currency symbol of the GL parameter record (read afresh
// from `accprmgl`; empty when that file is not open), for 99 the euro sign, otherwise the Symbol of the
// currency record; empty when it is not found.
std::string CurrencySymbol(PastelFile* accprmgl, PastelFile* accfcurr, int64_t number);

}  // namespace tallyx::pastel
