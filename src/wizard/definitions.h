// The lines of the sheet wizard's two grids: column definitions (what each report column shows) and row
// definitions (what each block of report rows holds), the texts of their type lists, the column letters, and
// the financial category codes that GL Financial Balance rows carry.
//
// A window fills its type lists from ColumnTypeText/RowTypeText (1-based) and shows each line's fields as
// text; the option dialogs (column_options.h, row_options.h) make the Value X and Details texts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tallyx::wizard {

inline constexpr int kColumnTypeCount = 18;
inline constexpr int kRowTypeCount = 7;
// Definition n sits in sheet column n + 2 (C for 1); the letter table ends at BZ.
inline constexpr int kMaxColumns = 76;
inline constexpr int kFirstReportColumn = 3;  // C

// Column types.
inline constexpr int kColumnInformation = 1;
inline constexpr int kColumnBudgetFirst = 12;
inline constexpr int kColumnBudgetLast = 15;
inline constexpr int kColumnVariance = 16;
inline constexpr int kColumnVariancePercent = 17;
inline constexpr int kColumnSkip = 18;

// Row types.
inline constexpr int kRowAccounts = 1;
inline constexpr int kRowCategory = 2;
inline constexpr int kRowSums = 3;
inline constexpr int kRowCalculation = 4;
inline constexpr int kRowSkip = 5;
inline constexpr int kRowLastProfit = 6;
inline constexpr int kRowBalance = 7;

struct ColumnDefinition {
  int position = 1;   // 1..n, renumbered after an insert or delete
  int type = 1;       // 1..18
  std::string value;  // Value X
  friend bool operator==(const ColumnDefinition&, const ColumnDefinition&) = default;
};

struct RowDefinition {
  int position = 1;  // 1..m
  int type = 1;      // 1..7
  std::string details;
  std::string row_end;  // "first-last" sheet rows, filled by the build
  friend bool operator==(const RowDefinition&, const RowDefinition&) = default;
};

// The text a type list shows: "Account information" ... "Skip Column"; "GL Accounts" ... "GL Financial
// Balance". Empty for a type outside the table.
std::string_view ColumnTypeText(int type);
std::string_view RowTypeText(int type);

// Whether a line of that type opens an option dialog (all but column type 18 and row type 6).
bool ColumnHasOptions(int type);
bool RowHasOptions(int type);

// The letter of sheet column 1..78 ("A" .. "BZ"); none outside the table.
std::optional<std::string> ColumnLetter(int sheet_column);

// A whole number as the wizard reads its fields: blanks trimmed, an optional "-", decimal digits ("03" is 3);
// none for anything else or a number outside int.
std::optional<int> WholeNumber(std::string_view text);

// Financial category number to code: "I" and c - 80 in two digits above 80, else "B" and c ("B05", "I15").
std::string CategoryCode(int category);
// Code to number: after "B" the number (5 when it is not one), after any other letter the number + 80 (105
// when it is not one).
int CategoryNumber(std::string_view code);

}  // namespace tallyx::wizard
