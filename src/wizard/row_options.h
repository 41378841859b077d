// Row Options: the dialog that makes the Details of one row definition. It shows the page of the row's type,
// preselected from the current Details, and OK returns the new text in the form the build reads
// ("1000000..1999000,8400000", "90", "1-3", "2|+|5", "1", "Z99|12|0").
//
// A window: constructs the model with the line's type, its Details and the number of row definitions; calls
// Open with the wizard's session and data folder (the category pages read their list there and close the
// files at once; the account page learns the code length), showing message() when Open gives false; draws
// page() and forwards each change to a setter; the two finder buttons of the account page open the GL
// account finder and pass the chosen code to SetAccount/SetEnd; on OK it stores Ok() in the line. Row type 6
// has no dialog (page() kNone).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pastel/session.h"

namespace tallyx::wizard {

enum class RowPage { kNone, kAccounts, kCategory, kSums, kCalculation, kSkip, kBalance };
enum class AccountKind { kRange, kIndividual };

struct CategoryItem {
  std::string text;   // the category's name
  std::string value;  // returned: the number (GL Category) or the code (GL Financial Balance), "Z99"
};

// The operators of a calculation row, in the list's order.
const std::vector<std::string_view>& CalculationOperators();

class RowOptions {
 public:
  RowOptions(int type, std::string_view details, int row_count);

  // Reads what the page needs from the data set in `folder`: the code length (account page) and the category
  // list (category and balance pages). False when the data set or its category file does not open, with the
  // reason in message(); the page then shows an empty list.
  bool Open(pastel::Session& session, std::string_view folder);
  const std::string& message() const { return message_; }

  int type() const { return type_; }
  RowPage page() const { return page_; }
  // "Select a individual account or range or both", "Select accounts belong to financial category", "Sum
  // results of rows ", "Calculations: Row ", "Skip no. of rows".
  std::string_view PageText() const;
  // "to " (sums), "Ending Period" (balance); empty on the other pages.
  std::string_view SecondText() const;

  // Account page.
  AccountKind kind() const { return kind_; }
  const std::string& account() const { return account_; }
  const std::string& end() const { return end_; }
  bool end_enabled() const { return kind_ == AccountKind::kRange; }
  int code_length() const { return code_length_; }  // 6 on version code 1, else 7
  const std::vector<std::string>& entries() const { return entries_; }
  void SetKind(AccountKind kind) { kind_ = kind; }
  // Typing or the finder: upper-cased and cut to the code length.
  void SetAccount(std::string_view code);
  void SetEnd(std::string_view code);
  void Add();  // "Add >>"
  // "Remove selected": false when there is no such entry.
  bool Remove(size_t index);

  // Category and balance pages: the list in file order (balance adds "Net Profit" = "Z99") and the choice.
  const std::vector<CategoryItem>& categories() const { return categories_; }
  size_t category() const { return category_; }
  bool SetCategory(size_t index);

  // Sums and calculation pages: two row numbers, at least 0, the second at most the number of row definitions
  // (maximum()), and the operator (an index into CalculationOperators). Skip page: the number of rows, at least
  // 0. Balance page: the ending period 1..13 and the hidden "This Year Figures" flag.
  int first() const { return first_; }
  int second() const { return second_; }
  int maximum() const { return row_count_; }
  size_t op() const { return op_; }
  int rows() const { return rows_; }
  int ending() const { return ending_; }
  bool this_year() const { return this_year_; }
  bool SetFirst(int number);
  bool SetSecond(int number);
  bool SetOperator(size_t index);
  bool SetRows(int rows);
  bool SetEnding(int period);

  // OK: the Details of the line.
  std::string Ok() const;

 private:
  int type_;
  RowPage page_;
  int row_count_;
  std::string message_;
  AccountKind kind_ = AccountKind::kRange;
  std::string account_;
  std::string end_;
  int code_length_ = 7;
  std::vector<std::string> entries_;
  std::vector<CategoryItem> categories_;
  size_t category_ = 0;
  std::string preselect_;  // the category value the Details name, matched when the list is read
  int first_ = 1;
  int second_ = 1;
  size_t op_ = 0;
  int rows_ = 1;
  int ending_ = 12;
  bool this_year_ = false;
};

}  // namespace tallyx::wizard
