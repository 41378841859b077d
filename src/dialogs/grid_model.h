// The model behind every list grid of the tool windows: named columns that the user can rename, hide,
// resize and reorder, rows of typed cells, sorting, a contains-filter, selection and check marks, footer
// values, copy as tab-separated text, and the column layout as text that a window can store and apply.
//
// Cells keep their values (number, date, text, check mark); they become text only when shown or copied, so
// sorting compares numbers as numbers and dates as dates. Rows are known by their RowId, the order in which
// they were added; selection and check marks belong to the RowId and so survive sorting and filtering.
// The rows shown (the view) are those that pass the filter, in sort order; positions count within the view.
// The view is worked out again lazily after a change, so adding many rows costs one sort.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/date.h"

namespace tallyx::dialogs {

enum class CellKind { kEmpty, kCheck, kNumber, kDate, kText };

class GridCell {
 public:
  GridCell() = default;  // empty
  static GridCell Number(double value) { return GridCell(Value(value)); }
  static GridCell Date(platform::Date value) { return GridCell(Value(value)); }
  static GridCell Text(std::string value) { return GridCell(Value(std::move(value))); }
  static GridCell Check(bool value) { return GridCell(Value(value)); }

  CellKind kind() const;
  // The value of the cell's own kind; a neutral value (0, 30 December 1899, "", false) for another kind.
  double number() const;
  platform::Date date() const;
  const std::string& text() const;
  bool checked() const;

  friend bool operator==(const GridCell&, const GridCell&) = default;

 private:
  using Value = std::variant<std::monostate, bool, double, platform::Date, std::string>;
  explicit GridCell(Value value) : value_(std::move(value)) {}
  Value value_;
};

enum class CellAlign { kLeft, kRight, kCenter };

// What the footer row shows under a column, worked out over the rows in the view.
enum class FooterKind {
  kNone,
  kSum,    // the sum of the column's numbers
  kCount,  // the number of cells in the column that are not empty
  kValue,  // a value set by the tool
};

struct GridColumn {
  std::string name;     // fixed: layouts and the tool's code know the column by it
  std::string caption;  // the heading shown; may be changed at any time
  int width = 100;      // in pixels
  bool visible = true;
  bool movable = true;  // false: the column keeps its place in the display order
  CellAlign align = CellAlign::kLeft;
  int decimals = 2;        // numbers: decimals shown; -1 for as many as the number needs
  bool thousands = false;  // numbers: group thousands
  FooterKind footer = FooterKind::kNone;
  GridCell footer_value;  // for FooterKind::kValue
};

using RowId = size_t;

class GridModel {
 public:
  GridModel();

  // ---- Columns. A column is known by its index, the order in which it was added.
  size_t AddColumn(GridColumn column);  // placed last in the display order
  size_t ColumnCount() const { return columns_.size(); }
  const GridColumn& column(size_t index) const { return columns_.at(index); }
  std::optional<size_t> FindColumn(std::string_view name) const;
  void RenameColumn(size_t index, std::string caption);
  void SetColumnVisible(size_t index, bool visible);
  void SetColumnWidth(size_t index, int width);  // negative widths are taken as 0
  void SetColumnAlign(size_t index, CellAlign align);
  void SetFooter(size_t index, FooterKind kind, GridCell value = {});

  // Every column in display order, hidden ones included, and the visible ones alone in that order.
  const std::vector<size_t>& DisplayOrder() const { return order_; }
  std::vector<size_t> VisibleColumns() const;
  // Moves a column to `position` of the display order. False, and nothing changes, when the column or
  // another column that would be shifted is not movable, or an index is out of range.
  bool MoveColumn(size_t index, size_t position);
  // Takes the order of the visible columns from the grid's header after the user dragged one: a
  // permutation of VisibleColumns(). Hidden columns keep their places. False, and nothing changes, for
  // anything but such a permutation or one that moves a column that is not movable.
  bool SetVisibleOrder(const std::vector<size_t>& visible);

  // ---- Rows.
  RowId AddRow(std::vector<GridCell> cells);  // missing cells are empty; cells beyond the columns are dropped
  void SetCell(RowId row, size_t column, GridCell cell);
  const GridCell& Cell(RowId row, size_t column) const;  // empty for a column the row has no cell for
  size_t RowTotal() const { return rows_.size(); }
  void ClearRows();  // also clears selection, check marks and focus

