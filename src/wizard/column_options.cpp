// The Column Options dialog's model.
#include "wizard/column_options.h"

#include <algorithm>

#include "platform/text.h"
#include "wizard/definitions.h"

namespace tallyx::wizard {

namespace {

// Maps a column type to its dialog page: 1 is information, 2 to 11 are the period types, 12 to 15
// are budget, 16 is variance and 17 is variance %. Type 18 and anything outside 1..17 fall to
// kNone. On kNone the constructor's switch does nothing and Ok returns an empty text.
ColumnPage PageOf(int type) {
  if (type == kColumnInformation) return ColumnPage::kInformation;
  if (type >= 2 && type <= 11) return ColumnPage::kPeriod;
  if (type >= kColumnBudgetFirst && type <= kColumnBudgetLast) return ColumnPage::kBudget;
  if (type == kColumnVariance) return ColumnPage::kVariance;
  if (type == kColumnVariancePercent) return ColumnPage::kPercent;
  return ColumnPage::kNone;
}

// The period a text names when it is one of the list's, else the list's first.
int PeriodOrFirst(std::string_view text) {
  // "05" gives 5, while "14", "0", "x" or a blank text give 1. A stale or empty Value X therefore
  // still preselects a period the list holds.
  const auto number = WholeNumber(text);
  return number && *number >= 1 && *number <= kPeriodCount ? *number : 1;
}

}  // namespace

const std::array<ListItem, 6>& InformationItems() {
  // The table is built once, on the first call. Ok returns the value column, and the constructor
  // matches it without regard to case, so "descr" preselects "GL Description" at index 1.
  static const std::array<ListItem, 6> items = {{
      {"Financial Category", "Fincat"},
      {"GL Description", "Descr"},
      {"Report Category", "Repcat"},
      {"External Code", "External"},
      {"GAAP Code", "GAAP"},
      {"GAAP Title", "GAAPTitle"},
  }};
  return items;
}

const std::array<std::string_view, 3>& BudgetSets() {
  static const std::array<std::string_view, 3> sets = {"C", "L", "F"};
  return sets;
}

ColumnOptions::ColumnOptions(int type, std::string_view value, int column_count) : type_(type), page_(PageOf(type)) {
  // With no column definitions both limits are 0, so the clamps and setters still have a valid
  // range. Otherwise the limits are 1 to column_count.
  minimum_ = column_count > 0 ? 1 : 0;
  maximum_ = std::max(column_count, 0);
  first_ = second_ = minimum_;
  switch (page_) {
    case ColumnPage::kInformation: {
      // The value is trimmed and upper-cased before matching. A value that matches no item leaves
      // item_ at 0, which is "Financial Category".
      const std::string wanted = platform::UpperAscii(platform::TrimBlanks(value));
      const auto& items = InformationItems();
      for (size_t i = 0; i < items.size(); ++i)
        if (platform::UpperAscii(items[i].value) == wanted) item_ = i;
      break;
    }
    case ColumnPage::kPeriod: period_ = PeriodOrFirst(value); break;
    case ColumnPage::kBudget: {
      // "12 - C" reads the period from the text before the dash and the set from the trimmed,
      // upper-cased text after it. "12 - c" gives period 12 and set index 0. Without a dash the
      // period is 1 and the set stays at 0 ("C"), as it also does for an unknown letter.
      const size_t dash = value.find('-');
      period_ = dash == std::string_view::npos ? 1 : PeriodOrFirst(value.substr(0, dash));
      const std::string set =
          dash == std::string_view::npos ? "" : platform::UpperAscii(platform::TrimBlanks(value.substr(dash + 1)));
      for (size_t i = 0; i < BudgetSets().size(); ++i)
        if (BudgetSets()[i] == set) set_ = i;
      break;
    }
    case ColumnPage::kVariance:
    case ColumnPage::kPercent: {
      // Variance splits on '-' and variance % splits on '%', the same marks Ok writes. "2 - 4"
      // gives 2 and 4. Without the mark the whole value is the left number and the right one falls
      // back to 1. Each number is clamped into the limits, so "2 - 9" with five columns becomes 2
      // and 5.
      const size_t mark = value.find(page_ == ColumnPage::kVariance ? '-' : '%');
      const std::string_view left = value.substr(0, mark);
      const std::string_view right = mark == std::string_view::npos ? std::string_view() : value.substr(mark + 1);
      first_ = std::clamp(WholeNumber(left).value_or(1), minimum_, maximum_);
      second_ = std::clamp(WholeNumber(right).value_or(1), minimum_, maximum_);
      break;
    }
    case ColumnPage::kNone: break;
  }
}

std::string_view ColumnOptions::PageText() const {
  switch (page_) {
    case ColumnPage::kInformation: return "Please select the account information to display:";
    case ColumnPage::kPeriod: return "Please select period to display";
    case ColumnPage::kBudget: return "Please select period to display and budget set type";
    case ColumnPage::kVariance: return "Please select Columns to calculate Variance between ";
    case ColumnPage::kPercent: return "Please select columns to calculate variance % details";
    case ColumnPage::kNone: break;
  }
  return "";
}

std::string_view ColumnOptions::SeparatorText() const {
  if (page_ == ColumnPage::kVariance) return "-";
  if (page_ == ColumnPage::kPercent) return "%";
  return "";
}

// Every setter refuses, changing nothing, when the page is wrong or the value is out of range. The
// indices Ok uses therefore always stay inside their tables.
bool ColumnOptions::SetItem(size_t index) {
  if (page_ != ColumnPage::kInformation || index >= InformationItems().size()) return false;
  item_ = index;
  return true;
}

bool ColumnOptions::SetPeriod(int period) {
  if ((page_ != ColumnPage::kPeriod && page_ != ColumnPage::kBudget) || period < 1 || period > kPeriodCount)
    return false;
  period_ = period;
  return true;
}

bool ColumnOptions::SetSet(size_t index) {
  if (page_ != ColumnPage::kBudget || index >= BudgetSets().size()) return false;
  set_ = index;
  return true;
}

bool ColumnOptions::SetFirst(int number) {
  if ((page_ != ColumnPage::kVariance && page_ != ColumnPage::kPercent) || number < minimum_ || number > maximum_)
    return false;
  first_ = number;
  return true;
}

bool ColumnOptions::SetSecond(int number) {
  if ((page_ != ColumnPage::kVariance && page_ != ColumnPage::kPercent) || number < minimum_ || number > maximum_)
    return false;
  second_ = number;
  return true;
}

// Ok writes the form the constructor parses back. Period 12 with set index 2 gives "12 - F", which
// reopens with the same selection; first 1 and second 2 on the percent page give "1 % 2".
std::string ColumnOptions::Ok() const {
  switch (page_) {
    case ColumnPage::kInformation: return std::string(InformationItems()[item_].value);
    case ColumnPage::kPeriod: return std::to_string(period_);
    case ColumnPage::kBudget: return std::to_string(period_) + " - " + std::string(BudgetSets()[set_]);
    case ColumnPage::kVariance: return std::to_string(first_) + " - " + std::to_string(second_);
    case ColumnPage::kPercent: return std::to_string(first_) + " % " + std::to_string(second_);
    case ColumnPage::kNone: break;
  }
  return "";
}

}  // namespace tallyx::wizard
