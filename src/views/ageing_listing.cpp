// The ageing listing; see ageing_listing.h.
//
// Suppliers are aged on negated amounts and a negated balance, as the ageing functions age them: a
// supplier's stored balance is a credit, and comparing it unnegated with the negated transactions would
// send the whole difference into the credit pool and wipe every invoice.
//
// Balance-forward allocation runs in home currency: the running total, the credit pool and the balance are
// home amounts, so the table allocates home amounts too, and the account-currency amounts are shown beside
// them as the open-item rows show them.
#include "views/ageing_listing.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "functions/ageing.h"
#include "functions/ledger_common.h"
#include "pastel/customers.h"
#include "pastel/documents.h"
#include "pastel/open_items.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "views/listing_files.h"
#include "views/transaction_grid.h"

namespace tallyx::views {
namespace {

using dialogs::GridCell;
using pastel::FileId;
using pastel::PastelFile;

constexpr platform::Date kOpeningDate{1752, 1, 1};     // puts the balance brought forward first
constexpr platform::Date kPartlyPaidDate{1980, 1, 1};  // puts a partly paid document before the unpaid ones

struct Bounds {
  int t1 = 30, t2 = 60, t3 = 90, t4 = 120;
};

bool InBucket(int bucket, const Bounds& b, int age) {
  switch (bucket) {
    case 0: return age < 0;
    case 1: return age >= 0 && age < b.t1;
    case 2: return age >= b.t1 && age < b.t2;
    case 3: return age >= b.t2 && age < b.t3;
    case 4: return age >= b.t3 && age < b.t4;
    case 5: return age >= b.t4;
    default: return false;
  }
}

// What the listing needs of the account's master record.
struct Account {
  std::string code;
  bool month_terms = true;  // MonthTerms 0: buckets of 30 days whatever the terms
  int terms_days = 0;
  bool open_item = false;
  int currency = 0;
  double balance = 0;  // this year's and last year's movements, rounded to cents half to even
};

template <typename Master>
Account AccountOf(const Master& m, std::string code, bool found) {
  Account a;
  a.code = std::move(code);
  if (!found) return a;
  a.month_terms = m.MonthTerms() == 0;
  a.terms_days = m.TermsDays();
  a.open_item = m.OpenItem();
  a.currency = m.CurrencyNo();
  double sum = 0;
  for (int r = 1; r <= pastel::kPeriods; ++r) sum += m.BalanceThisYear(r) + m.BalanceLastYear(r);
  a.balance = functions::RoundCentsHalfEven(sum);
  return a;
}

// The age date of Param4: a date serial, the formula reader's date text or the short date; today when none
// applies or it is 0.
double AgeDate(const pastel::Session& session, const std::string& text) {
  const double today = session.clock.Now().date.Serial();
  const std::string trimmed = platform::TrimBlanks(text);
  if (const auto number = platform::ParseNumberText(trimmed)) {
    return functions::ReadAgeDate(platform::Variant::Double(*number), today);
  }
  return functions::ReadAgeDate(platform::Variant::Text(trimmed), today);
}

int DaysBetween(double age_date, const platform::Date& date) {
  return static_cast<int>(std::floor(age_date)) - date.Serial();
}

// Cents as the comparison of the running total with the balance takes them: halves up, cut towards zero.
double Cents(double x) { return std::trunc(x / 0.01 + 0.5) * 0.01; }

struct AgeingRow {
  platform::Date date;
  std::string reference;
  std::string description;
  double amount = 0;
  double tax = 0;
  double total = 0;
  double forex = 0;
  double forex_tax = 0;
  int days = 0;
};

bool EarlierDate(const AgeingRow& a, const AgeingRow& b) { return a.date < b.date; }

// Puts `row` into the date-ordered table after every row of the same or an earlier date.
void InsertByDate(std::vector<AgeingRow>& table, AgeingRow row) {
  table.insert(std::upper_bound(table.begin(), table.end(), row, EarlierDate), std::move(row));
}

class AgeingRun {
 public:
  AgeingRun(ListingContext& context, bool suppliers)
      : c_(context), suppliers_(suppliers), sign_(suppliers ? -1.0 : 1.0), ledger_(suppliers ? 'C' : 'D') {}