  // ---- The view: the rows that pass the filter, in sort order.
  size_t RowCount() const;
  RowId RowAt(size_t position) const;
  std::optional<size_t> PositionOf(RowId row) const;  // nothing for a row filtered out
  std::string CellText(size_t position, size_t column) const;
  // A cell as the column shows it. `exact`: a number keeps every digit of its value (at least the column's
  // decimals), for files whose readers take the number as written rather than as shown.
  std::string FormatCell(const GridCell& cell, const GridColumn& column, bool exact = false) const;

  // Sorting is stable: rows that compare equal keep the order in which they were added, in either
  // direction. Empty cells sort first (ascending), then check marks, numbers, dates and texts; texts
  // compare without regard to letter case.
  void SortBy(size_t column, bool ascending);
  void ToggleSort(size_t column);  // a header click: the same column turns round, another sorts ascending
  void ClearSort();
  std::optional<size_t> sort_column() const { return sort_column_; }
  bool sort_ascending() const { return sort_ascending_; }

  // Shows only the rows in which some visible column's text contains `text` (trimmed), ignoring the case
  // of ASCII letters. Blank text shows every row. Check marks are not text and never match.
  void SetFilter(std::string_view text);
  const std::string& filter() const { return filter_; }
  // With LIKE wildcards, "%" in the filter text stands for any run of characters and "_" for any one
  // character, as in SQL's LIKE; without, they are plain characters.
  void SetLikeWildcards(bool on);

  // ---- Selection, focus and check marks, by row identity.
  void Select(RowId row, bool selected);
  void SelectOnly(RowId row);
  void SelectAllShown();
  void ClearSelection() { selected_.clear(); }
  bool IsSelected(RowId row) const { return selected_.count(row) != 0; }
  std::vector<RowId> SelectedShownRows() const;  // in view order
  void SetFocused(std::optional<RowId> row) { focused_ = row; }
  std::optional<RowId> focused() const { return focused_; }

  void SetChecked(RowId row, bool checked);
  void ToggleChecked(RowId row) { SetChecked(row, !IsChecked(row)); }
  bool IsChecked(RowId row) const { return checked_.count(row) != 0; }
  std::vector<RowId> CheckedRows() const;  // every checked row, filtered out or not, in the order added

  // ---- Footer, copy, layout.
  std::string FooterText(size_t column) const;  // over the rows in the view
  // The total of a column's numbers as a person adds them: over the rows in the view (or every row), the
  // sum rounded to the column's decimals, so that 0.1 + 0.2 totals 0.3 and not 0.30000000000000004.
  double ColumnSum(size_t column) const;
  double ColumnSumOfAllRows(size_t column) const;
  // The selected rows in the view (all rows in the view when none is selected) as the user sees them:
  // a line of the visible headings, then one line a row, the visible columns in display order, cells
  // separated by tabs, lines ended by CR LF. Tabs and line breaks inside a text become blanks. Check
  // marks are written TRUE and FALSE.
  std::string CopyText() const;
  // Column order, widths, visibility and the sort, by column name, one item a line.
  std::string SaveLayout() const;
  // Applies a saved layout. Columns it does not name keep their state and follow the named ones; names it
  // has that the grid lacks are ignored; columns that are not movable keep their places. False, and nothing
  // changes, for text that is not a layout.
  bool ApplyLayout(std::string_view layout);

  // How dates and numbers look: the window sets the user's formats. By default dates are "YYYY/MM/DD" and
  // numbers use "." and ",".
  void SetDateFormat(std::function<std::string(const platform::Date&)> format);
  void SetNumberSeparators(std::string decimal_point, std::string thousands);

 private:
  void Invalidate() { view_valid_ = false; }
  void BuildView() const;
  bool RowMatches(RowId row, const std::vector<size_t>& columns, const std::string& folded_filter) const;
  bool KeepsFixedColumns(const std::vector<size_t>& order) const;

  std::vector<GridColumn> columns_;
  std::vector<size_t> order_;
  std::vector<std::vector<GridCell>> rows_;
  std::optional<size_t> sort_column_;
  bool sort_ascending_ = true;
  std::string filter_;
  bool like_wildcards_ = false;
  std::set<RowId> selected_, checked_;
  std::optional<RowId> focused_;
  std::function<std::string(const platform::Date&)> date_format_;
  double SumOf(size_t column, const std::vector<RowId>& rows) const;

  std::string decimal_point_ = ".", thousands_ = ",";

  mutable bool view_valid_ = true;
  mutable std::vector<RowId> view_;
  mutable std::vector<size_t> position_of_;  // by RowId; kNotShown for rows filtered out
};

}  // namespace tallyx::dialogs
