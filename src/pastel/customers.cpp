/*
 * Reads customer, supplier, delivery and parameter records by field name through the shared field
 * reads, so each accessor inherits their neutral value for an unloaded file or a field the version
 * lacks; a few accessors range-check their index first or give their own special value. The Find
 * functions fill the file's key buffer and go through Lookup or LookupCode, some first answering
 * from the record the last operation loaded. The Walk functions position on a key from a start
 * value and pass each record to the visitor while a stop test on the loaded record holds. Numbers
 * bound for 2-byte keys are checked first; one outside 16 bits leaves the file neutral and gives
 * status 4.
 */
#include "pastel/customers.h"

#include <cstdint>

#include "pastel/field_reads.h"
#include "pastel/file_table.h"
#include "pastel/lookup.h"
#include "platform/text.h"

namespace tallyx::pastel {
namespace {

using field_reads::Amount;
using field_reads::DateOf;
using field_reads::Flag;
using field_reads::Int;
using field_reads::Integer;
using field_reads::Line;
using field_reads::Text;

// Widths in bytes of the customer code and the delivery code inside the keys built below; codes
// are padded or cut to them.
constexpr int kCodeWidth = 6;
constexpr int kDeliveryCodeWidth = 3;

// A number that no 16-bit key can hold finds nothing; the file then reads as neutral, as after any failed
// lookup.
int16_t NoSuchNumber(PastelFile* file) {
  // Setting the status makes the file read as unloaded, so accessors called afterwards give
  // neutral values rather than the previous record's.
  if (file != nullptr) file->Status = btrieve::status::kKeyNotFound;
  return btrieve::status::kKeyNotFound;
}

// The 2-byte keys hold only this range; checking first keeps a larger number from being put into a
// key it cannot fit.
bool Fits16(int64_t number) { return number >= INT16_MIN && number <= INT16_MAX; }

}  // namespace

// Plain accessors: each passes its field name, and for tables an index, to the shared field reads,
// which resolve the field for the loaded file's version.
int Accmasd::CategoryNo() const { return Int(f_, "CategoryNo"); }
std::string Accmasd::CustomerCode() const { return Text(f_, "CustomerCode"); }
std::string Accmasd::Name() const { return Text(f_, "Name"); }
double Accmasd::BalanceThisYear(int r) const { return Amount(f_, "BalanceThisYear", r); }
double Accmasd::BalanceLastYear(int r) const { return Amount(f_, "BalanceLastYear", r); }
double Accmasd::SalesThisYear(int r) const { return Amount(f_, "SalesThisYear", r); }
double Accmasd::SalesLastYear(int r) const { return Amount(f_, "SalesLastYear", r); }
std::string Accmasd::PostalAddress(int line) const { return Line(f_, "PostalAddress", line); }
int Accmasd::TaxType() const { return Int(f_, "TaxType"); }
std::string Accmasd::VatRef() const { return Text(f_, "VatRef"); }
int Accmasd::SettlementTerms() const { return Int(f_, "SettlementTerms"); }
int Accmasd::TermsDays() const { return Int(f_, "TermsDays"); }
int Accmasd::DiscountPct() const { return Int(f_, "DiscountPct"); }
// Stored in hundredths of a percent: 1250 becomes 12.5, and an unloaded file gives 0.0.
double Accmasd::DiscountPercent() const { return DiscountPct() / 100.0; }
platform::Date Accmasd::LastCreditDate() const { return DateOf(f_, "LastCreditDate"); }
double Accmasd::LastCreditAmount() const { return Amount(f_, "LastCreditAmount"); }
bool Accmasd::Blocked() const { return Flag(f_, "Blocked"); }
bool Accmasd::OpenItem() const { return Flag(f_, "OpenItem"); }
int Accmasd::TaxDefault() const { return Int(f_, "TaxDefault"); }
int Accmasd::MonthTerms() const { return Int(f_, "MonthTerms"); }
bool Accmasd::PricesInclusive() const { return Flag(f_, "PricesInclusive"); }
std::string Accmasd::CountryCode() const { return Text(f_, "CountryCode"); }
int Accmasd::CurrencyNo() const { return Int(f_, "CurrencyNo"); }
// The field read's integer is cast to 32 bits.
int32_t Accmasd::CreditLimit() const { return static_cast<int32_t>(Integer(f_, "CreditLimit")); }
int Accmasd::InterestFrom() const { return Int(f_, "InterestFrom"); }
int Accmasd::PriceList() const { return Int(f_, "PriceList"); }
int Accmasd::StatementMessage() const { return Int(f_, "StatementMessage"); }
double Accmasd::ForeignThisYear(int r) const { return Amount(f_, "ForeignThisYear", r); }
double Accmasd::ForeignLastYear(int r) const { return Amount(f_, "ForeignLastYear", r); }
std::string Accmasd::UserField(int n) const { return Text(f_, "UserField", n); }
int Accmasd::StatementDelivery() const { return Int(f_, "StatementDelivery"); }
int Accmasd::DocumentDelivery() const { return Int(f_, "DocumentDelivery"); }
std::string Accmasd::Freight() const { return Text(f_, "Freight"); }
std::string Accmasd::Ship() const { return Text(f_, "Ship"); }
std::string Accmasd::LoyaltyProgram() const { return Text(f_, "LoyaltyProgram"); }
std::string Accmasd::LoyaltyCard() const { return Text(f_, "LoyaltyCard"); }
bool Accmasd::CashAccount() const { return Flag(f_, "CashAccount"); }
platform::Date Accmasd::CreateDate() const { return DateOf(f_, "CreateDate"); }
bool Accmasd::SoleProprietor() const { return Flag(f_, "SoleProprietor"); }
std::string Accmasd::CustName() const { return Text(f_, "CustName"); }
std::string Accmasd::CustSurname() const { return Text(f_, "CustSurname"); }
std::string Accmasd::CustId() const { return Text(f_, "CustId"); }
std::string Accmasd::BankName() const { return Text(f_, "BankName"); }
int Accmasd::BankType() const { return Int(f_, "BankType"); }
std::string Accmasd::BankBranch() const { return Text(f_, "BankBranch"); }
std::string Accmasd::BankAccNumber() const { return Text(f_, "BankAccNumber"); }
int Accmasd::BankRelation() const { return Int(f_, "BankRelation"); }
std::string Accmasd::ThirdPartyId() const { return Text(f_, "ThirdPartyId"); }
std::string Accmasd::PassportNumber() const { return Text(f_, "PassportNumber"); }

// Unlike the shared Int read, this gives -1 rather than 0 when nothing is loaded or the field
// cannot be located for the file's version, so a caller can tell no category from category 0.
int Accmasc::CategoryNo() const {
  const Field& f = f_.layout()["CategoryNo"];
  if (!f_.Loaded() || !f.Locate(f_.version())) return -1;
  return static_cast<int>(f_.Integer(f));
}
std::string Accmasc::SupplierCode() const { return Text(f_, "SupplierCode"); }
std::string Accmasc::Name() const { return Text(f_, "Name"); }
double Accmasc::BalanceThisYear(int r) const { return Amount(f_, "BalanceThisYear", r); }
double Accmasc::BalanceLastYear(int r) const { return Amount(f_, "BalanceLastYear", r); }
double Accmasc::PurchasesThisYear(int r) const { return Amount(f_, "PurchasesThisYear", r); }
double Accmasc::PurchasesLastYear(int r) const { return Amount(f_, "PurchasesLastYear", r); }
std::string Accmasc::PostalAddress(int line) const { return Line(f_, "PostalAddress", line); }
int Accmasc::TaxType() const { return Int(f_, "TaxType"); }
std::string Accmasc::VatRef() const { return Text(f_, "VatRef"); }
int Accmasc::SettlementTerms() const { return Int(f_, "SettlementTerms"); }
int Accmasc::TermsDays() const { return Int(f_, "TermsDays"); }
platform::Date Accmasc::LastCreditDate() const { return DateOf(f_, "LastCreditDate"); }
double Accmasc::LastCreditAmount() const { return Amount(f_, "LastCreditAmount"); }
bool Accmasc::Blocked() const { return Flag(f_, "Blocked"); }
bool Accmasc::OpenItem() const { return Flag(f_, "OpenItem"); }
int Accmasc::TaxDefault() const { return Int(f_, "TaxDefault"); }
int Accmasc::MonthTerms() const { return Int(f_, "MonthTerms"); }
bool Accmasc::PricesInclusive() const { return Flag(f_, "PricesInclusive"); }
std::string Accmasc::CountryCode() const { return Text(f_, "CountryCode"); }
int Accmasc::CurrencyNo() const { return Int(f_, "CurrencyNo"); }
int32_t Accmasc::CreditLimit() const { return static_cast<int32_t>(Integer(f_, "CreditLimit")); }
std::string Accmasc::Contact() const { return Text(f_, "Contact"); }
std::string Accmasc::Telephone() const { return Text(f_, "Telephone"); }
std::string Accmasc::Cellphone() const { return Text(f_, "Cellphone"); }
std::string Accmasc::Fax() const { return Text(f_, "Fax"); }
std::string Accmasc::DeliveryAddress(int line) const { return Line(f_, "DeliveryAddress", line); }
double Accmasc::ForeignThisYear(int r) const { return Amount(f_, "ForeignThisYear", r); }
double Accmasc::ForeignLastYear(int r) const { return Amount(f_, "ForeignLastYear", r); }
std::string Accmasc::UserField(int n) const { return Text(f_, "UserField", n); }
std::string Accmasc::Email() const { return Text(f_, "Email"); }
int Accmasc::RemittanceDelivery() const { return Int(f_, "RemittanceDelivery"); }
int Accmasc::DocumentDelivery() const { return Int(f_, "DocumentDelivery"); }
std::string Accmasc::Freight() const { return Text(f_, "Freight"); }
std::string Accmasc::Ship() const { return Text(f_, "Ship"); }
std::string Accmasc::ContraAccount() const { return Text(f_, "ContraAccount"); }
platform::Date Accmasc::CreateDate() const { return DateOf(f_, "CreateDate"); }
bool Accmasc::SoleProprietor() const { return Flag(f_, "SoleProprietor"); }
std::string Accmasc::SupName() const { return Text(f_, "SupName"); }
std::string Accmasc::SupSurname() const { return Text(f_, "SupSurname"); }
std::string Accmasc::SupId() const { return Text(f_, "SupId"); }
std::string Accmasc::BankName() const { return Text(f_, "BankName"); }
int Accmasc::BankType() const { return Int(f_, "BankType"); }
std::string Accmasc::BankBranch() const { return Text(f_, "BankBranch"); }
std::string Accmasc::BankAccNumber() const { return Text(f_, "BankAccNumber"); }
int Accmasc::BankRelation() const { return Int(f_, "BankRelation"); }
std::string Accmasc::ThirdPartyId() const { return Text(f_, "ThirdPartyId"); }
std::string Accmasc::PassportNumber() const { return Text(f_, "PassportNumber"); }

std::string Accdeliv::CustomerCode() const { return Text(f_, "CustomerCode"); }
std::string Accdeliv::DeliveryCode() const { return Text(f_, "DeliveryCode"); }
std::string Accdeliv::SalesCode() const { return Text(f_, "SalesCode"); }
std::string Accdeliv::Contact() const { return Text(f_, "Contact"); }
std::string Accdeliv::Telephone() const { return Text(f_, "Telephone"); }
std::string Accdeliv::Cellphone() const { return Text(f_, "Cellphone"); }
std::string Accdeliv::Fax() const { return Text(f_, "Fax"); }
std::string Accdeliv::DeliveryAddress(int line) const { return Line(f_, "DeliveryAddress", line); }
std::string Accdeliv::Email() const { return Text(f_, "Email"); }
std::string Accdeliv::ContactDocs() const { return Text(f_, "ContactDocs"); }
std::string Accdeliv::EmailDocs() const { return Text(f_, "EmailDocs"); }
std::string Accdeliv::ContactStmt() const { return Text(f_, "ContactStmt"); }
std::string Accdeliv::EmailStmt() const { return Text(f_, "EmailStmt"); }

// Only names 1 to 5 exist; an unloaded record still gives a placeholder, e.g. n = 3 gives "User
// defined 03:", and the fixed leading 0 yields two digits for every valid n.
std::string Accprmdc::UserFieldName(int n) const {
  if (n < 1 || n > kUserFields) return {};
  if (!f_.Loaded()) return "User defined 0" + std::to_string(n) + ":";
  return Text(f_, "UserFieldName", n);
}

// The settlement tables run 1 to 30 and are read by that same index; 0 or 31 gives 0 without
// touching the record.
int32_t Accprmdc::SettlementPct(int n) const {
  if (n < 1 || n > kSettlementTerms) return 0;
  return static_cast<int32_t>(Integer(f_, "SettlementPct", n));
}

int Accprmdc::SettlementDaysOf(int n) const {
  if (n < 1 || n > kSettlementTerms) return 0;
  return Int(f_, "SettlementDaysOf", n);
}

std::string Accprmdc::SettlementKind(int n) const {
  if (n < 1 || n > kSettlementTerms) return {};
  return Text(f_, "SettlementKind", n);
}

// The 0-based tables: n = 0 is element 1.
int Accprmdc::AgeingDays(int n) const {
  // The bounds follow an account's TermsDays, 0 to 99; -1 or 100 gives 0 instead of reading
  // outside the table.
  if (n < 0 || n >= kTermsDayCounts) return 0;
  return Int(f_, "AgeingDays", n + 1);
}

std::string Accprmdc::TermsKind(int n) const {
  // Gives "I", not the neutral empty string, when the record is unloaded or n is out of range, so
  // terms then count from the invoice date.
  if (!f_.Loaded() || n < 0 || n >= kTermsDayCounts) return "I";
  return Text(f_, "TermsKind", n + 1);
}

int Accprmdc::ProcessFlag() const { return Int(f_, "ProcessFlag"); }

int Accprmdc::AgeingPeriodDays(int n) const {
  // Stored 0 gives 30, stored 45 gives 45, and n = 100 reads 0 through AgeingDays and so gives 30.
  const int days = AgeingDays(n);
  return days < 1 ? kDefaultAgeingDays : days;
}

// The last argument tells LookupCode whether a loaded record with the same code may answer without
// a call; a blank code never takes that shortcut.
int16_t FindCustomer(PastelFile* accmasd, std::string_view code) {
  if (accmasd == nullptr) return btrieve::status::kKeyNotFound;
  // Right after an open the buffer is zeroed and holds a blank code, so a blank code always asks.
  return LookupCode(accmasd, 0, accmasd->layout()["CustomerCode"], code, !platform::IsBlankText(code));
}

int16_t FindSupplier(PastelFile* accmasc, std::string_view code) {
  if (accmasc == nullptr) return btrieve::status::kKeyNotFound;
  return LookupCode(accmasc, 0, accmasc->layout()["SupplierCode"], code);
}

int16_t FindCustomerCategory(PastelFile* accdcat, int64_t number) {
  if (accdcat == nullptr) return btrieve::status::kKeyNotFound;
  // The range check comes before the shortcut and the lookup, so an impossible number also leaves
  // a previously loaded category unreadable.
  if (!Fits16(number)) return NoSuchNumber(accdcat);
  // Category 0 always asks, as a freshly opened, zeroed buffer holds it.
  if (number != 0 && accdcat->Loaded() && Category(*accdcat).Number() == number) return 0;
  return FindCategory(accdcat, number);
}

int16_t FindSupplierCategory(PastelFile* accccat, int64_t number) {
  if (accccat == nullptr) return btrieve::status::kKeyNotFound;
  if (!Fits16(number)) return NoSuchNumber(accccat);
  // Supplier categories have no loaded-record shortcut: every call asks the record manager.
  return FindCategory(accccat, number);
}

int16_t FindDelivery(PastelFile* accdeliv, std::string_view customer_code, std::string_view delivery_code) {
  if (accdeliv == nullptr) return btrieve::status::kKeyNotFound;
  // The shortcut needs a non-blank customer code and both codes equal once trimmed; a blank
  // delivery code then matches a loaded main contact record of the same customer.
  if (accdeliv->Loaded() && !platform::IsBlankText(customer_code)) {
    const Accdeliv loaded(*accdeliv);
    if (loaded.CustomerCode() == platform::TrimBlanks(customer_code) &&
        loaded.DeliveryCode() == platform::TrimBlanks(delivery_code)) {
      return 0;
    }
  }
  // Key 0 is the two codes side by side: the customer code in bytes 0 to 5, the delivery code in
  // bytes 6 to 8, e.g. C1 padded to 6 followed by D2 padded to 3.
  return Lookup(accdeliv, 0, [&](PastelFile& f) {
    f.SetKeyText(customer_code, 0, kCodeWidth);
    f.SetKeyText(delivery_code, kCodeWidth, kDeliveryCodeWidth);
  });
}

int16_t ReadParameterRecord(PastelFile* parameters) {
  if (parameters == nullptr) return btrieve::status::kKeyNotFound;
  // Key 0 is selected and its key buffer cleared before get first, so the read starts from a fresh
  // key 0 whatever the file was last positioned on.
  parameters->SetKeyNumber(0);
  parameters->ClearKey();
  return parameters->GetFirst();
}

namespace {

// Both ends are compared as raw single-byte text padded with blanks to 6, like the stored code, so
// the stop test is a plain byte comparison. E.g. low "A", high "B": the walk starts at the first
// code from A on and stops at "B1", whose second byte sorts above a blank.
int WalkCodes(PastelFile* file, std::string_view field_name, std::string_view low, std::string_view high,
              const RecordVisitor& visit) {
  if (file == nullptr) return 0;
  const Field& code = file->layout()[field_name];
  std::string upper = platform::Utf8ToCp1252(high);
  upper.resize(kCodeWidth, ' ');
  return Walk(
      file, 0, [&](PastelFile& f) { f.SetKeyText(low, 0, kCodeWidth); },
      [&](const PastelFile& f) {
        // The stored code is read raw from the loaded record at each step and padded the same way,
        // so a short stored value compares as blank-filled.
        std::string stored = f.View().RawText(code);
        stored.resize(kCodeWidth, ' ');
        return stored <= upper;
      },
      visit);
}

}  // namespace

int WalkCustomerCodes(PastelFile* accmasd, std::string_view low, std::string_view high, const RecordVisitor& visit) {
  return WalkCodes(accmasd, "CustomerCode", low, high, visit);
}

int WalkSupplierCodes(PastelFile* accmasc, std::string_view low, std::string_view high, const RecordVisitor& visit) {
  return WalkCodes(accmasc, "SupplierCode", low, high, visit);
}

int WalkCustomerCategory(PastelFile* accmasd, int64_t category, const RecordVisitor& visit) {
  // An absent file or a category outside 16 bits visits nothing and makes no record manager call.
  if (accmasd == nullptr || !Fits16(category)) return 0;
  const Field& category_no = accmasd->layout()["CategoryNo"];
  return Walk(
      accmasd, 2,
      [&](PastelFile& file) {
        // Key 2 holds the 2-byte category followed by the code, so a blank code positions on the
        // category's first customer.
        file.SetKeyInteger(category, 0, 2);
        file.SetKeyText("", 2, kCodeWidth);
      },
      [&](const PastelFile& file) { return file.Integer(category_no) == category; }, visit);
}

}  // namespace tallyx::pastel
