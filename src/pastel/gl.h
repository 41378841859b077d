// The general ledger over its files: typed accessors of the GL master (accmas.dat), its history
// (accmasb.dat), the category files, the GAAP list, job codes and their transactions and the cash-book
// currency balances; the lookups and walks on their keys; the account-code rules (length, class, display);
// and the budget writer. Each rule lives here once; the worksheet functions and tools build on it.
//
// Accessors read the record loaded in a file object and follow the accessor convention: nothing loaded, a
// field absent in the version, or an index outside its array gives the neutral value, never a read outside
// the record. Amounts that are not finite numbers count as 0.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "pastel/pastel_file.h"

namespace tallyx::pastel {

inline constexpr int kPeriods = 13;
inline constexpr int kHistoryYears = 5;

// 6 for version code 1 (3 + 3 characters), 7 otherwise (4 + 3).
int AccountCodeLength(int16_t version);
// "I" (income statement) above 80, "R" for exactly 15, "B" (balance sheet) for everything else.
char AccountClass(int64_t fin_category);
// A code of the account-code length `length` as main account, a slash and the 3-character sub-account:
// "1000/000" ("100/000" for 6-character codes). An empty code stays empty.
std::string DisplayAccountCode(std::string_view code, int length);

// TACCMAS: the GL master record loaded in `file`.
class Accmas {
 public:
  explicit Accmas(const PastelFile& file) : f_(file) {}
  int FinCategory() const;
  std::string AccountCode() const;
  std::string Description() const;
  int RepCategory() const;
  std::string ExternalCode() const;
  std::string GaapCode() const;
  bool IsMainAccount() const;     // MainAccountFlag non-zero: has sub-accounts
  bool IsPostingAccount() const;  // MainAccountFlag zero (and a record loaded)
  double ThisYear(int r) const;
  double LastYear(int r) const;
  double BudgetThisYear(int r) const;  // budget type "C"
  double BudgetNextYear(int r) const;  // budget type "F"
  double BudgetLastYear(int r) const;  // budget type "L"
  bool Blocked() const;
  char AccountClass() const { return pastel::AccountClass(FinCategory()); }

 private:
  const PastelFile& f_;
};

// TACCMASB: the GL history record loaded in `file`. Years are 1..5, periods 1..13; anything else gives 0,
// as does every accessor for versions without the file (its slot is empty).
class Accmasb {
 public:
  explicit Accmasb(const PastelFile& file) : f_(file) {}
  std::string AccountCode() const;
  double HistOpening(int year) const;
  double HistBalance(int year, int r) const;
  double HistBudget(int year, int r) const;

 private:
  const PastelFile& f_;
};

// TACCFCAT and TACCRCAT: a category record.
class Category {
 public:
  explicit Category(const PastelFile& file) : f_(file) {}
  int Number() const;
  std::string Description() const;

 private:
  const PastelFile& f_;
};

// TACCGAAP: a GAAP code with its title.
class Gaap {
 public:
  explicit Gaap(const PastelFile& file) : f_(file) {}
  std::string GaapCode() const;
  std::string Description() const;

 private:
  const PastelFile& f_;
};

// TACCJCODE: a job (cost) code.
class JobCode {
 public:
  explicit JobCode(const PastelFile& file) : f_(file) {}
  std::string Code() const;
  std::string Description() const;
  bool Blocked() const;

 private:
  const PastelFile& f_;
};

// TACCCCTRANS: a cost-code transaction.
class CostTransaction {
 public:
  explicit CostTransaction(const PastelFile& file) : f_(file) {}
  std::string CostCode() const;
  std::string AccountCode() const;
  int Period() const;  // 1..13 this year; negative for earlier years
  platform::Date TranDate() const;
  int EntryType() const;
  std::string Reference() const;
  double ForeignAmount() const;
  double ForeignTax() const;
  double Amount() const;
  double BankAmount() const;
  double Tax() const;
  std::string Description() const;
  std::string ContraAccount() const;
  int32_t BatchNo() const;

 private:
  const PastelFile& f_;
};

// TACCCBCurr: a cash-book account's movements in its own currency.
class Acccbcur {
 public:
  explicit Acccbcur(const PastelFile& file) : f_(file) {}
  std::string AccountCode() const;
  double ThisYear(int r) const;
  double LastYear(int r) const;

 private:
  const PastelFile& f_;
};

// Lookups: the record-manager status, 0 when found (4 when the slot is empty, 99 on an internal error).
// The GL master by key 0, the code padded with blanks (or cut) to the account-code length.
int16_t FindAccount(PastelFile* accmas, std::string_view code);
// The GL history by key 0, the code padded to 7. False for an empty slot (versions before 6).
bool FindAccountHistory(PastelFile* accmasb, std::string_view code);
// accfcat.dat or accrcat.dat by key 0, the 16-bit category number; a number outside 16 bits is no category.
int16_t FindCategory(PastelFile* category_file, int64_t number);
// ACCGAAP.DAT by key 0, the code padded to 15.
int16_t FindGaap(PastelFile* gaap, std::string_view code);
// The trimmed title of a GAAP code; "" when it is not in the file or the file is not open.
std::string GaapTitle(PastelFile* gaap, std::string_view code);
// accjcode.dat by key 0, the code padded to 5.
int16_t FindJobCode(PastelFile* jobs, std::string_view code);
// acccbcur.dat by key 0. The code is copied with the account-code length and not padded, so callers pass
// a code of full length.
int16_t FindCashbookCurrency(PastelFile* cbcur, std::string_view code);

using RecordVisitor = std::function<void(const PastelFile&)>;

// Walks: each calls `visit` with the file positioned on each record and returns how many it visited.
// The accounts of financial category `category`, in account order (key 2 from the category and a blank
// code, while FinCategory stays the same).
int WalkFinancialCategory(PastelFile* accmas, int64_t category, const RecordVisitor& visit);
// Every account whose RepCategory is `category` (key 2 from the first record, the whole file).
int WalkReportCategory(PastelFile* accmas, int64_t category, const RecordVisitor& visit);
// The accounts whose codes are exactly `width` digits and lie between the numbers `first` and `last`
// (inclusive), in key order, found by a key walk on key 0 rather than a lookup per number.
int WalkAccountRange(PastelFile* accmas, std::string_view first, std::string_view last, int width,
                     const RecordVisitor& visit);
// The transactions of a cost code (key 0 from the code and period -999, while CostCode stays the same).
int WalkCostTransactions(PastelFile* cctrn, std::string_view cost_code, const RecordVisitor& visit);

// The main-account and sub-account parts of a GL code, trimmed first: characters 1-3 and 4-6 for version
// code 1, 1-4 and 5-7 otherwise. A short code gives what it has.
std::string MainAccountPart(std::string_view code, int16_t version);
std::string SubAccountPart(std::string_view code, int16_t version);

// The budget writer: stores `value` as the budget of period r (1..13) of budget type "C" (this year), "F"
// (next year) or "L" (last year) in the loaded GL master record, touching no other byte. False, and nothing
// written, when no record is loaded, the type is another letter, r lies outside 1..13 or the value is not a
// finite number. The caller then updates the record.
bool WriteBudget(PastelFile& accmas, char budget_type, int r, double value);

}  // namespace tallyx::pastel
