// The grid model: columns, typed rows, and the view worked out from the filter and the sort.
#include "dialogs/grid_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "platform/number_format.h"
#include "platform/text.h"

namespace tallyx::dialogs {
namespace {

// Marks a RowId in position_of_ that the view does not show.
constexpr size_t kNotShown = std::numeric_limits<size_t>::max();
// The first non-blank line of a layout; ApplyLayout rejects text that starts otherwise.
constexpr char kLayoutHeading[] = "grid layout 1";

// Shared empty cell returned by reference for columns a row has no cell for.
const GridCell& EmptyCell() {
  static const GridCell empty;
  return empty;
}

// Folds ASCII capitals only; every other byte is left as it is.
char FoldChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string FoldCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = FoldChar(c);
  return out;
}

// Whether `text` holds a run that matches `pattern`, where "%" stands for any run of characters and "_" for
// any one character, as SQL's LIKE takes "%" + pattern + "%". Greedy with one backtrack point, so it stays
// linear in practice.
bool LikeContains(std::string_view text, std::string_view pattern) {
  // Wrapping the pattern in "%" lets a match start and end anywhere; an empty pattern becomes
  // "%%", which matches every text.
  std::string p = "%" + std::string(pattern) + "%";
  size_t t = 0, i = 0, star = std::string::npos, resume = 0;
  while (t < text.size()) {
    // On "%", remember where it is and the text position to retry from.
    if (i < p.size() && p[i] == '%') {
      star = i++;
      resume = t;
    } else if (i < p.size() && (p[i] == '_' || p[i] == text[t])) {
      ++i;
      ++t;
    } else if (star != std::string::npos) {
      i = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (i < p.size() && p[i] == '%') ++i;
  // The text is used up, so only trailing "%" may remain in the pattern.
  return i == p.size();
}

// Compares as FoldCase(a).compare(FoldCase(b)) would, without making the copies: sorting compares often.
int CompareFolded(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(FoldChar(a[i])), y = static_cast<unsigned char>(FoldChar(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // On a common prefix the shorter text sorts first: "ab" before "abc".
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// The default date format: year, month and day zero-padded and joined by slashes.
std::string IsoSlashes(const platform::Date& date) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d", date.year, date.month, date.day);
  return buffer;
}

// Orders two cells of one column: by kind first, then by value. NaN sorts before every other number so that
// the order stays strict and weak.
int CompareCells(const GridCell& a, const GridCell& b) {
  // Kinds order as the CellKind enum lists them, so a column of mixed kinds is grouped by kind.
  if (a.kind() != b.kind()) return a.kind() < b.kind() ? -1 : 1;
  switch (a.kind()) {
    case CellKind::kEmpty: return 0;
    case CellKind::kCheck: return static_cast<int>(a.checked()) - static_cast<int>(b.checked());
    case CellKind::kNumber: {
      const double x = a.number(), y = b.number();
      // When either is NaN: -1 if only a is NaN, 1 if only b is, 0 if both.
      if (std::isnan(x) || std::isnan(y)) return static_cast<int>(!std::isnan(x)) - static_cast<int>(!std::isnan(y));
      return x < y ? -1 : (y < x ? 1 : 0);
    }
    case CellKind::kDate: return a.date() < b.date() ? -1 : (b.date() < a.date() ? 1 : 0);
    case CellKind::kText: return CompareFolded(a.text(), b.text());
  }
  return 0;
}

// Splits at every tab and keeps empty parts: "a\t\tb" gives "a", "", "b", and a line without tabs
// gives one part, so the result is never empty.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t tab = line.find('\t', start);
    parts.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return parts;
    start = tab + 1;
  }
}

// Blanks out tab, CR and LF so a cell cannot break the columns or lines of the copied text.
void AppendCopyCell(std::string& out, std::string_view text) {
  for (char c : text) out.push_back(c == '\t' || c == '\r' || c == '\n' ? ' ' : c);
}

}  // namespace

CellKind GridCell::kind() const {
  // The indices follow the variant's alternatives: monostate, bool, double, Date, string.
  switch (value_.index()) {
    case 1: return CellKind::kCheck;
    case 2: return CellKind::kNumber;
    case 3: return CellKind::kDate;
    case 4: return CellKind::kText;
    default: return CellKind::kEmpty;
  }
}

double GridCell::number() const {
  const double* v = std::get_if<double>(&value_);
  return v ? *v : 0.0;
}

platform::Date GridCell::date() const {
  const platform::Date* v = std::get_if<platform::Date>(&value_);
  return v ? *v : platform::Date{};
}

const std::string& GridCell::text() const {
  static const std::string empty;
  const std::string* v = std::get_if<std::string>(&value_);
  return v ? *v : empty;
}

bool GridCell::checked() const {
  const bool* v = std::get_if<bool>(&value_);
  return v && *v;
}

GridModel::GridModel() : date_format_(&IsoSlashes) {}

// ---- Columns

size_t GridModel::AddColumn(GridColumn column) {
  column.width = std::max(column.width, 0);
  columns_.push_back(std::move(column));
  // The new column's index is appended, so it comes last in the display order.
  order_.push_back(columns_.size() - 1);
  Invalidate();
  return columns_.size() - 1;
}

std::optional<size_t> GridModel::FindColumn(std::string_view name) const {
  for (size_t i = 0; i < columns_.size(); ++i) {
    if (columns_[i].name == name) return i;
  }
  return std::nullopt;
}

// The caption plays no part in the view, so no rebuild is needed; the same holds for width and
// alignment.
void GridModel::RenameColumn(size_t index, std::string caption) { columns_.at(index).caption = std::move(caption); }

void GridModel::SetColumnVisible(size_t index, bool visible) {
  columns_.at(index).visible = visible;
  Invalidate();  // the filter looks at visible columns only
}

void GridModel::SetColumnWidth(size_t index, int width) { columns_.at(index).width = std::max(width, 0); }

void GridModel::SetColumnAlign(size_t index, CellAlign align) { columns_.at(index).align = align; }

void GridModel::SetFooter(size_t index, FooterKind kind, GridCell value) {
  GridColumn& c = columns_.at(index);
  c.footer = kind;
  c.footer_value = std::move(value);
}

std::vector<size_t> GridModel::VisibleColumns() const {
  std::vector<size_t> out;
  for (size_t c : order_) {
    if (columns_[c].visible) out.push_back(c);
  }
  return out;
}

// Every position that holds a non-movable column in the current order must hold that same column
// in the proposed order; movable columns may go anywhere.
bool GridModel::KeepsFixedColumns(const std::vector<size_t>& order) const {
  for (size_t p = 0; p < order_.size(); ++p) {
    if (!columns_[order_[p]].movable && order[p] != order_[p]) return false;
  }
  return true;
}

bool GridModel::MoveColumn(size_t index, size_t position) {
  if (index >= columns_.size() || position >= order_.size()) return false;
  std::vector<size_t> order = order_;
  order.erase(std::find(order.begin(), order.end(), index));
  // Removing and reinserting gives the new order: 0,1,2,3 with column 3 moved to position 1
  // becomes 0,3,1,2.
  order.insert(order.begin() + static_cast<std::ptrdiff_t>(position), index);
  if (!KeepsFixedColumns(order)) return false;
  order_ = std::move(order);
  return true;
}

bool GridModel::SetVisibleOrder(const std::vector<size_t>& visible) {
  // Equal sorted copies show that `visible` is a permutation of the visible columns; a duplicate
  // or a hidden column makes them differ.
  std::vector<size_t> current = VisibleColumns(), given = visible;
  std::sort(current.begin(), current.end());
  std::sort(given.begin(), given.end());
  if (current != given) return false;
  std::vector<size_t> order = order_;
  size_t next = 0;
  // Fills only the slots of visible columns, in turn, so hidden columns stay put: order 0,1,2 with
  // 1 hidden and `visible` 2,0 becomes 2,1,0.
  for (size_t& slot : order) {
    if (columns_[slot].visible) slot = visible[next++];
  }
  if (!KeepsFixedColumns(order)) return false;
  order_ = std::move(order);
  return true;
}

// ---- Rows

RowId GridModel::AddRow(std::vector<GridCell> cells) {
  // A short row stays short; Cell reads its missing cells as empty.
  if (cells.size() > columns_.size()) cells.resize(columns_.size());
  rows_.push_back(std::move(cells));
  Invalidate();
  return rows_.size() - 1;
}

void GridModel::SetCell(RowId row, size_t column, GridCell cell) {
  if (column >= columns_.size()) throw std::out_of_range("grid column");
  std::vector<GridCell>& cells = rows_.at(row);
  // Grows a short row up to the column, the gap filled with empty cells.
  if (cells.size() <= column) cells.resize(column + 1);
  cells[column] = std::move(cell);
  Invalidate();
}

const GridCell& GridModel::Cell(RowId row, size_t column) const {
  const std::vector<GridCell>& cells = rows_.at(row);
  return column < cells.size() ? cells[column] : EmptyCell();
}

// RowIds start again at 0 after this, so sets keyed by RowId must be cleared with the rows.
void GridModel::ClearRows() {
  rows_.clear();
  selected_.clear();
  checked_.clear();
  focused_.reset();
  Invalidate();
}

// ---- The view

void GridModel::BuildView() const {
  // Rebuilds only after Invalidate; const callers can rebuild because the view members are
  // mutable.
  if (view_valid_) return;
  view_.clear();
  // The filter is folded once here; each cell's text is folded in RowMatches.
  const std::string folded = FoldCase(filter_);
  const std::vector<size_t> columns = VisibleColumns();
  for (RowId r = 0; r < rows_.size(); ++r) {
    if (folded.empty() || RowMatches(r, columns, folded)) view_.push_back(r);
  }
  if (sort_column_) {
    const size_t c = *sort_column_;
    if (sort_ascending_) {
      // stable_sort keeps equal cells in RowId order; descending uses > rather than reversing, so
      // ties still keep the order added.
      std::stable_sort(view_.begin(), view_.end(),
                       [&](RowId a, RowId b) { return CompareCells(Cell(a, c), Cell(b, c)) < 0; });
    } else {
      std::stable_sort(view_.begin(), view_.end(),
                       [&](RowId a, RowId b) { return CompareCells(Cell(a, c), Cell(b, c)) > 0; });
    }
  }
  // Every RowId first gets kNotShown, then each shown row gets its position, so PositionOf is one
  // lookup.
  position_of_.assign(rows_.size(), kNotShown);
  for (size_t p = 0; p < view_.size(); ++p) position_of_[view_[p]] = p;
  view_valid_ = true;
}

bool GridModel::RowMatches(RowId row, const std::vector<size_t>& columns, const std::string& folded_filter) const {
  for (size_t c : columns) {
    const GridCell& cell = Cell(row, c);
    // Check marks are skipped, so "TRUE" and "FALSE" never match the filter.
    if (cell.kind() == CellKind::kEmpty || cell.kind() == CellKind::kCheck) continue;
    // Matches the text as displayed, separators and date format included, so "1,000" finds 1000 in
    // a column that groups thousands.
    const std::string text = FoldCase(FormatCell(cell, columns_[c]));
    if (like_wildcards_ ? LikeContains(text, folded_filter) : text.find(folded_filter) != std::string::npos) {
      return true;
    }
  }
  return false;
}

size_t GridModel::RowCount() const {
  BuildView();
  return view_.size();
}

RowId GridModel::RowAt(size_t position) const {
  BuildView();
  // at() throws std::out_of_range for a position past the view.
  return view_.at(position);
}

std::optional<size_t> GridModel::PositionOf(RowId row) const {
  BuildView();
  if (row >= position_of_.size() || position_of_[row] == kNotShown) return std::nullopt;
  return position_of_[row];
}

std::string GridModel::CellText(size_t position, size_t column) const {
  BuildView();
  if (position >= view_.size() || column >= columns_.size()) return {};
  return FormatCell(Cell(view_[position], column), columns_[column]);
}

std::string GridModel::FormatCell(const GridCell& cell, const GridColumn& column, bool exact) const {
  switch (cell.kind()) {
    case CellKind::kEmpty: return {};
    case CellKind::kCheck: return cell.checked() ? "TRUE" : "FALSE";
    case CellKind::kDate: return date_format_(cell.date());
    case CellKind::kText: return cell.text();
    case CellKind::kNumber: break;
  }
  const double value = cell.number();
  // NaN and infinities show blank.
  if (!std::isfinite(value)) return {};
  std::string text = exact                 ? platform::ExactNumberText(value, std::max(column.decimals, 0))
                     : column.decimals < 0 ? platform::ShortestNumberText(value)
                                           : platform::FixedNumberText(value, std::min(column.decimals, 15));
  // Text with an exponent is returned without separators.
  if (text.find('E') != std::string::npos) return text;
  const size_t sign = text[0] == '-' ? 1 : 0;
  const size_t point = std::min(text.find('.'), text.size());
  std::string out = text.substr(0, sign);
  for (size_t i = sign; i < point; ++i) {
    // A separator goes before each digit that starts a group of three counted back from the point:
    // "-1234567.5" becomes "-1,234,567.5".
    if (column.thousands && i > sign && (point - i) % 3 == 0) out += thousands_;
    out.push_back(text[i]);
  }
  // The point becomes decimal_point_ whether or not grouping is on.
  if (point < text.size()) out += decimal_point_ + text.substr(point + 1);
  return out;
}

void GridModel::SortBy(size_t column, bool ascending) {
  if (column >= columns_.size()) throw std::out_of_range("grid column");
  sort_column_ = column;
  sort_ascending_ = ascending;
  Invalidate();
}

void GridModel::ToggleSort(size_t column) { SortBy(column, sort_column_ == column ? !sort_ascending_ : true); }

void GridModel::ClearSort() {
  sort_column_.reset();
  sort_ascending_ = true;
  Invalidate();
}

void GridModel::SetFilter(std::string_view text) {
  filter_ = platform::TrimBlanks(text);
  Invalidate();
}

void GridModel::SetLikeWildcards(bool on) {
  like_wildcards_ = on;
  Invalidate();
}

// ---- Selection and check marks

void GridModel::Select(RowId row, bool selected) {
  // Only RowIds past the last row are ignored; a filtered-out row can still be selected.
  if (row >= rows_.size()) return;
  if (selected) {
    selected_.insert(row);
  } else {
    selected_.erase(row);
  }
}

void GridModel::SelectOnly(RowId row) {
  selected_.clear();
  Select(row, true);
}

void GridModel::SelectAllShown() {
  BuildView();
  // Adds to the selection already held; selected rows that are filtered out stay selected.
  selected_.insert(view_.begin(), view_.end());
}

std::vector<RowId> GridModel::SelectedShownRows() const {
  BuildView();
  std::vector<RowId> out;
  for (RowId r : view_) {
    if (selected_.count(r)) out.push_back(r);
  }
  return out;
}

void GridModel::SetChecked(RowId row, bool checked) {
  if (row >= rows_.size()) return;
  if (checked) {
    checked_.insert(row);
  } else {
    checked_.erase(row);
  }
}

// std::set keeps RowIds ascending, which is the order the rows were added.
std::vector<RowId> GridModel::CheckedRows() const { return {checked_.begin(), checked_.end()}; }

// ---- Footer, copy, layout

std::string GridModel::FooterText(size_t index) const {
  const GridColumn& c = columns_.at(index);
  switch (c.footer) {
    case FooterKind::kNone: return {};
    case FooterKind::kValue: return FormatCell(c.footer_value, c);
    // Sum and count cover only the rows in the view; the sum is shown in the column's number
    // format.
    case FooterKind::kSum: return FormatCell(GridCell::Number(ColumnSum(index)), c);
    case FooterKind::kCount: {
      BuildView();
      size_t count = 0;
      for (RowId r : view_) count += Cell(r, index).kind() != CellKind::kEmpty ? 1 : 0;
      return std::to_string(count);
    }
  }
  return {};
}

double GridModel::SumOf(size_t index, const std::vector<RowId>& rows) const {
  double sum = 0;
  int decimals = columns_.at(index).decimals;
  for (RowId r : rows) {
    const GridCell& cell = Cell(r, index);
    if (cell.kind() == CellKind::kNumber && std::isfinite(cell.number())) sum += cell.number();
  }
  // A column shown with as many decimals as each number needs is totalled to the digits a double holds
  // reliably after many additions.
  if (decimals < 0) decimals = 10;
  // For example, 0.1 + 0.2 in a column of 2 decimals rounds to 0.3; more than 15 decimals are
  // capped.
  return platform::RoundHalfAwayFromZero(sum, std::min(decimals, 15));
}

double GridModel::ColumnSum(size_t index) const {
  BuildView();
  return SumOf(index, view_);
}

double GridModel::ColumnSumOfAllRows(size_t index) const {
  // Lists every RowId so the sum also covers rows the filter hides.
  std::vector<RowId> all(rows_.size());
  for (RowId r = 0; r < all.size(); ++r) all[r] = r;
  return SumOf(index, all);
}

std::string GridModel::CopyText() const {
  BuildView();
  const std::vector<size_t> columns = VisibleColumns();
  std::string out;
  auto line = [&](auto&& text_of) {
    for (size_t i = 0; i < columns.size(); ++i) {
      if (i) out.push_back('\t');
      AppendCopyCell(out, text_of(columns[i]));
    }
    out += "\r\n";
  };
  line([&](size_t c) { return columns_[c].caption; });
  std::vector<RowId> rows = SelectedShownRows();
  // With no selected row in the view, every row in the view is copied.
  if (rows.empty()) rows = view_;
  for (RowId r : rows) line([&](size_t c) { return FormatCell(Cell(r, c), columns_[c]); });
  return out;
}

std::string GridModel::SaveLayout() const {
  // One tab-separated line per column in display order, hidden ones included: name, width, and 1
  // or 0 for visibility.
  std::string out = std::string(kLayoutHeading) + "\n";
  for (size_t c : order_) {
    out += "column\t" + columns_[c].name + "\t" + std::to_string(columns_[c].width) + "\t" +
           (columns_[c].visible ? "1" : "0") + "\n";
  }
  if (sort_column_) {
    out += "sort\t" + columns_[*sort_column_].name + "\t" + (sort_ascending_ ? "ascending" : "descending") + "\n";
  }
  return out;
}

bool GridModel::ApplyLayout(std::string_view layout) {
  struct Entry {
    size_t column;
    int width;
    bool visible;
  };
  std::vector<Entry> entries;
  std::optional<std::pair<size_t, bool>> sort;
  // No sort line, or a sort line naming a column the grid lacks, clears the sort; the last sort
  // line naming a known column wins.
  bool clear_sort = true;
  bool heading_seen = false;
  size_t start = 0;
  // Parsing fills only local entries and sort; the grid changes after all the text is read, so a
  // bad line leaves it untouched.
  while (start < layout.size()) {
    size_t end = layout.find('\n', start);
    if (end == std::string_view::npos) end = layout.size();
    std::string_view line = layout.substr(start, end - start);
    start = end + 1;
    // CR LF line ends are accepted as well as LF; blank lines are skipped.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    if (!heading_seen) {
      if (line != kLayoutHeading) return false;
      heading_seen = true;
      continue;
    }
    const std::vector<std::string_view> parts = SplitTabs(line);
    // parts[0] exists because SplitTabs returns at least one part.
    if (parts[0] == "column" && parts.size() == 4) {
      const std::optional<int32_t> width = platform::ParseWholeNumber(parts[2]);
      if (!width || *width < 0 || (parts[3] != "0" && parts[3] != "1")) return false;
      const std::optional<size_t> c = FindColumn(parts[1]);
      const bool repeated =
          c && std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.column == *c; });
      // A column named twice keeps its first line; unknown names are skipped without failing.
      if (c && !repeated) entries.push_back({*c, *width, parts[3] == "1"});
    } else if (parts[0] == "sort" && parts.size() == 3) {
      if (parts[2] != "ascending" && parts[2] != "descending") return false;
      const std::optional<size_t> c = FindColumn(parts[1]);
      if (c) sort = std::make_pair(*c, parts[2] == "ascending");
      clear_sort = !c;
    } else {
      return false;
    }
  }
  if (!heading_seen) return false;

  // Named columns come first in layout order, then the rest in their current order.
  std::vector<size_t> order;
  for (const Entry& e : entries) order.push_back(e.column);
  for (size_t c : order_) {
    if (std::find(order.begin(), order.end(), c) == order.end()) order.push_back(c);
  }
  // Fixed columns go back to their places.
  std::vector<std::pair<size_t, size_t>> fixed;  // position, column
  // Fixed columns are taken out, then put back at their old positions in ascending order, so each
  // lands where it was: fixed column 5 at position 0 with order 2,5,1 gives 5,2,1.
  for (size_t p = 0; p < order_.size(); ++p) {
    if (!columns_[order_[p]].movable) fixed.emplace_back(p, order_[p]);
  }
  for (const auto& f : fixed) order.erase(std::find(order.begin(), order.end(), f.second));
  for (const auto& f : fixed) order.insert(order.begin() + static_cast<std::ptrdiff_t>(f.first), f.second);

  order_ = std::move(order);
  for (const Entry& e : entries) {
    columns_[e.column].width = e.width;
    columns_[e.column].visible = e.visible;
  }
  if (sort) {
    sort_column_ = sort->first;
    sort_ascending_ = sort->second;
  } else if (clear_sort) {
    sort_column_.reset();
    sort_ascending_ = true;
  }
  Invalidate();
  return true;
}

void GridModel::SetDateFormat(std::function<std::string(const platform::Date&)> format) {
  // An empty function falls back to IsoSlashes, so FormatCell always has a date format to call.
  date_format_ = format ? std::move(format) : &IsoSlashes;
  Invalidate();
}

void GridModel::SetNumberSeparators(std::string decimal_point, std::string thousands) {
  // The filter matches displayed text, which these separators change, so the view is rebuilt.
  decimal_point_ = std::move(decimal_point);
  thousands_ = std::move(thousands);
  Invalidate();
}

}  // namespace tallyx::dialogs
