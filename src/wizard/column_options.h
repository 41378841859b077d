// Column Options: the dialog that makes the Value X of one column definition. It shows the page of the
// column's type, preselected from the current Value X, and OK returns the new text in the form the build
// reads ("Descr", "3", "12 - C", "2 - 4", "1 % 2").
//
// A window: constructs the model with the line's type, its Value X and the number of column definitions;
// draws page() (its texts from PageText/SeparatorText, the lists from the static tables, the spin boxes
// within the limits), forwards each change to a setter, and on OK stores Ok() in the line. Column type 18
// has no dialog (page() kNone): the window does not open it.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tallyx::wizard {

enum class ColumnPage { kNone, kInformation, kPeriod, kBudget, kVariance, kPercent };

struct ListItem {
  std::string_view text;   // shown
  std::string_view value;  // returned
};

// The six account-information items ("Financial Category" = "Fincat", ...), the periods "1" to "13" and the
// budget sets "C", "L", "F".
const std::array<ListItem, 6>& InformationItems();
inline constexpr int kPeriodCount = 13;
const std::array<std::string_view, 3>& BudgetSets();

class ColumnOptions {
 public:
  ColumnOptions(int type, std::string_view value, int column_count);

  int type() const { return type_; }
  ColumnPage page() const { return page_; }
  // "Please select the account information to display:", "Please select period to display", ...
  std::string_view PageText() const;
  // "-" (variance) or "%" (variance %) between the two column numbers; empty on the other pages.
  std::string_view SeparatorText() const;

  // Information page: the chosen item (index into InformationItems).
  size_t item() const { return item_; }
  // Period and budget pages: the period 1..13, the budget set (index into BudgetSets).
  int period() const { return period_; }
  size_t set() const { return set_; }
  // Variance pages: the two column numbers, each within [minimum, maximum].
  int first() const { return first_; }
  int second() const { return second_; }
  int minimum() const { return minimum_; }
  int maximum() const { return maximum_; }

  // False, changing nothing, for a value outside the page's list or limits.
  bool SetItem(size_t index);
  bool SetPeriod(int period);
  bool SetSet(size_t index);
  bool SetFirst(int number);
  bool SetSecond(int number);

  // OK: the Value X of the line.
  std::string Ok() const;

 private:
  int type_;
  ColumnPage page_;
  size_t item_ = 0;
  int period_ = 1;
  size_t set_ = 0;
  int first_ = 1;
  int second_ = 1;
  int minimum_ = 1;
  int maximum_ = 1;
};

}  // namespace tallyx::wizard