  void List(std::string_view entry) {
    pastel::FileGuard guard(c_.session);
    const FileId master_id = suppliers_ ? FileId::kAccmasc : FileId::kAccmasd;
    PastelFile* master = UseFile(c_.session, guard, master_id);
    PastelFile* accprmdc = UseFile(c_.session, guard, FileId::kAccprmdc);
    PastelFile* accoi = UseFile(c_.session, guard, FileId::kAccoi);
    if (master == nullptr || accoi == nullptr || !UseHistoryFiles(c_.session, guard)) return;
    accfcurr_ = UseFile(c_.session, guard, FileId::kAccfcurr);

    const std::string code = platform::UpperAscii(platform::TrimBlanks(entry));
    const bool found = (suppliers_ ? pastel::FindSupplier(master, code) : pastel::FindCustomer(master, code)) == 0;
    const Account account = suppliers_ ? AccountOf(pastel::Accmasc(*master), code, found)
                                       : AccountOf(pastel::Accmasd(*master), code, found);
    if (!account.month_terms) {
      pastel::ReadParameterRecord(accprmdc);
      const int t1 = accprmdc == nullptr ? pastel::kDefaultAgeingDays
                                         : functions::TermsDayCount(pastel::Accprmdc(*accprmdc), account.terms_days);
      bounds_ = {t1, 2 * t1, 3 * t1, 4 * t1};
    }
    bucket_ = functions::IntegerOr(platform::Variant::Text(platform::TrimBlanks(c_.inputs.Param3)), 0);
    age_date_ = AgeDate(c_.session, c_.inputs.Param4);
    currency_name_ = CurrencyName(accfcurr_, account.currency);
    if (account.open_item) {
      OpenItems(accoi, account);
    } else {
      PastelFile* acctrn = UseFile(c_.session, guard, FileId::kAcctrn);
      if (acctrn != nullptr) BalanceForward(acctrn, account);
    }
    SetTotalColumns(c_.grid, {kAmount, kTax});
  }

 private:
  void OpenItems(PastelFile* accoi, const Account& account) {
    std::string group;
    int age = 0;
    pastel::WalkOpenItems(accoi, ledger_, account.code, [&](const PastelFile& f) {
      const pastel::Accoi item(f);
      const std::string ref = platform::TrimBlanks(item.GroupRef());
      if (ref != group || group.empty()) {
        group = ref;
        age = 0;
      }
      const std::string kind = platform::TrimBlanks(item.DocKind());
      if (age == 0 && (kind == "1" || kind == "5")) age = DaysBetween(age_date_, item.DocDate());
      if (!InBucket(bucket_, bounds_, age)) return;
      const double amount = sign_ * item.Amount(), tax = sign_ * item.Tax();
      const double foreign = sign_ * item.ForeignAmount(), foreign_tax = sign_ * item.ForeignTax();
      double rate = 1;
      if (account.currency != 0) rate = foreign != 0 ? amount / foreign : 0;
      std::vector<GridCell> row(kTranColumnCount);
      row[kReference] = GridCell::Text(platform::TrimBlanks(item.Reference()));
      row[kAccount] = GridCell::Text(platform::TrimBlanks(item.AccountCode()));
      row[kDate] = GridCell::Date(item.DocDate());
      row[kAmount] = GridCell::Number(amount - tax);
      row[kTax] = GridCell::Number(tax);
      row[kDescription] = GridCell::Text(platform::TrimBlanks(item.Description()));
      row[kCurrencyAmount] = GridCell::Number(foreign - foreign_tax);
      row[kCurrencyTax] = GridCell::Number(foreign_tax);
      row[kCurrency] = GridCell::Text(currency_name_);
      row[kExchangeRate] = GridCell::Number(rate);
      c_.grid.AddRow(std::move(row));
    });
  }

