// The transactions view's model: the ledger transactions behind the figure in a worksheet cell. It works out
// the company's current period and code width, picks the listing by the formula's function code from a
// table, and lets the listing fill the grid with typed rows, an opening-balance row that makes the rows agree
// with the cell's value where the figure is a balance, and the totals in the footer. The window only draws
// it; the command line prints it.
//
// Account lists are read exactly as the worksheet functions read them (the same splitting, padding and range
// rules), so a listing always covers the accounts the figure took. Lists are counted before any range is
// expanded: a list over 2000 accounts is refused with a message and nothing is read.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/grid_model.h"
#include "dialogs/message_box.h"
#include "formula/account_list.h"
#include "formula/drill_down.h"
#include "pastel/session.h"
#include "views/listing_context.h"

namespace tallyx::views {

inline constexpr uint64_t kMaxListedAccounts = 2000;

// A listing fills the context's grid. Refusing (too many accounts) is telling the user and setting
// `ListingContext::refused`.
using Listing = std::function<void(ListingContext&)>;
// The ageing listing of one customer or supplier entry (codes 18 and 22), which the customer and supplier
// listings hand each entry to.
using AgeingEntry = std::function<void(ListingContext&, const std::string& entry)>;

// The listing of each function code. Codes without a listing list nothing.
struct ListingTable {
  std::map<int, Listing> listings;
};
// The listing of every function code the transactions view opens for. The customer and supplier listings
// hand the entries of codes 18 and 22 to `customer_ageing` and `supplier_ageing`, ListAgeing when not set.
ListingTable StandardListings(AgeingEntry customer_ageing = {}, AgeingEntry supplier_ageing = {});

// "Transactions", or "Transactions - Formula result = " and the value with two decimals when it is not 0.
std::string TransactionsTitle(double formula_result);

// An account code as the view shows it: empty when blank; a 6-character code as 3 + "/" + 3, any other as
// its first 4 characters, "/" and characters 5 to 7.
std::string GLDisplayForm(const std::string& code);

// The number of accounts a list names: its entries that name something (not "Skip" markers) plus the members
// of its ranges, counted without expanding them.
uint64_t CountAccounts(const formula::AccountList& list);

// The refusal of a list over kMaxListedAccounts; false (and the message shown) when refused.
bool AcceptAccountCount(ListingContext& context, uint64_t count);

// Rounds the magnitude half away from zero to 4, then 3, then 2 decimals, keeping the sign: how the view
// compares amounts with the cell's value.
double RoundAmount(double value);

// The opening-balance row: when the rows' stored amounts `listed` differ from the cell's value `figure`
// (both rounded), a "BFWD" / "Opening Balance" row with the difference goes first. Returns whether it added
// the row.
bool AddOpeningRow(dialogs::GridModel& grid, double listed, double figure);

class TransactionsView {
 public:
  TransactionsView(pastel::Session& session, formula::TransactionsInputs inputs, dialogs::Ui& ui,
                   ListingTable listings = StandardListings());

  const formula::TransactionsInputs& inputs() const { return inputs_; }
  const std::string& title() const { return title_; }
  const dialogs::GridModel& grid() const { return grid_; }
  dialogs::GridModel& grid() { return grid_; }

  // Builds the listing once (the window calls it on its first paint). False when the view refused (the user
  // was told; the window closes).
  bool Load();
  bool loaded() const { return loaded_; }
  bool refused() const { return refused_; }
  // The row the opening balance went into, if any.
  std::optional<dialogs::RowId> opening_row() const;

 private:
  pastel::Session& session_;
  formula::TransactionsInputs inputs_;
  dialogs::Ui& ui_;
  ListingTable listings_;
  std::string title_;
  dialogs::GridModel grid_;
  bool loaded_ = false;
  bool refused_ = false;
  bool opening_ = false;
};

// The listings, for the table and for tests.
void ListGeneralLedger(ListingContext& context);
void ListCustomers(ListingContext& context, const AgeingEntry& ageing);
void ListSuppliers(ListingContext& context, const AgeingEntry& ageing);
void ListJobCosts(ListingContext& context);
void ListCostCentre(ListingContext& context);

}  // namespace tallyx::views
