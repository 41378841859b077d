// What the sales-code, job-cost and cost-code functions and listings share: the two period vocabularies
// (sales analysis and job cost) and the account test that decides whether a transaction's account is one of
// an account list.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "formula/account_list.h"
#include "pastel/pastel_file.h"

namespace tallyx::functions {

// A sales analysis Period: periods first..last of this year or last year. "MONTH n" and "LAST YEAR MONTH n"
// name n alone, "YEAR TO DATE n" and "LAST YEAR TO DATE n" 1..n, and any other text period 1. The year is
// last year whenever the text holds "LAST YEAR".
struct SalesAnalysisPeriod {
  int first = 1;
  int last = 1;
  bool last_year = false;
};
SalesAnalysisPeriod ReadSalesAnalysisPeriod(std::string_view period);  // upper-cased here

// A job cost Period: a contiguous set of transaction period numbers (101..113 this year, 1..13 last year,
// 99 earlier years), empty for an unrecognised text.
struct JobPeriods {
  int first = 0;  // 0: empty
  int last = 0;
  bool prior_year = false;  // the text is "PRIOR YEAR"

  bool Contains(int period) const { return first != 0 && period >= first && period <= last; }
  bool Empty() const { return first == 0; }
  // A cost-code transaction's period: those files number this year's periods 1..13 (earlier years
  // negative), so a positive period counts as itself or as this year's period (period + 100); negative
  // periods count only for "PRIOR YEAR".
  bool ContainsCostPeriod(int period) const {
    if (period < 0) return prior_year;
    return period > 0 && (Contains(period) || Contains(period + 100));
  }
};
JobPeriods ReadJobPeriods(std::string_view period);  // upper-cased here, not trimmed

// Whether an account is one of a GL account list: it equals an entry as written (trimmed), an entry padded
// with zeros to the GL width, or a member of one of the list's ranges. The test costs the same for a range
// of ten accounts as for ten million: members are compared as numbers, never listed. An empty account is
// never one of the list.
class AccountTest {
 public:
  AccountTest(const formula::AccountList& list, int width);
  bool Matches(std::string_view account) const;

 private:
  std::unordered_set<std::string> codes_;
  std::vector<formula::AccountList::Range> ranges_;
  int width_;
};

// How a job transaction's account is found for the list test: GLJobCost takes the transaction's own
// account; GLJCDC and GLJCDef carry customer and supplier entries to inventory group accounts.
enum class Carry { kNone, kGroup, kSupplierContra };

// The accounts customer and supplier entries are carried to: the first inventory group's sales account and
// its cost-of-sales account (the parameter record holds no flag that would select the purchases account).
struct CarriedAccounts {
  std::string sales;
  std::string supplier;
};
CarriedAccounts FirstGroupAccounts(pastel::PastelFile* accgrp);

// The account the job transaction loaded in `acctrn` counts against. For kSupplierContra, `accmasc` is the
// supplier master (nullptr before version 2, whose suppliers have no contra account).
std::string JobTransactionAccount(const pastel::PastelFile& acctrn, Carry carry, const CarriedAccounts& carried,
                                  pastel::PastelFile* accmasc);

}  // namespace tallyx::functions