  void BalanceForward(PastelFile* acctrn, const Account& account) {
    std::vector<AgeingRow> table;
    double total = 0, pool = 0;
    pastel::WalkLedgerTransactions(acctrn, ledger_, account.code, [&](const PastelFile& f) {
      const pastel::Acctrn t(f);
      const double amount = sign_ * t.Amount();
      total += amount;
      if (amount < 0) {
        pool += amount;
        return;
      }
      const double tax = sign_ * t.Tax();
      AgeingRow row;
      row.date = t.TranDate();
      row.reference = platform::TrimBlanks(t.Reference());
      row.description = platform::TrimBlanks(t.Description());
      row.amount = amount - tax;
      row.tax = tax;
      row.total = amount;
      row.forex = sign_ * (t.ForeignAmount() - t.ForeignTax());
      row.forex_tax = sign_ * t.ForeignTax();
      row.days = DaysBetween(age_date_, row.date);
      table.push_back(std::move(row));
    });
    // Transactions are read in key order, which is not date order; the table is sorted once, stably, so that
    // documents of one day keep the order in which they were posted.
    std::stable_sort(table.begin(), table.end(), EarlierDate);

    const double balance = sign_ * account.balance;
    if (Cents(total) != Cents(balance)) {
      // The difference is what the transactions on file do not explain; a shortfall is credited in advance.
      double difference = total - balance;
      if (balance < 0) difference = -difference;
      if (difference < 0) pool += difference;
    }
    Allocate(table, pool);
    if (pool != 0) {
      AgeingRow unallocated;
      unallocated.date = c_.session.clock.Now().date;
      unallocated.description = "Unallocated Payments";
      unallocated.amount = pool;
      unallocated.total = pool;
      InsertByDate(table, std::move(unallocated));
    }
    for (const AgeingRow& r : table) {
      if (r.total == 0 || !InBucket(bucket_, bounds_, r.days)) continue;
      double rate = 1;
      if (account.currency != 0) rate = r.forex != 0 ? r.amount / r.forex : 0;
      std::vector<GridCell> row(kTranColumnCount);
      row[kReference] = GridCell::Text(r.reference);
      row[kAccount] = GridCell::Text(account.code);
      row[kDate] = GridCell::Date(r.date);
      row[kAmount] = GridCell::Number(r.amount);
      row[kTax] = GridCell::Number(r.tax);
      row[kDescription] = GridCell::Text(r.description);
      row[kBankAmount] = GridCell::Number(0);
      row[kCurrencyAmount] = GridCell::Number(r.forex);
      row[kCurrencyTax] = GridCell::Number(r.forex_tax);
      row[kCurrency] = GridCell::Text(currency_name_);
      row[kExchangeRate] = GridCell::Number(rate);
      c_.grid.AddRow(std::move(row));
    }
  }

  // Takes the credit pool off the oldest documents first. A document the pool only partly pays keeps its
  // full amount and moves to the front, dated 1 January 1980, so that it is told apart from unpaid ones.
  static void Allocate(std::vector<AgeingRow>& table, double& pool) {
    for (size_t i = 0; i < table.size() && pool != 0; ++i) {
      AgeingRow& row = table[i];
      if (pool + row.total >= 0) {
        row.total += pool;
        pool = 0;
        row.date = kPartlyPaidDate;
        const auto place =
            std::upper_bound(table.begin(), table.begin() + static_cast<std::ptrdiff_t>(i), row, EarlierDate);
        std::rotate(place, table.begin() + static_cast<std::ptrdiff_t>(i),
                    table.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      } else {
        pool += row.total;
        row.total = 0;
      }
    }
  }

  ListingContext& c_;
  bool suppliers_;
  double sign_;
  char ledger_;
  PastelFile* accfcurr_ = nullptr;
  Bounds bounds_;
  int bucket_ = 0;
  double age_date_ = 0;
  std::string currency_name_;
};

}  // namespace

void ListAgeing(ListingContext& context, std::string_view entry) {
  AgeingRun(context, context.inputs.FunctionType == 22).List(entry);
}

}  // namespace tallyx::views
