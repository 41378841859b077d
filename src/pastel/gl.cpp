/*
 * Reads general ledger records through accessor classes over a PastelFile, and positions or walks
 * those files by key. It covers accounts, account history, categories, GAAP codes, job codes,
 * cost-code transactions and cashbook currency balances. Field handles for accmas, accmasb and
 * acccctrn are resolved once into function-local statics, while the other accessors look fields up
 * by name on each call. Find functions return a status where 0 means found; walks return how many
 * records they passed to the visitor. Amounts that are not finite read as 0. Budgets are written
 * back only for a loaded record, a period in range and a finite value.
 */
#include "pastel/gl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "pastel/file_table.h"
#include "pastel/lookup.h"
#include "platform/text.h"

namespace tallyx::pastel {
namespace {

// The fields of each file, resolved once.
struct AccmasFields {
  const FileLayout& l = LayoutOf(FileId::kAccmas);
  const Field& fin_category = l["FinCategory"];
  const Field& account_code = l["AccountCode"];
  const Field& description = l["Description"];
  const Field& rep_category = l["RepCategory"];
  const Field& external_code = l["ExternalCode"];
  const Field& gaap_code = l["GaapCode"];
  const Field& main_account_flag = l["MainAccountFlag"];
  const Field& this_year = l["ThisYear"];
  const Field& last_year = l["LastYear"];
  const Field& budget_this_year = l["BudgetThisYear"];
  const Field& budget_next_year = l["BudgetNextYear"];
  const Field& budget_last_year = l["BudgetLastYear"];
  const Field& blocked = l["Blocked"];
};
// Constructed on the first call, so the field names are resolved once and shared by every Accmas
// accessor and walk.
const AccmasFields& AccmasF() {
  static const AccmasFields f;
  return f;
}

struct AccmasbFields {
  const FileLayout& l = LayoutOf(FileId::kAccmasb);
  const Field& account_code = l["AccountCode"];
  const Field& hist_opening = l["HistOpening"];
  const Field& hist_balance = l["HistBalance"];
  const Field& hist_budget = l["HistBudget"];
};
const AccmasbFields& AccmasbF() {
  static const AccmasbFields f;
  return f;
}

struct CctrnFields {
  const FileLayout& l = LayoutOf(FileId::kAcccctrn);
  const Field& cost_code = l["CostCode"];
  const Field& period = l["Period"];
};
const CctrnFields& CctrnF() {
  static const CctrnFields f;
  return f;
}

// The second index serves two-dimensional fields such as the history balance by year and period. A
// NaN or infinite stored value reads as 0.
double Amount(const PastelFile& f, const Field& field, int i, int j = 1) {
  const double v = f.Number(field, i, j);
  return std::isfinite(v) ? v : 0;
}

// Gives the field's width in the file's own version, or 0 when the field does not exist there.
int CodeWidth(const PastelFile& f, const Field& field) {
  const auto where = field.Locate(f.version());
  return where ? where->width : 0;
}

// The stored code of a key field, padded with blanks to its width, as the key compares it.
std::string StoredCode(const PastelFile& f, const Field& field) {
  return PadRight(f.View().RawText(field), static_cast<size_t>(CodeWidth(f, field)));
}

// Checks the exact length, then digits only. With width 4, 1000 passes while 100 and 10A0 fail.
bool IsDigits(std::string_view code, size_t width) {
  if (code.size() != width) return false;
  for (char c : code) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

// Version 1 codes have 6 characters, later versions 7. That is a main part of 3 or 4 characters
// plus a 3-character sub-account part.
int AccountCodeLength(int16_t version) { return version == 1 ? 6 : 7; }

char AccountClass(int64_t fin_category) {
  if (fin_category > 80) return 'I';
  if (fin_category == 15) return 'R';
  return 'B';
}

std::string DisplayAccountCode(std::string_view code, int length) {
  // A blank code shows as empty text rather than a lone slash.
  if (platform::IsBlankText(code)) return {};
  const std::string padded = PadRight(code, static_cast<size_t>(length));
  // The slash goes before the last three characters of the padded code. With length 7, 1000010
  // shows as 1000/010, and 12 pads to seven characters and shows as "12  /   ".
  const size_t main = static_cast<size_t>(length) - 3;
  return padded.substr(0, main) + "/" + padded.substr(main);
}

int Accmas::FinCategory() const { return static_cast<int>(f_.Integer(AccmasF().fin_category)); }
std::string Accmas::AccountCode() const { return f_.Text(AccmasF().account_code); }
std::string Accmas::Description() const { return f_.Text(AccmasF().description); }
int Accmas::RepCategory() const { return static_cast<int>(f_.Integer(AccmasF().rep_category)); }
std::string Accmas::ExternalCode() const { return f_.Text(AccmasF().external_code); }
std::string Accmas::GaapCode() const { return f_.Text(AccmasF().gaap_code); }
bool Accmas::IsMainAccount() const { return f_.Integer(AccmasF().main_account_flag) != 0; }
// An empty file reads the flag as 0, so the Loaded test keeps "nothing loaded" from counting as a
// posting account.
bool Accmas::IsPostingAccount() const { return f_.Loaded() && f_.Integer(AccmasF().main_account_flag) == 0; }
double Accmas::ThisYear(int r) const { return Amount(f_, AccmasF().this_year, r); }
double Accmas::LastYear(int r) const { return Amount(f_, AccmasF().last_year, r); }
double Accmas::BudgetThisYear(int r) const { return Amount(f_, AccmasF().budget_this_year, r); }
double Accmas::BudgetNextYear(int r) const { return Amount(f_, AccmasF().budget_next_year, r); }
double Accmas::BudgetLastYear(int r) const { return Amount(f_, AccmasF().budget_last_year, r); }
bool Accmas::Blocked() const { return f_.Flag(AccmasF().blocked); }

std::string Accmasb::AccountCode() const { return f_.Text(AccmasbF().account_code); }
double Accmasb::HistOpening(int year) const { return Amount(f_, AccmasbF().hist_opening, year); }
// The year selects the first index and the period the second.
double Accmasb::HistBalance(int year, int r) const { return Amount(f_, AccmasbF().hist_balance, year, r); }
double Accmasb::HistBudget(int year, int r) const { return Amount(f_, AccmasbF().hist_budget, year, r); }

// Looked up by name on each call, because one class serves several category files, each with its
// own layout.
int Category::Number() const { return static_cast<int>(f_.Integer(f_.layout()["Number"])); }
std::string Category::Description() const { return f_.Text(f_.layout()["Description"]); }

std::string Gaap::GaapCode() const { return f_.Text(f_.layout()["GaapCode"]); }
std::string Gaap::Description() const { return f_.Text(f_.layout()["Description"]); }

std::string JobCode::Code() const { return f_.Text(f_.layout()["JobCode"]); }
std::string JobCode::Description() const { return f_.Text(f_.layout()["Description"]); }
bool JobCode::Blocked() const { return f_.Flag(f_.layout()["Blocked"]); }

std::string CostTransaction::CostCode() const { return f_.Text(CctrnF().cost_code); }
std::string CostTransaction::AccountCode() const { return f_.Text(f_.layout()["AccountCode"]); }
int CostTransaction::Period() const { return static_cast<int>(f_.Integer(CctrnF().period)); }
platform::Date CostTransaction::TranDate() const { return f_.DateOf(f_.layout()["TranDate"]); }
int CostTransaction::EntryType() const { return static_cast<int>(f_.Integer(f_.layout()["EntryType"])); }
std::string CostTransaction::Reference() const { return f_.Text(f_.layout()["Reference"]); }
// The pastel:: qualifier reaches the file's Amount helper, which the member function of the same
// name would otherwise hide.
double CostTransaction::ForeignAmount() const { return pastel::Amount(f_, f_.layout()["ForeignAmount"], 1); }
double CostTransaction::ForeignTax() const { return pastel::Amount(f_, f_.layout()["ForeignTax"], 1); }
double CostTransaction::Amount() const { return pastel::Amount(f_, f_.layout()["Amount"], 1); }
double CostTransaction::BankAmount() const { return pastel::Amount(f_, f_.layout()["BankAmount"], 1); }
double CostTransaction::Tax() const { return pastel::Amount(f_, f_.layout()["Tax"], 1); }
std::string CostTransaction::Description() const { return f_.Text(f_.layout()["Description"]); }
std::string CostTransaction::ContraAccount() const { return f_.Text(f_.layout()["ContraAccount"]); }
int32_t CostTransaction::BatchNo() const { return static_cast<int32_t>(f_.Integer(f_.layout()["BatchNo"])); }

std::string Acccbcur::AccountCode() const { return f_.Text(f_.layout()["AccountCode"]); }
double Acccbcur::ThisYear(int r) const { return Amount(f_, f_.layout()["ThisYear"], r); }
double Acccbcur::LastYear(int r) const { return Amount(f_, f_.layout()["LastYear"], r); }

int16_t FindAccount(PastelFile* accmas, std::string_view code) {
  return LookupCode(accmas, 0, AccmasF().account_code, code);
}

bool FindAccountHistory(PastelFile* accmasb, std::string_view code) {
  return LookupCode(accmasb, 0, AccmasbF().account_code, code) == 0;
}

int16_t FindCategory(PastelFile* category_file, int64_t number) {
  // The number is keyed as a 2-byte integer. Values outside the int16 range report key-not-found
  // without any search.
  if (number < INT16_MIN || number > INT16_MAX) return btrieve::status::kKeyNotFound;
  return Lookup(category_file, 0, [number](PastelFile& f) { f.SetKeyInteger(number, 0, 2); });
}

int16_t FindGaap(PastelFile* gaap, std::string_view code) {
  if (gaap == nullptr) return btrieve::status::kKeyNotFound;
  return LookupCode(gaap, 0, gaap->layout()["GaapCode"], code);
}

std::string GaapTitle(PastelFile* gaap, std::string_view code) {
  // A null file, a file that is not open and any failed lookup all give empty text.
  if (gaap == nullptr || !gaap->IsOpen || FindGaap(gaap, code) != 0) return {};
  return Gaap(*gaap).Description();
}

int16_t FindJobCode(PastelFile* jobs, std::string_view code) {
  if (jobs == nullptr) return btrieve::status::kKeyNotFound;
  return LookupCode(jobs, 0, jobs->layout()["JobCode"], code);
}

int16_t FindCashbookCurrency(PastelFile* cbcur, std::string_view code) {
  if (cbcur == nullptr) return btrieve::status::kKeyNotFound;
  const std::string bytes = platform::Utf8ToCp1252(code);
  // The key takes at most the account code length for the file's version. In version 1, 1000010 is
  // cut to 100001 before the search.
  const int length = std::min(static_cast<int>(bytes.size()), AccountCodeLength(cbcur->version()));
  return Lookup(cbcur, 0, [&](PastelFile& f) { f.SetKeyBytes(bytes.data(), 0, length); });
}

int WalkFinancialCategory(PastelFile* accmas, int64_t category, const RecordVisitor& visit) {
  if (category < INT16_MIN || category > INT16_MAX) return 0;
  if (accmas == nullptr) return 0;
  const AccmasFields& f = AccmasF();
  const int code_width = CodeWidth(*accmas, f.account_code);
  return Walk(
      accmas, 2,
      [&](PastelFile& file) {
        // Key 2 is the 2-byte category followed by the account code. The walk continues only while
        // the record's financial category equals the wanted one.
        file.SetKeyInteger(category, 0, 2);
        file.SetKeyText("", 2, code_width);
      },
      [&](const PastelFile& file) { return file.Integer(f.fin_category) == category; }, visit);
}

int WalkReportCategory(PastelFile* accmas, int64_t category, const RecordVisitor& visit) {
  if (accmas == nullptr) return 0;
  const AccmasFields& f = AccmasF();
  // Report category is not part of the key, so this reads every record in key 2 order from the
  // first. It ends on any non-zero status and visits only the matches.
  accmas->SetKeyNumber(2);
  accmas->ClearKey();
  int visited = 0;
  for (int16_t status = accmas->GetFirst(); status == 0; status = accmas->GetNext()) {
    if (accmas->Integer(f.rep_category) != category) continue;
    visit(*accmas);
    ++visited;
  }
  return visited;
}

int WalkAccountRange(PastelFile* accmas, std::string_view first, std::string_view last, int width,
                     const RecordVisitor& visit) {
  if (accmas == nullptr || width <= 0) return 0;
  const size_t w = static_cast<size_t>(width);
  // Numbers written with more digits than the width lie above every code of the width.
  if (first.size() > w) return 0;
  // A last bound with more digits than the width clamps to all nines. With width 4, the range 1000
  // to 99999 covers 1000 to 9999.
  const std::string high = last.size() > w ? std::string(w, '9') : PadRight(last, w);
  const AccmasFields& f = AccmasF();
  int visited = 0;
  // Both the stored code and the bound are padded to the width, so the stop test is a plain
  // comparison of equal-length texts. Walk's own count is ignored.
  Walk(
      accmas, 0, [&](PastelFile& file) { file.SetKeyText(first, 0, CodeWidth(file, f.account_code)); },
      [&](const PastelFile& file) { return PadRight(StoredCode(file, f.account_code), w) <= high; },
      [&](const PastelFile& file) {
        // Codes within the range that are not exactly width digits, such as codes containing
        // letters or shorter codes, are skipped and not counted, but they do not end the walk.
        if (!IsDigits(platform::TrimRightBlanks(file.View().RawText(f.account_code)), w)) return;
        visit(file);
        ++visited;
      });
  return visited;
}

int WalkCostTransactions(PastelFile* cctrn, std::string_view cost_code, const RecordVisitor& visit) {
  if (cctrn == nullptr) return 0;
  const CctrnFields& f = CctrnF();
  const int width = CodeWidth(*cctrn, f.cost_code);
  // With no cost code field in this version, nothing can match.
  if (width == 0) return 0;
  const std::string wanted = PadRight(platform::Utf8ToCp1252(cost_code), static_cast<size_t>(width));
  return Walk(
      cctrn, 0,
      [&](PastelFile& file) {
        file.SetKeyText(cost_code, 0, width);
        // Key 0 is the cost code followed by a 2-byte period. Starting the period part at -999
        // places every transaction of the code whose period is -999 or above after the start
        // position.
        file.SetKeyInteger(-999, width, 2);
      },
      [&](const PastelFile& file) { return StoredCode(file, f.cost_code) == wanted; }, visit);
}

std::string MainAccountPart(std::string_view code, int16_t version) {
  const std::string trimmed = platform::TrimBlanks(code);
  // After trimming, the main part is the first 3 characters in version 1 and the first 4 later.
  // For example, 1000010 gives 1000.
  return trimmed.substr(0, version == 1 ? 3 : 4);
}

std::string SubAccountPart(std::string_view code, int16_t version) {
  const std::string trimmed = platform::TrimBlanks(code);
  const size_t main = version == 1 ? 3 : 4;
  // Up to three characters after the main part, or empty when the trimmed code is no longer than
  // the main part. For example, 1000010 gives 010 in version 2.
  return trimmed.size() > main ? trimmed.substr(main, 3) : std::string();
}

bool WriteBudget(PastelFile& accmas, char budget_type, int r, double value) {
  // Rejects an unloaded record, a period outside 1..kPeriods and a NaN or infinite value before
  // any field is chosen.
  if (!accmas.Loaded() || r < 1 || r > kPeriods || !std::isfinite(value)) return false;
  const AccmasFields& f = AccmasF();
  const Field* field = nullptr;
  switch (budget_type) {
    // C, F and L select this year's, next year's and last year's budget. Any other letter writes
    // nothing and returns false.
    case 'C': field = &f.budget_this_year; break;
    case 'F': field = &f.budget_next_year; break;
    case 'L': field = &f.budget_last_year; break;
    default: return false;
  }
  // Succeeds only when SetNumber's result is empty.
  return accmas.Writer().SetNumber(*field, value, r).empty();
}

}  // namespace tallyx::pastel
