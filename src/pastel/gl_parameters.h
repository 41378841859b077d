// The GL parameter record (accprmgl.dat) as the tools read it: control accounts, the cash-book entry types,
// currencies and accounts of the banks, entry-type names and the company's address block. The calendar keeps
// its own reads (calendar.h). Accessors follow the accessor convention of PastelFile.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "pastel/pastel_file.h"

namespace tallyx::pastel {

inline constexpr int kBankSlots = 30;
inline constexpr int kEntryTypeNames = 90;

// The cash-book entry types of the 30 banks: a type t is a bank type when some non-empty slot holds b with
// t = b or t = b + 1 (receipts and payments). Empty slots (0) never match, so types 0 and 1 are not bank
// types merely because slots are unused.
struct BankEntryTypes {
  std::array<int, kBankSlots> slots{};
  bool Contains(int type) const;
};

// TACCPRMGL: the parameter record loaded in `file`.
class Accprmgl {
 public:
  explicit Accprmgl(const PastelFile& file) : f_(file) {}
  std::string CustomerControlAccount() const;  // trimmed
  std::string SupplierControlAccount() const;  // trimmed
  int CurrentPeriod() const;
  int BankEntryType(int slot) const;  // slots 1..30; 0 marks an empty slot
  int BankCurrency(int slot) const;   // the currency number of a bank; 0 for the home currency
  // The GL account of a bank (slots 1..30) as stored; none in versions that keep no bank accounts.
  std::optional<std::string> BankAccount(int slot) const;
  // The trimmed name of entry type n (1..90); "" outside that range.
  std::string EntryTypeName(int n) const;
  pastel::BankEntryTypes BankEntryTypes() const;
  bool IsBankEntryType(int type) const { return BankEntryTypes().Contains(type); }
  std::string CompanyName() const;
  std::string Address(int line) const;  // lines 1..5, trimmed on the right
  std::string Info(int line) const;
  platform::Date ThisYearStart(int r) const;
  platform::Date ThisYearEnd(int r) const;
  platform::Date LastYearStart(int r) const;
  platform::Date LastYearEnd(int r) const;

 private:
  const PastelFile& f_;
};

}  // namespace tallyx::pastel
