// The price load model; see price_load.h.
#include "writeback/price_load.h"

#include <cmath>
#include <exception>
#include <vector>

#include "dialogs/html_text.h"
#include "pastel/customers.h"
#include "pastel/data_set.h"
#include "pastel/inventory.h"
#include "pastel/openers.h"
#include "pastel/session.h"
#include "pastel/transaction_scope.h"
#include "platform/number_format.h"
#include "platform/path.h"
#include "platform/text.h"
#include "writeback/import_file.h"

namespace tallyx::writeback {
namespace {

using pastel::FileId;
using platform::RoundHalfAwayFromZero;

constexpr char kNoFolderForLoad[] = "Please enter the location of your Sage Pastel Accounting 50c company data";
constexpr char kNoFolder[] = "Please enter the location of your Sage Pastel company data";
constexpr char kImportFileQuestion[] =
    "This process will create an import file that can be imported in to Pastel manually  \r\rDo you wish to create "
    "Pastel Inventory Pricing Import file";
// SpecialDate gives this date for a special price date that is missing or outside the years 1901
// to 8000.
const platform::Date kNoSpecialDate{1980, 1, 1};

// Rounds one decimal at a time, from `from` decimals down to `to`, each step taking halves away from zero.
double RoundDown(double value, int from, int to) {
  // Rounding step by step can differ from a single rounding. In exact decimals, 1.23445 taken from
  // 5 decimals to 2 goes 1.2345, 1.235, 1.24, where rounding straight to 2 gives 1.23.
  double v = RoundHalfAwayFromZero(value, from);
  for (int d = from - 1; d >= to; --d) v = RoundHalfAwayFromZero(v, d);
  return v;
}

// The exclusive price of an inclusive one: the tax taken out, rounded from 5 decimals down to D.
double ExclusiveOf(double inclusive, double rate, int decimals) {
  // Starts from at least 5 decimals, so a price of 2 decimals still cascades down from the fifth.
  return RoundDown(inclusive - TaxIn(inclusive, rate), std::max(5, decimals), decimals);
}

// A price pair whose tax is rounded on its own before it is added (specials and future prices).
void CompleteSeparately(double& exclusive, double& inclusive, double rate, int decimals) {
  // An exclusive price wins when both are given, and the inclusive one is recomputed. Exclusive 10
  // at 15% with 2 decimals adds 1.50 tax, giving 11.50. Only a zero exclusive price lets the
  // inclusive one drive the pair.
  if (exclusive != 0) {
    inclusive = exclusive + RoundDown(exclusive / 100 * rate, decimals + 1, decimals);
  } else if (inclusive != 0) {
    exclusive = ExclusiveOf(inclusive, rate, decimals);
  }
}

platform::Date SpecialDate(const std::optional<platform::Date>& date) {
  if (!date || date->year <= 1900 || date->year > 8000) return kNoSpecialDate;
  return *date;
}

std::string Escaped(std::string_view text) { return dialogs::HtmlEscape(text); }

// The prices given in `line` (both halves of a pair) into the price record loaded in `prices`.
bool WriteLinePrices(pastel::PastelFile& prices, const TLoadPrice& line) {
  // `written` starts true and each write is called before the && test. So every price is still
  // written after an earlier failure, and the result is false if any write failed.
  bool written = true;
  const auto write = [&](pastel::PriceField field, int n, double value) {
    written = pastel::WriteItemPrice(prices, field, n, value) && written;
  };
  for (int n = 1; n <= 10; ++n) {
    const size_t i = static_cast<size_t>(n - 1);
    // A pair is written only when both halves are non-zero. CompletePrices fills a missing half,
    // so only a list that is zero in both halves of the row is left unwritten.
    if (line.exclusive[i] != 0 && line.inclusive[i] != 0) {
      write(pastel::PriceField::kExclusive, n, line.exclusive[i]);
      write(pastel::PriceField::kInclusive, n, line.inclusive[i]);
    }
    if (line.future_exclusive[i] != 0 && line.future_inclusive[i] != 0) {
      write(pastel::PriceField::kFutureExclusive, n, line.future_exclusive[i]);
      write(pastel::PriceField::kFutureInclusive, n, line.future_inclusive[i]);
    }
  }
  if (line.special_exclusive != 0 && line.special_inclusive != 0) {
    written = pastel::WriteSpecialPrice(prices, line.special_exclusive, line.special_inclusive,
                                        SpecialDate(line.special_from), SpecialDate(line.special_until)) &&
              written;
  }
  return written;
}

}  // namespace

const std::array<std::string_view, kPriceHeadingCount>& PriceHeadings() {
  // Built once, on first use; `names` is static, so the string views in the returned array keep
  // pointing at live strings.
  static const std::array<std::string_view, kPriceHeadingCount> headings = [] {
    static std::vector<std::string> names;
    const auto lists = [](const char* prefix) {
      // Numbers below 10 get a leading zero, giving "Exclusive 01" through "Exclusive 10".
      for (int n = 1; n <= 10; ++n) names.push_back(std::string(prefix) + (n < 10 ? " 0" : " ") + std::to_string(n));
    };
    // The resulting indices are what ReadLine decodes. 0 to 2 are code, description and store; 3
    // to 12 are exclusive; 13 to 22 inclusive; 23 and 24 the special pair; 25 and 26 its dates; 27
    // to 36 future exclusive; 37 to 46 future inclusive.
    names = {"Inventory Code", "Inventory Description", "Store"};
    lists("Exclusive");
    lists("Inclusive");
    for (const char* name : {"Exclusive Special", "Inclusive Special", "Special From", "Special Until"}) {
      names.emplace_back(name);
    }
    lists("Exclusive Future");
    lists("Inclusive Future");
    std::array<std::string_view, kPriceHeadingCount> out{};
    for (size_t i = 0; i < out.size(); ++i) out[i] = names[i];
    return out;
  }();
  return headings;
}

double TaxIn(double x, double rate) {
  if (rate == 0) return 0;
  // With x 115 at rate 15, the factor is 15/115 rounded to 0.130435, giving 15.000025, which
  // rounds from 4 decimals down to 15.00. The tax is taken on the absolute value and the sign is
  // put back, so -115 gives -15.00.
  const double factor = RoundHalfAwayFromZero(rate / (rate + 100), 6);
  const double tax = RoundDown(std::fabs(x) * factor, 4, 2);
  return x < 0 ? -tax : tax;
}

void CompletePrices(TLoadPrice& line, double rate, int decimals) {
  for (size_t n = 0; n < line.exclusive.size(); ++n) {
    double& e = line.exclusive[n];
    double& i = line.inclusive[n];
    // Unlike the future and special pairs, the regular lists round the whole inclusive price
    // rather than the tax alone; an exclusive price wins when both are given.
    if (e != 0) {
      i = RoundDown(e + e / 100 * rate, decimals + 1, decimals);
    } else if (i != 0) {
      e = ExclusiveOf(i, rate, decimals);
    }
    CompleteSeparately(line.future_exclusive[n], line.future_inclusive[n], rate, decimals);
  }
  CompleteSeparately(line.special_exclusive, line.special_inclusive, rate, decimals);
}

PriceLoadModel::PriceLoadModel(pastel::Session& session, dialogs::Ui& ui, platform::SettingsStore& settings)
    : WriteBackModel(session, ui, settings) {}

void PriceLoadModel::PlaceTable(const SheetTable& table) {
  grid_ = PlaceGrid(table, PriceHeadings(), kPriceFixedColumns);
}

// Each grid column after the fixed ones is traced back to its heading index by comparing
// capitalised headings with its title; columns that match no priced heading are skipped.
TLoadPrice PriceLoadModel::ReadLine(size_t row) {
  const std::vector<std::string>& cells = grid_.rows[row];
  TLoadPrice line;
  line.item = platform::TrimBlanks(cells[0]);
  line.description = cells[1];
  line.store = platform::TrimBlanks(cells[2]);
  const auto& headings = PriceHeadings();
  for (size_t c = kPriceFixedColumns; c < grid_.titles.size(); ++c) {
    size_t h = 0;
    while (h < headings.size() && CapitalisedWords(headings[h]) != grid_.titles[c]) ++h;
    if (h < kPriceFixedColumns || h >= headings.size()) continue;
    // A bad cell adds a message but does not stop the row: a bad number is read as 0 and a bad
    // date as none. Callers therefore compare the error count before and after the call to tell.
    std::string error;
    if (h == 25 || h == 26) {  // Special From, Special Until
      bool valid = true;
      const std::optional<platform::Date> date = CellDate(cells[c], valid);
      (h == 25 ? line.special_from : line.special_until) = date;
      if (!valid) error = "'" + platform::TrimBlanks(cells[c]) + "' is not a valid date";
    } else {
      const std::optional<double> value = CellNumber(cells[c]);
      if (!value) error = "'" + platform::TrimBlanks(cells[c]) + "' is not a valid floating point value";
      const double v = value.value_or(0);
      // Each list is offset from the first heading of its block, so heading 3 is exclusive list 1
      // at index 0 and heading 37 is future inclusive list 1.
      if (h < 13) {
        line.exclusive[h - 3] = v;
      } else if (h < 23) {
        line.inclusive[h - 13] = v;
      } else if (h == 23) {
        line.special_exclusive = v;
      } else if (h == 24) {
        line.special_inclusive = v;
      } else if (h < 37) {
        line.future_exclusive[h - 27] = v;
      } else {
        line.future_inclusive[h - 37] = v;
      }
    }
    if (!error.empty()) {
      // `c` is the grid column index counted from 0, not a sheet column.
      errors_.AddMessage("Error processing column " + std::to_string(c) + " Row No. " +
                         std::to_string(grid_.sheet_rows[row]) + "\r\r" + "Inventory Code " + Escaped(line.item) +
                         "\r" + "Inventory Details " + Escaped(line.item) + "\r\r" + "ERROR; " + Escaped(error));
    }
  }
  return line;
}

void PriceLoadModel::CheckCodes(size_t row, int16_t version) {
  const std::vector<std::string>& cells = grid_.rows[row];
  const std::string item = platform::TrimBlanks(cells[0]);
  const std::string store = platform::TrimBlanks(cells[2]);
  // Lengths are checked in characters, not bytes, and an over-long code is reported rather than
  // cut.
  if (CharacterCount(item) > static_cast<size_t>(pastel::kItemCodeWidth)) {
    errors_.AddMessage("Inventory code " + Escaped(item) + " is longer than " + std::to_string(pastel::kItemCodeWidth) +
                       " characters");
  }
  if (CharacterCount(store) > static_cast<size_t>(pastel::kStoreCodeWidth)) {
    errors_.AddMessage("Store " + Escaped(store) + " of inventory code " + Escaped(item) + " is longer than " +
                       std::to_string(pastel::kStoreCodeWidth) + " characters");
  }
  // A version below 1, as the import file passes, stops after the length checks.
  if (version < 1) return;
  const int lists = pastel::PriceListsOf(version);
  const size_t errors_before = errors_.MessageCount();
  const TLoadPrice line = ReadLine(row);
  // Cell errors stop the row here, so the price-list check runs only on values that parsed.
  if (errors_.MessageCount() != errors_before) return;
  // Lists beyond the number this company keeps must be zero in every half, current and future;
  // with 5 lists kept, any value in lists 6 to 10 is reported.
  for (int n = lists + 1; n <= 10; ++n) {
    const size_t i = static_cast<size_t>(n - 1);
    if (line.exclusive[i] != 0 || line.inclusive[i] != 0 || line.future_exclusive[i] != 0 ||
        line.future_inclusive[i] != 0) {
      errors_.AddMessage("Inventory code " + Escaped(item) + "/" + Escaped(store) + ": price list " +
                         std::to_string(n) + " is given, but this Pastel company keeps " + std::to_string(lists) +
                         " price lists");
    }
  }
}

bool PriceLoadModel::OpenFiles(pastel::FileGuard& guard, int16_t version) {
  // An unknown version is reported as the inventory tables failing to open. The files are opened
  // through `guard`, which the caller keeps for the whole run.
  if (!pastel::IsKnownVersion(version) || !guard.OpenInventoryGroup()) {
    errors_.AddMessage("Failed to open required Pastel inventory tables");
    return false;
  }
  if (!guard.Open(FileId::kAccprmtx)) {
    errors_.AddMessage("Failed to open required Tax Rate table");
    return false;
  }
  if (!guard.Open(FileId::kAccprmst)) {
    errors_.AddMessage("Failed to open required Inventory Parameter table");
    return false;
  }
  // Loads the tax and inventory parameter records, which WriteRow reads for tax rates and
  // ImportPricing reads for decimal places.
  pastel::ReadParameterRecord(session_.Loaded(FileId::kAccprmtx));
  pastel::ReadParameterRecord(session_.Loaded(FileId::kAccprmst));
  return true;
}

void PriceLoadModel::CheckRows(int16_t version) {
  pastel::PastelFile* accprd = session_.Loaded(FileId::kAccprd);
  // Version 1 has no store file; its prices are held on the item record, and FindItemInStore is
  // given a null store file.
  pastel::PastelFile* accstkst = version == 1 ? nullptr : session_.Loaded(FileId::kAccstkst);
  Status("Validating inventory codes");
  for (size_t r = 0; r < grid_.rows.size(); ++r) {
    const std::vector<std::string>& cells = grid_.rows[r];
    const std::string item = platform::TrimBlanks(cells[0]);
    const std::string store = platform::TrimBlanks(cells[2]);
    Status("Inventory " + item + " " + cells[1]);
    const size_t before = errors_.MessageCount();
    CheckCodes(r, version);
    // A row that failed its code or cell checks is not looked up, so each row reports one kind of
    // problem.
    if (errors_.MessageCount() != before) continue;
    if (item.empty() || pastel::FindItem(accprd, item) != 0) {
      errors_.AddMessage("Inventory code " + Escaped(item) + "/" + Escaped(cells[1]) +
                         " is not valid within your company data");
    } else if (pastel::FindItemInStore(accstkst, accprd, item, store) != 0) {
      errors_.AddMessage("Inventory code and Store combination is not valid Item: " + Escaped(item) +
                         " Store: " + Escaped(store) + " " + Escaped(cells[1]));
    }
  }
}

void PriceLoadModel::WriteRow(size_t row, int16_t version, int decimals) {
  pastel::PastelFile& accprd = *session_.Loaded(FileId::kAccprd);
  pastel::PastelFile* accstkst = version == 1 ? nullptr : session_.Loaded(FileId::kAccstkst);
  // The record that receives the prices: the item record in version 1, the store record otherwise.
  pastel::PastelFile& prices = version == 1 ? accprd : *accstkst;
  TLoadPrice line = ReadLine(row);
  Status("Updating Inventory code " + line.item + "/" + line.description);
  // The item's tax type first: in version 1 the item record is also the price record read next.
  const int16_t item_read = pastel::FindItem(&accprd, line.item);
  // When the item is not found its tax type falls back to 0, but the row then stops at the read
  // check below.
  const int tax_type = item_read == 0 ? pastel::Accprd(accprd).SalesTax() : 0;
  // The rate is the tax type's rate divided by 100 and rounded to 2 decimals.
  const double rate = RoundHalfAwayFromZero(
      RoundHalfAwayFromZero(pastel::TaxRate(*session_.Loaded(FileId::kAccprmtx), tax_type) / 100.0, 2), 2);
  // The store lookup runs only after the item read succeeded; otherwise the item read's status is
  // carried through.
  const int16_t read = item_read == 0 ? pastel::FindItemInStore(accstkst, &accprd, line.item, line.store) : item_read;
  if (read != 0) {
    // Nothing is written without the row's own record loaded: the buffer would hold another item.
    errors_.AddMessage("Invalid inventory code " + Escaped(line.item) + "/" + Escaped(line.store));
    return;
  }
  CompletePrices(line, rate, decimals);
  // A failed field write or a failed record update adds one message, and WritePrices carries on
  // with the next row.
  if (!WriteLinePrices(prices, line) || prices.Update() != 0) {
    errors_.AddMessage("Failed to update pricing for inventory code " + Escaped(line.item) + "/" + Escaped(line.store) +
                       "\r" + Escaped(line.description));
  }
}

bool PriceLoadModel::WritePrices(int16_t version, int decimals) {
  pastel::TransactionScope transaction(*session_.Loaded(FileId::kAccprd));
  if (const int16_t begun = transaction.Begin(); begun != 0) {
    errors_.AddMessage("The update could not be started\r" + RecordManagerError(begun));
    return false;
  }
  const int total = static_cast<int>(grid_.rows.size());
  Progress(0, total);
  // Every row is attempted, even after a failure, so the error list names all of them.
  for (size_t r = 0; r < grid_.rows.size(); ++r) {
    WriteRow(r, version, decimals);
    Progress(static_cast<int>(r) + 1, total);
  }
  // Any row error returns before Commit, so none of the updates is committed.
  if (errors_.MessageCount() > 0) return false;
  if (const int16_t committed = transaction.Commit(); committed != 0) {
    errors_.AddMessage("The inventory pricing could not be saved\r" + RecordManagerError(committed));
    return false;
  }
  return true;
}

Outcome PriceLoadModel::ImportPricing() {
  Outcome outcome;
  if (!Start(outcome, kNoFolderForLoad,
             "This function will update the inventory pricing based on the values entered.\r\rAre you sure that you "
             "wish to continue",
             dialogs::DefaultButton::kNone, kPriceCaption)) {
    // When Start returns false, the outcome is finished as Start left it.
    return Finish(outcome);
  }
  const int16_t version = EnterDataFolder().version;
  pastel::FileGuard guard(session_);
  if (!OpenFiles(guard, version)) return Finish(outcome);
  // Decimal places come from the inventory parameters' first setting; any value outside 0 to 6
  // falls back to 2.
  int decimals = pastel::Accprmst(*session_.Loaded(FileId::kAccprmst)).DecimalPlaces(1);
  if (decimals < 0 || decimals > 6) decimals = 2;
  // Every row, code and cell is checked before anything is written.
  CheckRows(version);
  if (errors_.MessageCount() > 0) return Finish(outcome);
  // Exceptions thrown while writing become one error message instead of leaving the command.
  try {
    if (!WritePrices(version, decimals)) return Finish(outcome);
  } catch (const std::exception& e) {
    errors_.AddMessage("ERROR: " + Escaped(e.what()));
    return Finish(outcome);
  }
  // The count is every grid row, since reaching here means each row was written without error.
  outcome.count = static_cast<int>(grid_.rows.size());
  outcome.caption = "Loading Price";
  outcome.text =
      "<IMG Src=\"idx:2\"><b>Operation Completed</b><br><br>The inventory pricing has been uploaded to Pastel";
  return Finish(outcome);
}

Outcome PriceLoadModel::CreateImportFile(const std::string& path) {
  Outcome outcome;
  if (!StartImportFile(outcome, kNoFolder, kImportFileQuestion, path)) return Finish(outcome);
  // Only code lengths are checked, because version 0 skips the rest; no data folder is opened and
  // no cell is parsed.
  for (size_t r = 0; r < grid_.rows.size(); ++r) CheckCodes(r, 0);  // lengths only: the cells go as typed
  if (errors_.MessageCount() > 0) return Finish(outcome);
  Status("Writing Inventory Price");
  std::vector<std::string> lines;
  for (const std::vector<std::string>& row : grid_.rows) {
    std::vector<std::string> fields;
    // Each line is the row's trimmed cells in grid order: the fixed columns first, then the price
    // headings in the selection's order.
    for (const std::string& cell : row) fields.push_back(platform::TrimBlanks(cell));
    lines.push_back(ImportLine(fields));
  }
  return WriteImportLines(path, lines, "inventory price");
}

}  // namespace tallyx::writeback
