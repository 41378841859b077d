// The customer and supplier ledgers over their files: typed accessors of the customer master (accmasd.dat),
// the supplier master (accmasc.dat), the customer contact and delivery records (accdeliv.dat) and the
// customer and supplier parameters (accprmdc.dat); the lookups on their keys and the walk over the customers
// of a category. Customer and supplier categories (accdcat.dat, ACCCCAT.dat) share the GL categories'
// record and are read through `Category` (gl.h).
//
// Accessors read the record loaded in a file object and follow the accessor convention: nothing loaded
// (an empty slot, or a last status other than 0), a field absent in the version, or an index outside its
// table gives the neutral value (0, "", false, 1 January 1980) or the special value the accessor names.
// Amounts that are not finite numbers count as 0. Address lines keep their leading blanks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pastel/gl.h"
#include "pastel/pastel_file.h"
#include "platform/date.h"

namespace tallyx::pastel {

inline constexpr int kAddressLines = 5;
inline constexpr int kUserFields = 5;
inline constexpr int kSettlementTerms = 30;  // early-settlement terms 1..30
inline constexpr int kTermsDayCounts = 100;  // normal terms of 0..99 days
inline constexpr int kDefaultAgeingDays = 30;

// TACCMasd: the customer record loaded in `file`.
class Accmasd {
 public:
  explicit Accmasd(const PastelFile& file) : f_(file) {}
  int CategoryNo() const;
  std::string CustomerCode() const;
  std::string Name() const;
  double BalanceThisYear(int r) const;
  double BalanceLastYear(int r) const;
  double SalesThisYear(int r) const;
  double SalesLastYear(int r) const;
  std::string PostalAddress(int line) const;  // lines 1..5, trailing blanks removed
  int TaxType() const;
  std::string VatRef() const;
  int SettlementTerms() const;
  int TermsDays() const;
  int DiscountPct() const;         // hundredths of a percent
  double DiscountPercent() const;  // 1250 stored is 12.5
  platform::Date LastCreditDate() const;
  double LastCreditAmount() const;
  bool Blocked() const;
  bool OpenItem() const;  // otherwise balance forward
  int TaxDefault() const;
  int MonthTerms() const;  // 0 monthly terms, anything else day-based terms
  bool PricesInclusive() const;
  std::string CountryCode() const;
  int CurrencyNo() const;
  int32_t CreditLimit() const;
  int InterestFrom() const;
  int PriceList() const;
  int StatementMessage() const;
  double ForeignThisYear(int r) const;
  double ForeignLastYear(int r) const;
  std::string UserField(int n) const;  // 1..5
  int StatementDelivery() const;
  int DocumentDelivery() const;
  std::string Freight() const;
  std::string Ship() const;
  std::string LoyaltyProgram() const;
  std::string LoyaltyCard() const;
  bool CashAccount() const;
  platform::Date CreateDate() const;
  bool SoleProprietor() const;
  std::string CustName() const;
  std::string CustSurname() const;
  std::string CustId() const;
  std::string BankName() const;
  int BankType() const;
  std::string BankBranch() const;
  std::string BankAccNumber() const;
  int BankRelation() const;
  std::string ThirdPartyId() const;
  std::string PassportNumber() const;

 private:
  const PastelFile& f_;
};

// TACCMASC: the supplier record loaded in `file`.
class Accmasc {
 public:
  explicit Accmasc(const PastelFile& file) : f_(file) {}
  int CategoryNo() const;  // -1 when nothing is loaded and in versions before 6, which have no categories
  std::string SupplierCode() const;
  std::string Name() const;
  double BalanceThisYear(int r) const;
  double BalanceLastYear(int r) const;
  double PurchasesThisYear(int r) const;
  double PurchasesLastYear(int r) const;
  std::string PostalAddress(int line) const;  // trailing blanks removed
  int TaxType() const;
  std::string VatRef() const;
  int SettlementTerms() const;
  int TermsDays() const;
  platform::Date LastCreditDate() const;
  double LastCreditAmount() const;
  bool Blocked() const;
  bool OpenItem() const;
  int TaxDefault() const;
  int MonthTerms() const;
  bool PricesInclusive() const;
  std::string CountryCode() const;
  int CurrencyNo() const;
  int32_t CreditLimit() const;
  std::string Contact() const;
  std::string Telephone() const;
  std::string Cellphone() const;
  std::string Fax() const;
  std::string DeliveryAddress(int line) const;  // trailing blanks removed
  double ForeignThisYear(int r) const;
  double ForeignLastYear(int r) const;
  std::string UserField(int n) const;
  std::string Email() const;
  int RemittanceDelivery() const;
  int DocumentDelivery() const;
  std::string Freight() const;
  std::string Ship() const;
  std::string ContraAccount() const;
  platform::Date CreateDate() const;
  bool SoleProprietor() const;
  std::string SupName() const;
  std::string SupSurname() const;
  std::string SupId() const;
  std::string BankName() const;
  int BankType() const;
  std::string BankBranch() const;
  std::string BankAccNumber() const;
  int BankRelation() const;
  std::string ThirdPartyId() const;
  std::string PassportNumber() const;

