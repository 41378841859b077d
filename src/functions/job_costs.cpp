// The sales analysis and job cost vocabularies and the account test; see job_costs.h.
#include "functions/job_costs.h"

#include <charconv>
#include <cstdint>

#include "pastel/customers.h"
#include "pastel/documents.h"
#include "pastel/inventory.h"
#include "platform/keyword.h"
#include "platform/text.h"

namespace tallyx::functions {

SalesAnalysisPeriod ReadSalesAnalysisPeriod(std::string_view period) {
  const std::string text = platform::UpperAscii(std::string(period));
  SalesAnalysisPeriod p;
  p.last_year = text.find("LAST YEAR") != std::string::npos;
  // "MONTH " is tried first, and "LAST YEAR MONTH " is tried only when that gives 0; a 0 result is
  // taken as no match.
  if (int n = platform::NumberedKeyword(text, "MONTH "); n == 0) {
    n = platform::NumberedKeyword(text, "LAST YEAR MONTH ");
    if (n != 0) p.first = p.last = n;
  } else {
    p.first = p.last = n;
  }
  // The to-date prefixes move only the last period, and first keeps its default of 1, so "YEAR TO
  // DATE 4" gives 1..4.
  for (const char* prefix : {"YEAR TO DATE ", "LAST YEAR TO DATE "}) {
    if (const int n = platform::NumberedKeyword(text, prefix)) p.last = n;
  }
  return p;
}

JobPeriods ReadJobPeriods(std::string_view period) {
  const std::string text = platform::UpperAscii(std::string(period));
  JobPeriods p;
  // The whole text is compared, so surrounding blanks or extra words do not count as "PRIOR YEAR".
  if (text == "PRIOR YEAR") {
    p.first = p.last = 99;
    p.prior_year = true;
  } else if (int n = platform::NumberedKeyword(text, "MONTH ")) {
    // This year's periods are numbered 100 + n: "MONTH 4" gives 104..104, and "YEAR TO DATE 4"
    // gives 101..104.
    p.first = p.last = 100 + n;
  } else if (n = platform::NumberedKeyword(text, "YEAR TO DATE "); n != 0) {
    p.first = 101;
    p.last = 100 + n;
  } else if (n = platform::NumberedKeyword(text, "LAST YEAR MONTH "); n != 0) {
    // Last year's periods keep their own numbers, 1..13.
    p.first = p.last = n;
  } else if (n = platform::NumberedKeyword(text, "LAST YEAR TO DATE "); n != 0) {
    p.first = 1;
    p.last = n;
  }
  return p;
}

// Each entry that is not inert and not blank is stored twice, trimmed as written and as its GL
// lookup code for this width. Either form then matches with one set lookup.
AccountTest::AccountTest(const formula::AccountList& list, int width) : ranges_(list.ranges()), width_(width) {
  for (const std::string& entry : list.entries()) {
    if (formula::IsInertEntry(entry)) continue;
    const std::string written = platform::TrimBlanks(entry);
    if (written.empty()) continue;
    codes_.insert(written);
    codes_.insert(formula::GLLookupCode(entry, width));
  }
}

bool AccountTest::Matches(std::string_view account) const {
  const std::string code = platform::TrimBlanks(account);
  if (code.empty()) return false;
  if (codes_.count(code) != 0) return true;
  // Ranges are tried only for codes that IsRangeMember accepts at this width. The code is then
  // read as a number, which stays 0 if from_chars fails.
  if (ranges_.empty() || !formula::IsRangeMember(code, width_)) return false;
  int64_t number = 0;
  std::from_chars(code.data(), code.data() + code.size(), number);
  for (const auto& r : ranges_) {
    // A range written high to low, or with equal ends, matches only its two end values: with first
    // 500 and last 200, only 500 and 200 match.
    if (r.last > r.first ? (number >= r.first && number <= r.last) : (number == r.first || number == r.last)) {
      return true;
    }
  }
  return false;
}

CarriedAccounts FirstGroupAccounts(pastel::PastelFile* accgrp) {
  if (accgrp == nullptr) return {};
  // Key 0 and GetFirst pick the first group record. A nonzero status means no group, and both
  // carried accounts stay empty.
  accgrp->SetKeyNumber(0);
  if (accgrp->GetFirst() != 0) return {};
  const pastel::TStkIntGrp accounts = pastel::Accgrp(*accgrp).Accounts();
  return {platform::TrimBlanks(accounts.SalesAccount), platform::TrimBlanks(accounts.CostOfSalesAccount)};
}

std::string JobTransactionAccount(const pastel::PastelFile& acctrn, Carry carry, const CarriedAccounts& carried,
                                  pastel::PastelFile* accmasc) {
  const pastel::Acctrn t(acctrn);
  const std::string type = t.LedgerType();
  // Only customer (D) and supplier (C) entries are carried. Other ledgers, and any entry under
  // kNone, keep the transaction's own account.
  if (carry == Carry::kNone || (type != "D" && type != "C")) return t.AccountCode();
  if (type == "D") return carried.sales;
  std::string supplier_account;
  // A supplier that is found supplies its contra account. No master file, a supplier that is not
  // found, or an empty contra account falls back to the group's cost-of-sales account.
  if (carry == Carry::kSupplierContra && accmasc != nullptr && pastel::FindSupplier(accmasc, t.AccountCode()) == 0) {
    supplier_account = platform::TrimBlanks(pastel::Accmasc(*accmasc).ContraAccount());
  }
  return supplier_account.empty() ? carried.supplier : supplier_account;
}

}  // namespace tallyx::functions
