// The Row Options dialog's model.
#include "wizard/row_options.h"

#include <algorithm>

#include "formula/account_list.h"
#include "pastel/data_set.h"
#include "pastel/gl.h"
#include "pastel/lookup.h"
#include "pastel/openers.h"
#include "platform/path.h"
#include "platform/text.h"
#include "wizard/data_folder.h"
#include "wizard/definitions.h"

namespace tallyx::wizard {

namespace {

// Any type without a page maps to kNone, and the constructor then keeps its defaults.
RowPage PageOf(int type) {
  switch (type) {
    case kRowAccounts: return RowPage::kAccounts;
    case kRowCategory: return RowPage::kCategory;
    case kRowSums: return RowPage::kSums;
    case kRowCalculation: return RowPage::kCalculation;
    case kRowSkip: return RowPage::kSkip;
    case kRowBalance: return RowPage::kBalance;
    default: return RowPage::kNone;
  }
}

// The parts of a text split at each "|" (or the one mark given).
std::vector<std::string_view> Parts(std::string_view text, char mark) {
  // n marks give n+1 parts, so there is always at least one: "2|+|5" gives {"2","+","5"} and ""
  // gives {""}. The balance page relies on parts[0].
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t at = text.find(mark); at != std::string_view::npos; at = text.find(mark, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

std::string Defaulted(int length, bool last) {
  // A default code of the given length: for length 7, first gives "0000001" and last gives
  // "9999999". The length must be at least 1.
  return std::string(static_cast<size_t>(length - 1), last ? '9' : '0') + (last ? "9" : "1");
}

}  // namespace

const std::vector<std::string_view>& CalculationOperators() {
  static const std::vector<std::string_view> operators = {"+", "-", "/", "x"};
  return operators;
}

RowOptions::RowOptions(int type, std::string_view details, int row_count)
    : type_(type), page_(PageOf(type)), row_count_(std::max(row_count, 0)) {
  // Built with the default length 7; Open replaces them once the account page knows the data set's
  // real code length.
  account_ = Defaulted(code_length_, false);
  end_ = Defaulted(code_length_, true);
  switch (page_) {
    case RowPage::kAccounts:
      // Blank Details leave the list empty rather than holding one empty entry.
      if (!platform::IsBlankText(details)) entries_ = formula::SplitCommaText(details);
      break;
    case RowPage::kCategory: preselect_ = platform::TrimBlanks(details); break;
    case RowPage::kSums: {
      // "1-3" gives first 1 and second 3. With no dash, substr takes the whole text as first and
      // second becomes 1; an unreadable side becomes 1.
      const size_t dash = details.find('-');
      first_ = WholeNumber(details.substr(0, dash)).value_or(1);
      second_ = dash == std::string_view::npos ? 1 : WholeNumber(details.substr(dash + 1)).value_or(1);
      break;
    }
    case RowPage::kCalculation: {
      const auto parts = Parts(details, '|');
      // With fewer than two parts, first becomes 0 and the operator keeps index 0 ("+"). "2|+|5"
      // gives first 2, op 0 and second 5. An unknown operator text also keeps op_ at 0.
      first_ = parts.size() < 2 ? 0 : WholeNumber(parts[0]).value_or(1);
      const std::string op = parts.size() < 2 ? "" : platform::TrimBlanks(parts[1]);
      for (size_t i = 0; i < CalculationOperators().size(); ++i)
        if (CalculationOperators()[i] == op) op_ = i;
      second_ = parts.size() < 3 ? 1 : WholeNumber(parts[2]).value_or(1);
      break;
    }
    case RowPage::kSkip: rows_ = WholeNumber(details).value_or(1); break;
    case RowPage::kBalance: {
      const auto parts = Parts(details, '|');
      // "Z99|12|0" gives preselect "Z99", ending 12 and this_year false. A missing or out-of-range
      // ending becomes 1, not the field's default of 12.
      preselect_ = platform::UpperAscii(platform::TrimBlanks(parts[0]));
      ending_ = parts.size() < 2 ? 1 : WholeNumber(parts[1]).value_or(1);
      if (ending_ < 1 || ending_ > 13) ending_ = 1;
      this_year_ = parts.size() >= 3 && platform::TrimBlanks(parts[2]) == "1";
      break;
    }
    case RowPage::kNone: break;
  }
  // Final bounds for every page: with 4 row definitions, "1-9" ends as first 1 and second 4; a
  // negative number becomes 0.
  first_ = std::max(first_, 0);
  second_ = std::clamp(second_, 0, row_count_);
  rows_ = std::max(rows_, 0);
}

bool RowOptions::Open(pastel::Session& session, std::string_view folder) {
  message_.clear();
  // Sums, calculation, skip and kNone pages read nothing and always succeed; message_ is cleared
  // first so an earlier failure's text does not linger.
  if (page_ != RowPage::kAccounts && page_ != RowPage::kCategory && page_ != RowPage::kBalance) return true;
  if (!EnterDataSet(session, folder)) {
    message_ = kNotCompanyMessage;
    return false;
  }
  if (page_ == RowPage::kAccounts) {
    // Also resets any account typed before Open to the defaults of the real length.
    code_length_ = pastel::AccountCodeLength(session.version);
    account_ = Defaulted(code_length_, false);
    end_ = Defaulted(code_length_, true);
    return true;
  }
  // Cleared so a repeated Open does not list the categories twice.
  categories_.clear();
  {
    // The guard's scope ends right after the walk, so the category file closes before matching
    // begins.
    pastel::FileGuard guard(session);
    if (!guard.Open(pastel::FileId::kAccfcat)) {
      message_ = "The financial categories of " + session.company_path + " could not be opened";
      return false;
    }
    pastel::WalkFile(session.Loaded(pastel::FileId::kAccfcat), 0, [&](const pastel::PastelFile& file) {
      const pastel::Category category(file);
      const int number = category.Number();
      categories_.push_back({platform::TrimBlanks(category.Description()),
                             page_ == RowPage::kBalance ? CategoryCode(number) : std::to_string(number)});
      return true;
    });
  }
  // Only the balance page gets "Net Profit", listed after the file's categories.
  if (page_ == RowPage::kBalance) categories_.push_back({"Net Profit", "Z99"});
  // The first case-insensitive match on the value wins; with no match, category_ keeps its earlier
  // value (0 at first).
  for (size_t i = 0; i < categories_.size(); ++i)
    if (platform::UpperAscii(categories_[i].value) == platform::UpperAscii(preselect_)) {
      category_ = i;
      break;
    }
  return true;
}

std::string_view RowOptions::PageText() const {
  switch (page_) {
    case RowPage::kAccounts: return "Select a individual account or range or both";
    case RowPage::kCategory:
    case RowPage::kBalance: return "Select accounts belong to financial category";
    case RowPage::kSums: return "Sum results of rows ";
    case RowPage::kCalculation: return "Calculations: Row ";
    case RowPage::kSkip: return "Skip no. of rows";
    case RowPage::kNone: break;
  }
  return "";
}

std::string_view RowOptions::SecondText() const {
  if (page_ == RowPage::kSums) return "to ";
  if (page_ == RowPage::kBalance) return "Ending Period";
  return "";
}

void RowOptions::SetAccount(std::string_view code) {
  // With a code length of 7, "abc12345" becomes "ABC1234".
  account_ = platform::UpperAscii(code).substr(0, static_cast<size_t>(code_length_));
}

void RowOptions::SetEnd(std::string_view code) {
  end_ = platform::UpperAscii(code).substr(0, static_cast<size_t>(code_length_));
}

// A range gives "ACCOUNT..END" and an individual entry gives the account alone, both trimmed.
// Duplicates are kept, and the page is not checked.
void RowOptions::Add() {
  std::string entry = platform::TrimBlanks(account_);
  if (kind_ == AccountKind::kRange) entry += ".." + platform::TrimBlanks(end_);
  entries_.push_back(std::move(entry));
}

bool RowOptions::Remove(size_t index) {
  if (index >= entries_.size()) return false;
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

bool RowOptions::SetCategory(size_t index) {
  // Every setter returns false and leaves its value unchanged when called on the wrong page or
  // given an out-of-range value.
  if ((page_ != RowPage::kCategory && page_ != RowPage::kBalance) || index >= categories_.size()) return false;
  category_ = index;
  return true;
}

bool RowOptions::SetFirst(int number) {
  if ((page_ != RowPage::kSums && page_ != RowPage::kCalculation) || number < 0) return false;
  first_ = number;
  return true;
}

bool RowOptions::SetSecond(int number) {
  if ((page_ != RowPage::kSums && page_ != RowPage::kCalculation) || number < 0 || number > row_count_) return false;
  second_ = number;
  return true;
}

bool RowOptions::SetOperator(size_t index) {
  if (page_ != RowPage::kCalculation || index >= CalculationOperators().size()) return false;
  op_ = index;
  return true;
}

bool RowOptions::SetRows(int rows) {
  if (page_ != RowPage::kSkip || rows < 0) return false;
  rows_ = rows;
  return true;
}

bool RowOptions::SetEnding(int period) {
  if (page_ != RowPage::kBalance || period < 1 || period > 13) return false;
  ending_ = period;
  return true;
}

std::string RowOptions::Ok() const {
  switch (page_) {
    case RowPage::kAccounts: return formula::JoinCommaText(entries_);
    // An empty category list returns "" instead of indexing.
    case RowPage::kCategory: return category_ < categories_.size() ? categories_[category_].value : "";
    case RowPage::kSums: return std::to_string(first_) + "-" + std::to_string(second_);
    case RowPage::kCalculation:
      // op_ is always a valid index, because both the constructor and SetOperator bound it.
      return std::to_string(first_) + "|" + std::string(CalculationOperators()[op_]) + "|" + std::to_string(second_);
    case RowPage::kSkip: return std::to_string(rows_);
    case RowPage::kBalance:
      // With no categories the value part is empty, e.g. "|12|0".
      return (category_ < categories_.size() ? categories_[category_].value : "") + "|" + std::to_string(ending_) +
             (this_year_ ? "|1" : "|0");
    case RowPage::kNone: break;
  }
  return "";
}

}  // namespace tallyx::wizard