 private:
  const PastelFile& f_;
};

// TACCDEL: a customer's contact and delivery record. The one with a blank delivery code holds the
// customer's main contact details; contacts are read from it, never from the customer record.
class Accdeliv {
 public:
  explicit Accdeliv(const PastelFile& file) : f_(file) {}
  std::string CustomerCode() const;
  std::string DeliveryCode() const;
  std::string SalesCode() const;
  std::string Contact() const;
  std::string Telephone() const;
  std::string Cellphone() const;
  std::string Fax() const;
  std::string DeliveryAddress(int line) const;  // trailing blanks removed
  std::string Email() const;
  std::string ContactDocs() const;
  std::string EmailDocs() const;
  std::string ContactStmt() const;
  std::string EmailStmt() const;

 private:
  const PastelFile& f_;
};

// TACCPRMDC: the customer and supplier parameter record loaded in `file` (see ReadParameterRecord). The
// tables are indexed by values stored in account records: early-settlement terms by SettlementTerms
// (1..30), ageing lengths and terms kinds by TermsDays (0..99). Any other index gives the neutral value.
class Accprmdc {
 public:
  explicit Accprmdc(const PastelFile& file) : f_(file) {}
  // The name of customer user field n (1..5); "User defined 0n:" while the record cannot be read.
  std::string UserFieldName(int n) const;
  int32_t SettlementPct(int n) const;  // hundredths of a percent
  int SettlementDaysOf(int n) const;
  std::string SettlementKind(int n) const;  // "I": days count from the invoice date; else the period end
  int AgeingDays(int n) const;              // as stored, 0 included
  // Where normal terms of n days count from: "I" the invoice date, anything else the end of the period.
  // "I" when the record cannot be read or n lies outside 0..99.
  std::string TermsKind(int n) const;
  int ProcessFlag() const;  // 0 in version 1, whose record has no room for it
  // The length in days of one ageing period for an account with TermsDays n: the stored AgeingDays, or 30
  // days when that is below 1, n lies outside 0..99 or the record cannot be read.
  int AgeingPeriodDays(int n) const;

 private:
  const PastelFile& f_;
};

// Lookups: the record-manager status, 0 when found (4 when the slot is empty, 99 on an internal error).
// After a failed lookup the file reads as neutral, so the shortcuts below answer only from a record that the
// last operation loaded.
//
// accmasd.dat by key 0, the code padded (or cut) to 6. A loaded record with that code answers 0 at once.
int16_t FindCustomer(PastelFile* accmasd, std::string_view code);
// accmasc.dat by key 0, the code padded to 6.
int16_t FindSupplier(PastelFile* accmasc, std::string_view code);
// accdcat.dat by key 0; a loaded category of that number answers at once. A number outside 16 bits names no
// category: 4, and the file reads as neutral.
int16_t FindCustomerCategory(PastelFile* accdcat, int64_t number);
// ACCCCAT.dat by key 0 (versions 6 and up; older versions cannot open the file). Numbers as above.
int16_t FindSupplierCategory(PastelFile* accccat, int64_t number);
// accdeliv.dat by key 0: the customer code padded to 6 and the delivery code padded to 3; a blank delivery
// code gives the main contact record. A loaded record with both codes (compared trimmed) answers at once.
int16_t FindDelivery(PastelFile* accdeliv, std::string_view customer_code, std::string_view delivery_code);
// Reads the one record of a parameter file (accprmdc.dat, accprmSt.dat) by get first on key 0; the status.
int16_t ReadParameterRecord(PastelFile* parameters);

// The customers (suppliers) whose codes lie between `low` and `high`, both padded to 6, inclusive, in code
// order: key 0 from `low` while the stored code does not sort above `high`.
int WalkCustomerCodes(PastelFile* accmasd, std::string_view low, std::string_view high, const RecordVisitor& visit);
int WalkSupplierCodes(PastelFile* accmasc, std::string_view low, std::string_view high, const RecordVisitor& visit);
// The customers of category `category` in code order (key 2 from the category and a blank code, while
// CategoryNo stays the same); calls `visit` with the file on each and returns how many it visited.
int WalkCustomerCategory(PastelFile* accmasd, int64_t category, const RecordVisitor& visit);

}  // namespace tallyx::pastel
