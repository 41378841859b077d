// The wizard's build plan: the checks, then every cell of the report worked out from the definitions and the
// data set.
#include "wizard/build_plan.h"

#include <algorithm>
#include <map>
#include <optional>

#include "pastel/gl.h"
#include "pastel/openers.h"
#include "platform/text.h"
#include "wizard/data_folder.h"

namespace tallyx::wizard {

namespace {

// The report's layout rows: budget sets go in row 5 above the column headings in row 6, the Row 6
// and Row 5 references in the cell formulas point here, and the first report row is 8.
constexpr int kHeadingRow = 6;
constexpr int kBudgetSetRow = 5;
constexpr int kFirstRow = 8;
// The largest row number a cell may take; Put and the Skip row refuse the plan past it.
constexpr int kLastSheetRow = 1048576;
constexpr int kLabelColumn = 2;  // B

// Splits at every `mark`, so there is always at least one part: "a||b" gives "a", "" and "b", and
// text without the mark gives itself. Callers that index parts[1] or parts[2] rely on
// CheckDefinitions having required three parts.
std::vector<std::string_view> Split(std::string_view text, char mark) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t at = text.find(mark); at != std::string_view::npos; at = text.find(mark, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

// The text before the first `mark` and the text after it (empty when there is none).
std::pair<std::string_view, std::string_view> SplitOnce(std::string_view text, char mark) {
  const size_t at = text.find(mark);
  if (at == std::string_view::npos) return {text, {}};
  return {text.substr(0, at), text.substr(at + 1)};
}

// True for the column types that carry a period (2 to 7 and the budget types). Only these have
// their value read as a period number.
bool IsPeriodType(int type) {
  return (type >= 2 && type <= 7) || (type >= kColumnBudgetFirst && type <= kColumnBudgetLast);
}

// A column as the build writes it: heading, budget set, and the letters of its variance columns.
struct Column {
  // The definition's column type, copied so that CellFormula and the row builders can choose a
  // formula without the definitions.
  int type = 1;
  std::string letter;
  std::string heading;
  std::string set;   // budget set, upper case (types 12-15)
  std::string x, y;  // letters of the variance columns (types 16, 17)
};

// Definition numbers are 1-based and shifted by two, so definition 1 becomes sheet column 3, the
// first column after the label column B. An unknown column gives an empty letter.
std::string Letter(int definition) { return ColumnLetter(definition + 2).value_or(""); }

// The heading of row 6 for a column whose value has been checked.
std::string Heading(int type, std::string_view value, int period) {
  // Period headings get the checked period number appended, so type 4 with period 3 gives "Year to
  // Date 3". Type 12 (budget this period) shows the bare number.
  const std::string p = std::to_string(period);
  switch (type) {
    case 1: return platform::TrimBlanks(value);
    case 2: return "Month " + p;
    case 3: return "Last Year Month " + p;
    case 4: return "Year to Date " + p;
    case 5: return "Last Year To Date " + p;
    case 6: return "Net Change " + p;
    case 7: return "Last Year Net Change " + p;
    case 8: return "This Month";
    case 9: return "This Month Last Year";
    case 10: return "Year to Date";
    case 11: return "Last Year to Date";
    case 12: return p;
    case 13: return "Year to Date " + p;
    case 14: return "Last Year to Date " + p;
    case 15: return "Future Year to Date " + p;
    // The variance headings end in a space; type 18 and unknown types fall to the default heading,
    // a single blank.
    case 16: return "Variance ";
    case 17: return "Variance % ";
    default: return " ";
  }
}

// The period of a period column's value: the whole value, or for budget columns the part before "-".
std::string_view PeriodText(int type, std::string_view value) {
  // A budget value such as "3-C" gives "3". For the other period types the whole value is the
  // period.
  return type >= kColumnBudgetFirst ? SplitOnce(value, '-').first : value;
}

// A variance column number: 1 when it is not a number.
int VarianceNumber(std::string_view text) { return WholeNumber(text).value_or(1); }

// Prefixes for CheckDefinitions messages, using the definition's own position and not its index.
std::string ColumnWhere(int position) { return "Column " + std::to_string(position) + ": "; }
std::string RowWhere(int position) { return "Row " + std::to_string(position) + ": "; }

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The formula of a column's cell at sheet row r (type 18 and unknown types: none).
std::optional<std::string> CellFormula(const Column& column, int r) {
  const std::string row = std::to_string(r);
  const std::string& l = column.letter;
  switch (column.type) {
    // A type 1 column looks up the detail named by its heading in row 6 for the account in column
    // B of the same row.
    case 1: return "=GLDetails( Company, $B" + row + ", " + l + "$6 )";
    // With x "C", y "D" and row 10 this gives "=C10-D10". The percentage below returns 0 rather
    // than dividing when the y cell is 0.
    case 16: return "=" + column.x + row + "-" + column.y + row;
    case 17: return "=IF( " + column.y + row + "=0,0, (" + column.x + row + "/" + column.y + row + ")*100)";
    case 18: return std::nullopt;
    default:
      // Budget columns add the budget set from row 5 as a fourth argument. All other period types
      // fall through to GLBalance with the row 6 heading.
      if (column.type >= kColumnBudgetFirst && column.type <= kColumnBudgetLast)
        return "=GLBudget(  Company, $B" + row + ", " + l + "$6," + l + "$5 )";
      return "=GLBalance( Company, $B" + row + ", " + l + "$6 )";
  }
}

// The first and last sheet rows of a Row End ("9-14"); none when it cannot be read.
std::optional<std::pair<int, int>> RowEndRows(std::string_view row_end) {
  // "9-14" gives 9 and 14. An empty Row End, or either part failing to be a whole number of at
  // least 1, gives none. Span uses this to tell which earlier rows can be summed.
  const auto [first, last] = SplitOnce(row_end, '-');
  const auto a = WholeNumber(first);
  const auto b = WholeNumber(last);
  if (row_end.empty() || !a || !b || *a < 1 || *b < 1) return std::nullopt;
  return std::make_pair(*a, *b);
}

// Builds one plan. The constructor turns the column definitions into Columns; Make lays out the
// header and then each row definition in order, moving the plan out. `rows_` refers to the
// caller's vector, which must outlive the Planner.
class Planner {
 public:
  Planner(pastel::Session& session, const std::vector<ColumnDefinition>& columns,
          const std::vector<RowDefinition>& rows)
      : session_(session), rows_(rows) {
    plan_.columns = columns;
    plan_.rows = rows;
    // Row Ends are cleared so that Span sees only the Row Ends this build has written for earlier
    // rows, never values carried in from the definitions.
    for (RowDefinition& row : plan_.rows) row.row_end.clear();
    for (const ColumnDefinition& definition : columns) {
      Column column;
      column.type = definition.type;
      // The column's 1-based definition number, taken from the count already built.
      column.letter = Letter(static_cast<int>(columns_.size()) + 1);
      int period = 0;
      // Dereferenced without a check: CheckDefinitions has already refused any period that is not
      // a whole number 1 to 13, and MakePlan runs it first.
      if (IsPeriodType(definition.type)) period = *WholeNumber(PeriodText(definition.type, definition.value));
      column.heading = Heading(definition.type, definition.value, period);
      if (definition.type >= kColumnBudgetFirst && definition.type <= kColumnBudgetLast)
        column.set = platform::UpperAscii(platform::TrimBlanks(SplitOnce(definition.value, '-').second));
      if (definition.type == kColumnVariance || definition.type == kColumnVariancePercent) {
        // Type 16 values are split at "-" and type 17 at "%". For "1-2", x becomes the letter of
        // definition 1 and y that of definition 2. A part that is not a number names column 1.
        const auto [x, y] = SplitOnce(definition.value, definition.type == kColumnVariance ? '-' : '%');
        column.x = Letter(VarianceNumber(x));
        column.y = Letter(VarianceNumber(y));
      }
      columns_.push_back(std::move(column));
    }
  }

  Plan Make(const std::string& folder, const std::string& folder_text) {
    Status("Creating new spreadsheet");
    Status("Setting Sage Pastel company data location");
    // The data folder is written to row 1, column 3. The name "Company" on that cell is what every
    // GL formula in the report passes.
    Text({1, kLabelColumn}, "Pastel Data");
    Text({1, 3}, folder_text.empty() ? folder : folder_text);
    plan_.names.push_back({"Company", {1, 3}});
    Formula({3, kLabelColumn}, "=CompanyDetails(Company,\"Name\")", OnRefusal::kShowError).bold = true;
    Text({kHeadingRow, kLabelColumn}, "Accounts").bold = true;
    for (size_t i = 0; i < columns_.size(); ++i) {
      const Column& column = columns_[i];
      const int sheet_column = kFirstReportColumn + static_cast<int>(i);
      if (!column.set.empty()) Text({kBudgetSetRow, sheet_column}, column.set).bold = true;
      Status("Setting Column header " + column.heading);
      Text({kHeadingRow, sheet_column}, column.heading).bold = true;
    }
    plan_.autofit_first = kLabelColumn;
    // With no columns the autofit range still covers the label column.
    plan_.autofit_last = std::max(kLabelColumn, kFirstReportColumn + static_cast<int>(columns_.size()) - 1);

    // Reads the data set before any row is planned, because PlanRow looks up category names and
    // account codes read here. `row_` is reset so the first definition starts at row 8.
    ReadDataSet(folder);
    row_ = kFirstRow;
    for (size_t i = 0; i < rows_.size(); ++i) PlanRow(i);
    // Moves the plan out, so Make is meant to run once per Planner.
    return std::move(plan_);
  }

 private:
  // Every cell goes through here: the row limit is checked and the cell is tagged with the current
  // row definition (0 for header cells). The returned reference is only valid until the next cell
  // is added, since `cells` may reallocate.
  PlannedCell& Put(host::Cell cell, CellKind kind) {
    if (cell.row > kLastSheetRow) throw PlanRefused({"The report runs past the sheet's last row (1048576)"});
    PlannedCell& planned = plan_.cells.emplace_back();
    planned.cell = cell;
    planned.kind = kind;
    planned.row_definition = current_;
    return planned;
  }
  PlannedCell& Text(host::Cell cell, std::string text) {
    PlannedCell& planned = Put(cell, CellKind::kText);
    planned.text = std::move(text);
    return planned;
  }
  PlannedCell& Formula(host::Cell cell, std::string formula, OnRefusal on_refusal) {
    PlannedCell& planned = Put(cell, CellKind::kFormula);
    planned.text = std::move(formula);
    planned.on_refusal = on_refusal;
    return planned;
  }
  // A status records how many cells precede it, so it is tied to the cell written next.
  void Status(std::string text) { plan_.statuses.push_back({plan_.cells.size(), std::move(text)}); }
  void Note(size_t row, const std::string& text) {
    // `row` is the 0-based definition index, shown 1-based.
    plan_.notes.push_back("row " + std::to_string(row + 1) + ": " + text);
  }

  // The data set's categories by number and the posting accounts of each category the rows name, read at
  // once so that every file is closed before a cell is written.
  void ReadDataSet(const std::string& folder) {
    bool wanted = false;
    for (const RowDefinition& row : rows_) wanted |= row.type == kRowCategory || row.type == kRowBalance;
    // Nothing is opened when no Category or Financial Balance row needs the data set. If entering
    // it fails, `names_` stays empty and those rows get notes instead of cells.
    if (!wanted) return;
    if (!EnterDataSet(session_, folder)) return;
    pastel::FileGuard guard(session_);
    categories_open_ = guard.Open(pastel::FileId::kAccfcat);
    accounts_open_ = guard.Open(pastel::FileId::kAccmas);
    for (const RowDefinition& row : rows_) {
      std::optional<int> number;
      if (row.type == kRowCategory) number = WholeNumber(row.details);
      if (row.type == kRowBalance) {
        const std::string code = BalanceCode(row.details);
        // Z99 (net profit) has no category, so only other balance codes are looked up.
        if (code != "Z99") number = CategoryNumber(code);
      }
      // Each category number is read once. Numbers that do not parse, or that the category file
      // does not hold (FindCategory returning nonzero), are skipped.
      if (!number || names_.contains(*number)) continue;
      if (!categories_open_ || pastel::FindCategory(session_.Loaded(pastel::FileId::kAccfcat), *number) != 0) continue;
      names_[*number] = platform::TrimBlanks(pastel::Category(session_.File(pastel::FileId::kAccfcat)).Description());
      // Balance rows need only the category's name. Account codes are gathered only for Category
      // rows, from the posting accounts of that financial category.
      if (row.type != kRowCategory || !accounts_open_) continue;
      std::vector<std::string>& codes = accounts_[*number];
      pastel::WalkFinancialCategory(session_.Loaded(pastel::FileId::kAccmas), *number,
                                    [&](const pastel::PastelFile& file) {
                                      const pastel::Accmas account(file);
                                      if (account.IsPostingAccount())
                                        codes.push_back(platform::TrimBlanks(account.AccountCode()));
                                    });
    }
  }

  static std::string BalanceCode(std::string_view details) {
    const std::string code = platform::UpperAscii(platform::TrimBlanks(Split(details, '|')[0]));
    // Codes other than Z99 go through the category number and back, so later lookups and formulas
    // use the form CategoryCode gives.
    return code == "Z99" ? code : CategoryCode(CategoryNumber(code));
  }

  // Every column whose type `skip` does not exclude gets `formula(column)` at the current row.
  template <typename Skip, typename Make>
  void Columns(Skip skip, Make formula, OnRefusal on_refusal, bool own_formulas = false) {
    // Each column that `skip` does not exclude gets exactly one cell. If `formula` gives none
    // (type 18 in CellFormula), an empty cell is placed so the column still has an entry.
    for (size_t i = 0; i < columns_.size(); ++i) {
      const Column& column = columns_[i];
      if (skip(column.type)) continue;
      const host::Cell cell{row_, kFirstReportColumn + static_cast<int>(i)};
      if (const std::optional<std::string> text = formula(column)) {
        PlannedCell& planned = Formula(cell, *text, on_refusal);
        // Only account rows ask for their own formulas, and only their variance-percent cells get
        // two decimals.
        if (own_formulas && column.type == kColumnVariancePercent) planned.number_format = "0.00";
      } else {
        Put(cell, CellKind::kEmpty);
      }
    }
  }
  void AccountRow(const std::string& code, OnRefusal on_refusal) {
    Text({row_, kLabelColumn}, code);
    Columns([](int) { return false; }, [&](const Column& column) { return CellFormula(column, row_); }, on_refusal,
            true);
  }
  // A one-row Row End such as "12-12", so later sums and calculations can name this row.
  std::string SingleRowEnd() const { return std::to_string(row_) + "-" + std::to_string(row_); }

  // The sheet rows s and e of a sum or calculation over definitions a and b; none (with a note) when either
  // does not name an earlier definition with a Row End.
  std::optional<std::pair<int, int>> Span(size_t index, std::string_view a, std::string_view b) {
    // Example: "1-3", where definition 1 wrote "8-8" and definition 3 wrote "10-15", gives sheet
    // rows 8 and 15.
    const auto first = WholeNumber(a);
    const auto last = WholeNumber(b);
    for (const auto& [text, number] : {std::pair{a, first}, std::pair{b, last}}) {
      const std::string shown = platform::TrimBlanks(text);
      if (!number || *number < 1 || *number > static_cast<int>(rows_.size())) {
        Note(index, std::string(RowTypeText(rows_[index].type)) + " " + platform::TrimBlanks(rows_[index].details) +
                        " names \"" + shown + "\", which is no row 1 to " + std::to_string(rows_.size()) +
                        "; its cells are left empty");
        return std::nullopt;
      }
      // A definition with no Row End (Skip, Prior P&L, or one that wrote nothing) cannot be named.
      // Neither can the current definition or any later one, since `number` is 1-based and `index`
      // 0-based.
      if (!RowEndRows(plan_.rows[static_cast<size_t>(*number - 1)].row_end) || static_cast<size_t>(*number) > index) {
        Note(index, std::string(RowTypeText(rows_[index].type)) + " " + platform::TrimBlanks(rows_[index].details) +
                        " names row " + std::to_string(*number) + ", which has no Row End; its cells are left empty");
        return std::nullopt;
      }
    }
    return std::make_pair(RowEndRows(plan_.rows[static_cast<size_t>(*first - 1)].row_end)->first,
                          RowEndRows(plan_.rows[static_cast<size_t>(*last - 1)].row_end)->second);
  }

  void PlanRow(size_t index) {
    const RowDefinition& row = rows_[index];
    // Every cell placed from here on is tagged with this 1-based definition number.
    current_ = static_cast<int>(index) + 1;
    std::string& row_end = plan_.rows[index].row_end;
    // Sums and calculations leave out text (type 1), variance-percent and skipped columns, while
    // Prior P&L and Financial Balance rows leave out only text columns.
    auto not_summed = [](int type) { return type == 1 || type == kColumnVariancePercent || type == kColumnSkip; };
    auto not_text = [](int type) { return type == 1; };
    switch (row.type) {
      case kRowAccounts:
        Status("Setting GL Accounts");
        AccountRow(row.details, OnRefusal::kLeaveEmpty);
        row_end = SingleRowEnd();
        ++row_;
        break;
      case kRowCategory: {
        Status("Setting GL Accounts based on Financial Category");
        const auto number = WholeNumber(row.details);
        // An unparsed number or a category the data set lacks gives a note and no Row End, so
        // later rows cannot sum over it.
        const auto name = number ? names_.find(*number) : names_.end();
        if (name == names_.end()) {
          Note(index, "GL Category " + Quoted(platform::TrimBlanks(row.details)) +
                          " is not a category of the data set; nothing is written");
          break;
        }
        Text({row_, kLabelColumn}, name->second).bold = true;
        const int name_row = row_++;
        const std::vector<std::string>& codes = accounts_[*number];
        if (codes.empty()) {
          // A category without posting accounts has its Row End on its bold name row.
          row_end = std::to_string(name_row) + "-" + std::to_string(name_row);
          break;
        }
        const int first = row_;
        for (const std::string& code : codes) {
          AccountRow(code, OnRefusal::kShowError);
          ++row_;
        }
        // The Row End covers the account rows only, not the name row above them.
        row_end = std::to_string(first) + "-" + std::to_string(row_ - 1);
        break;
      }
      case kRowSums: {
        Status("Setting Excel Sum");
        Text({row_, kLabelColumn}, "Totals").bold = true;
        const auto [a, b] = SplitOnce(row.details, '-');
        if (const auto span = Span(index, a, b)) {
          Columns(
              not_summed,
              [&](const Column& column) {
                return std::optional<std::string>("=Sum( " + column.letter + std::to_string(span->first) + ":" +
                                                  column.letter + std::to_string(span->second) + ")");
              },
              OnRefusal::kShowError);
        }
        // Even when Span failed and only the label was written, the row gets a Row End, so later
        // rows can still name it.
        row_end = SingleRowEnd();
        ++row_;
        break;
      }
      case kRowCalculation: {
        Status("Setting Excel Calculations");
        const auto parts = Split(row.details, '|');
        // Safe to index: CheckDefinitions requires exactly three "|" parts, and "x" or "X" is
        // turned into the sheet's "*".
        std::string op = platform::TrimBlanks(parts[1]);
        if (op == "x" || op == "X") op = "*";
        if (const auto span = Span(index, parts[0], parts[2])) {
          Columns(
              not_summed,
              [&](const Column& column) {
                return std::optional<std::string>("=" + column.letter + std::to_string(span->first) + op +
                                                  column.letter + std::to_string(span->second));
              },
              OnRefusal::kShowError);
        }
        row_end = SingleRowEnd();
        ++row_;
        break;
      }
      case kRowSkip:
        Status("Skipping Rows");
        // A count that is not a number skips one row; 0 skips nothing. `row_` may end one past the
        // last sheet row, since it is the next row to write.
        row_ += WholeNumber(row.details).value_or(1);
        if (row_ > kLastSheetRow + 1) throw PlanRefused({"The report runs past the sheet's last row (1048576)"});
        break;
      case kRowLastProfit:
        Status("Setting Last PL ");
        // Writes no Row End, so sums and calculations cannot name this row.
        Text({row_, kLabelColumn}, "Company prior P&L").bold = true;
        Columns(
            not_text, [](const Column&) { return std::optional<std::string>("=CompanyDetails( Company, \"PL\" )*1"); },
            OnRefusal::kShowError);
        ++row_;
        break;
      case kRowBalance: {
        Status("Setting Financial Balance");
        const auto parts = Split(row.details, '|');
        // "code|6|..." gives period 6. Fewer than three parts give 0, and a second part that is
        // not a number gives 12.
        const int period = parts.size() < 3 ? 0 : WholeNumber(parts[1]).value_or(12);
        const std::string code = BalanceCode(row.details);
        std::string label = "Net Profit";
        if (code != "Z99") {
          const auto name = names_.find(CategoryNumber(code));
          if (name == names_.end()) {
            Note(index, "GL Financial Balance " + code + " is not a category of the data set; nothing is written");
            break;
          }
          label = name->second;
        }
        // Every balance row writes its period to row 1, column 6, but the name "Period" is only
        // added once.
        PlannedCell& f1 = Put({1, 6}, CellKind::kNumber);
        f1.number = period;
        if (!period_named_) plan_.names.push_back({"Period", {1, 6}});
        period_named_ = true;
        Text({row_, kLabelColumn}, label).bold = true;
        Columns(
            not_text,
            [&](const Column& column) {
              // Columns whose heading mentions "LAST" pass 0 as the last argument and all others
              // pass 1.
              const std::string y = platform::UpperAscii(column.heading).find("LAST") == std::string::npos ? "1" : "0";
              if (code != "Z99")
                return std::optional<std::string>("=GLFin( Company, \"" + code + "\",1, Period," + y + ")");
              std::string sum = "=";
              // Z99 (Net Profit) is the sum of GLFin over these fixed codes in this order.
              for (const char* part : {"I15", "I20", "I25", "I30", "I35", "I10"}) {
                if (sum.size() > 1) sum += "+";
                sum += "GLFin(Company,\"" + std::string(part) + "\",1,Period," + y + ")";
              }
              return std::optional<std::string>(sum);
            },
            OnRefusal::kShowError);
        row_end = SingleRowEnd();
        ++row_;
        break;
      }
      default: break;
    }
  }

  pastel::Session& session_;
  const std::vector<RowDefinition>& rows_;
  std::vector<Column> columns_;
  Plan plan_;
  // The next sheet row to write; every row type that places cells moves it on.
  int row_ = kFirstRow;
  int current_ = 0;
  // Ensures the "Period" name is defined once, however many balance rows there are.
  bool period_named_ = false;
  bool categories_open_ = false;
  bool accounts_open_ = false;
  // Category number to trimmed description, and category number to posting account codes, both
  // filled by ReadDataSet.
  std::map<int, std::string> names_;
  std::map<int, std::vector<std::string>> accounts_;
};

}  // namespace

// what() gives the first problem, or "refused" when the list is empty.
PlanRefused::PlanRefused(std::vector<std::string> problems)
    : std::runtime_error(problems.empty() ? std::string("refused") : problems.front()),
      problems_(std::move(problems)) {}

std::vector<std::string> CheckDefinitions(const std::vector<ColumnDefinition>& columns,
                                          const std::vector<RowDefinition>& rows) {
  // All problems are collected rather than stopping at the first, so the user sees every fault in
  // one message.
  std::vector<std::string> problems;
  if (columns.size() > static_cast<size_t>(kMaxColumns))
    problems.push_back("There are " + std::to_string(columns.size()) + " columns; a report holds at most " +
                       std::to_string(kMaxColumns) + " (C to BZ)");
  for (const ColumnDefinition& column : columns) {
    const std::string where = ColumnWhere(column.position);
    if (column.type < 1 || column.type > kColumnTypeCount) {
      problems.push_back(where + "type " + std::to_string(column.type) + " is not 1 to 18");
      // A type out of range gets no further checks, since the period, budget and variance rules
      // depend on the type.
      continue;
    }
    if (IsPeriodType(column.type)) {
      const std::string text = platform::TrimBlanks(PeriodText(column.type, column.value));
      const auto period = WholeNumber(text);
      // Besides the 1 to 13 range, a period text that starts with "-" is refused.
      if (!period || *period < 1 || *period > 13 || text.front() == '-')
        problems.push_back(where + "the period " + Quoted(text) + " is not a whole number 1 to 13");
    }
    if (column.type >= kColumnBudgetFirst && column.type <= kColumnBudgetLast) {
      const std::string set = platform::UpperAscii(platform::TrimBlanks(SplitOnce(column.value, '-').second));
      if (set != "C" && set != "L" && set != "F")
        problems.push_back(where + "the budget set " + Quoted(set) + " is not C, L or F");
    }
    if (column.type == kColumnVariance || column.type == kColumnVariancePercent) {
      const auto [x, y] = SplitOnce(column.value, column.type == kColumnVariance ? '-' : '%');
      // A part that is not a number counts as column 1 and so passes.
      for (const int number : {VarianceNumber(x), VarianceNumber(y)})
        if (number < 1 || number > kMaxColumns)
          problems.push_back(where + "the column number " + std::to_string(number) + " is not 1 to " +
                             std::to_string(kMaxColumns));
    }
  }
  for (const RowDefinition& row : rows) {
    const std::string where = RowWhere(row.position);
    if (row.type < 1 || row.type > kRowTypeCount) {
      problems.push_back(where + "type " + std::to_string(row.type) + " is not 1 to 7");
    } else if (row.type == kRowCalculation) {
      const auto parts = Split(row.details, '|');
      // Anything other than exactly three "|" parts counts as having no operator, which keeps
      // PlanRow's parts[1] and parts[2] in range.
      const std::string op = parts.size() == 3 ? platform::TrimBlanks(parts[1]) : "";
      if (op != "+" && op != "-" && op != "/" && op != "x" && op != "X")
        problems.push_back(where + "the calculation " + Quoted(row.details) +
                           " has no operator +, -, / or x between two rows");
    } else if (row.type == kRowSkip) {
      // A skip count that is not a number is accepted, since PlanRow reads it as 1.
      const auto count = WholeNumber(row.details);
      if (count && *count < 0)
        problems.push_back(where + "the number of rows to skip, " + std::to_string(*count) + ", is below 0");
    }
  }
  return problems;
}

Plan MakePlan(pastel::Session& session, const std::vector<ColumnDefinition>& columns,
              const std::vector<RowDefinition>& rows, const std::string& folder, const std::string& folder_text) {
  std::vector<std::string> problems = CheckDefinitions(columns, rows);
  // Checking first is what lets the Planner dereference periods without testing them. Every
  // problem is thrown together.
  if (!problems.empty()) throw PlanRefused(std::move(problems));
  return Planner(session, columns, rows).Make(folder, folder_text);
}

}  // namespace tallyx::wizard
