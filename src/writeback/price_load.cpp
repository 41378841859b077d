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
#include "platform/number_format.h"
#include "platform/path.h"
#include "platform/text.h"
#include "writeback/import_file.h"

namespace tallyx::writeback {
namespace {

using platform::RoundHalfAwayFromZero;

constexpr char kNoFolderForLoad[] = "Please enter the location of your Sage Pastel Accounting 50c company data";
constexpr char kNoFolder[] = "Please enter the location of your Sage Pastel company data";
const platform::Date kNoSpecialDate{1980, 1, 1};

// Rounds one decimal at a time, from `from` decimals down to `to`, each step taking halves away from zero.
double RoundDown(double value, int from, int to) {
  double v = RoundHalfAwayFromZero(value, from);
  for (int d = from - 1; d >= to; --d) v = RoundHalfAwayFromZero(v, d);
  return v;
}

// The exclusive price of an inclusive one: the tax taken out, rounded from 5 decimals down to D.
double ExclusiveOf(double inclusive, double rate, int decimals) {
  return RoundDown(inclusive - TaxIn(inclusive, rate), std::max(5, decimals), decimals);
}

// A price pair whose tax is rounded on its own before it is added (specials and future prices).
void CompleteSeparately(double& exclusive, double& inclusive, double rate, int decimals) {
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

}  // namespace

const std::array<std::string_view, kPriceHeadingCount>& PriceHeadings() {
  static const std::array<std::string_view, kPriceHeadingCount> headings = [] {
    static std::vector<std::string> names;
    const auto lists = [](const char* prefix) {
      for (int n = 1; n <= 10; ++n) names.push_back(std::string(prefix) + (n < 10 ? " 0" : " ") + std::to_string(n));
    };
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
  const double factor = RoundHalfAwayFromZero(rate / (rate + 100), 6);
  const double tax = RoundDown(std::fabs(x) * factor, 4, 2);
  return x < 0 ? -tax : tax;
}

void CompletePrices(TLoadPrice& line, double rate, int decimals) {
  for (size_t n = 0; n < line.exclusive.size(); ++n) {
    double& e = line.exclusive[n];
    double& i = line.inclusive[n];
    if (e != 0) {
      i = RoundDown(e + e / 100 * rate, decimals + 1, decimals);
    } else if (i != 0) {
      e = ExclusiveOf(i, rate, decimals);
    }
    CompleteSeparately(line.future_exclusive[n], line.future_inclusive[n], rate, decimals);
  }
  CompleteSeparately(line.special_exclusive, line.special_inclusive, rate, decimals);
}

PriceLoadModel::PriceLoadModel(btrieve::BtrCallFn btrcall, dialogs::Ui& ui, platform::SettingsStore& settings)
    : btrcall_(btrcall), ui_(ui), settings_(settings) {
  errors_.set_html_mode(true);
}

void PriceLoadModel::LoadSettings() { data_folder = LoadDataFolder(settings_); }
void PriceLoadModel::SaveSettings() { SaveDataFolder(settings_, data_folder); }

bool PriceLoadModel::LoadTable(const SheetTable& table) {
  errors_.ClearMessages();
  std::vector<std::string> errors;
  grid_ = BuildGrid(table, PriceHeadings(), kPriceFixedColumns, errors);
  for (const std::string& e : errors) errors_.AddMessage(e);
  return errors.empty();
}

bool PriceLoadModel::LoadSelection(host::SpreadsheetHost& host) {
  const std::optional<SheetTable> table = writeback::LoadSelection(host);
  if (!table) {
    Inform(ui_, kNoSelectionMessage);
    return false;
  }
  return LoadTable(*table);
}

void PriceLoadModel::Status(std::string_view text) {
  if (progress.status) progress.status(text);
}

void PriceLoadModel::Progress(int position, int maximum) {
  if (progress.progress) progress.progress(position, maximum);
}

UpdateOutcome PriceLoadModel::Fail() {
  UpdateOutcome outcome;
  outcome.errors = errors_.messages();
  return outcome;
}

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
  if (CharacterCount(item) > static_cast<size_t>(pastel::kItemCodeWidth)) {
    errors_.AddMessage("Inventory code " + Escaped(item) + " is longer than " + std::to_string(pastel::kItemCodeWidth) +
                       " characters");
  }
  if (CharacterCount(store) > static_cast<size_t>(pastel::kStoreCodeWidth)) {
    errors_.AddMessage("Store " + Escaped(store) + " of inventory code " + Escaped(item) + " is longer than " +
                       std::to_string(pastel::kStoreCodeWidth) + " characters");
  }
  if (version < 1) return;
  const int lists = pastel::PriceListsOf(version);
  const size_t errors_before = errors_.MessageCount();
  const TLoadPrice line = ReadLine(row);
  if (errors_.MessageCount() != errors_before) return;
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

UpdateOutcome PriceLoadModel::ImportPricing() {
  errors_.ClearMessages();
  UpdateOutcome outcome;
  if (platform::TrimBlanks(data_folder).empty()) {
    Inform(ui_, kNoFolderForLoad);
    outcome.errors.push_back(kNoFolderForLoad);
    return outcome;
  }
  if (!AskYesNo(ui_,
                "This function will update the inventory pricing based on the values entered.\r\rAre you sure that "
                "you wish to continue",
                dialogs::DefaultButton::kNone, kPriceCaption)) {
    outcome.cancelled = true;
    return outcome;
  }
  const std::string folder = platform::NormaliseCompanyPath(data_folder);
  const pastel::Detection detection = pastel::DetectVersion(btrcall_, folder);
  const int16_t version = detection.version;
  pastel::Session session(btrcall_);
  session.company_path = folder;
  session.version = version;
  pastel::FileGuard guard(session);
  if (!pastel::IsKnownVersion(version) || !guard.OpenInventoryGroup()) {
    errors_.AddMessage("Failed to open required Pastel inventory tables");
    return Fail();
  }
  if (!guard.Open(pastel::FileId::kAccprmtx)) {
    errors_.AddMessage("Failed to open required Tax Rate table");
    return Fail();
  }
  if (!guard.Open(pastel::FileId::kAccprmst)) {
    errors_.AddMessage("Failed to open required Inventory Parameter table");
    return Fail();
  }
  pastel::PastelFile& accprd = *session.Loaded(pastel::FileId::kAccprd);
  pastel::PastelFile* accstkst = version == 1 ? nullptr : session.Loaded(pastel::FileId::kAccstkst);
  pastel::PastelFile& prices = version == 1 ? accprd : *accstkst;
  pastel::PastelFile* accprmtx = session.Loaded(pastel::FileId::kAccprmtx);
  pastel::PastelFile* accprmst = session.Loaded(pastel::FileId::kAccprmst);
  pastel::ReadParameterRecord(accprmtx);
  pastel::ReadParameterRecord(accprmst);
  int decimals = pastel::Accprmst(*accprmst).DecimalPlaces(1);
  if (decimals < 0 || decimals > 6) decimals = 2;

  // Every row, code and cell is checked before anything is written.
  Status("Validating inventory codes");
  for (size_t r = 0; r < grid_.rows.size(); ++r) {
    const std::vector<std::string>& cells = grid_.rows[r];
    const std::string item = platform::TrimBlanks(cells[0]);
    const std::string store = platform::TrimBlanks(cells[2]);
    Status("Inventory " + item + " " + cells[1]);
    const size_t before = errors_.MessageCount();
    CheckCodes(r, version);
    if (errors_.MessageCount() != before) continue;
    if (item.empty() || pastel::FindItem(&accprd, item) != 0) {
      errors_.AddMessage("Inventory code " + Escaped(item) + "/" + Escaped(cells[1]) +
                         " is not valid within your company data");
    } else if (pastel::FindItemInStore(accstkst, &accprd, item, store) != 0) {
      errors_.AddMessage("Inventory code and Store combination is not valid Item: " + Escaped(item) +
                         " Store: " + Escaped(store) + " " + Escaped(cells[1]));
    }
  }
  if (errors_.MessageCount() > 0) return Fail();

  try {
    const int16_t begun = accprd.BeginTransaction();
    if (begun != 0) {
      errors_.AddMessage("The update could not be started\r" + RecordManagerError(begun));
      return Fail();
    }
    const int total = static_cast<int>(grid_.rows.size());
    Progress(0, total);
    for (size_t r = 0; r < grid_.rows.size(); ++r) {
      TLoadPrice line = ReadLine(r);
      Status("Updating Inventory code " + line.item + "/" + line.description);
      const std::string failed = "Failed to update pricing for inventory code " + Escaped(line.item) + "/" +
                                 Escaped(line.store) + "\r" + Escaped(line.description);
      // The item's tax type first: in version 1 the item record is also the price record read next.
      const int16_t item_read = pastel::FindItem(&accprd, line.item);
      const int tax_type = item_read == 0 ? pastel::Accprd(accprd).SalesTax() : 0;
      const double rate =
          RoundHalfAwayFromZero(RoundHalfAwayFromZero(pastel::TaxRate(*accprmtx, tax_type) / 100.0, 2), 2);
      const int16_t read =
          item_read == 0 ? pastel::FindItemInStore(accstkst, &accprd, line.item, line.store) : item_read;
      if (read != 0) {
        // Nothing is written without the row's own record loaded: the buffer would hold another item.
        errors_.AddMessage("Invalid inventory code " + Escaped(line.item) + "/" + Escaped(line.store));
        Progress(static_cast<int>(r) + 1, total);
        continue;
      }
      CompletePrices(line, rate, decimals);
      bool written = true;
      for (int n = 1; n <= 10; ++n) {
        const size_t i = static_cast<size_t>(n - 1);
        if (line.exclusive[i] != 0 && line.inclusive[i] != 0) {
          written = pastel::WriteItemPrice(prices, pastel::PriceField::kExclusive, n, line.exclusive[i]) && written;
          written = pastel::WriteItemPrice(prices, pastel::PriceField::kInclusive, n, line.inclusive[i]) && written;
        }
        if (line.future_exclusive[i] != 0 && line.future_inclusive[i] != 0) {
          written = pastel::WriteItemPrice(prices, pastel::PriceField::kFutureExclusive, n, line.future_exclusive[i]) &&
                    written;
          written = pastel::WriteItemPrice(prices, pastel::PriceField::kFutureInclusive, n, line.future_inclusive[i]) &&
                    written;
        }
      }
      if (line.special_exclusive != 0 && line.special_inclusive != 0) {
        written = pastel::WriteSpecialPrice(prices, line.special_exclusive, line.special_inclusive,
                                            SpecialDate(line.special_from), SpecialDate(line.special_until)) &&
                  written;
      }
      if (!written || prices.Update() != 0) errors_.AddMessage(failed);
      Progress(static_cast<int>(r) + 1, total);
    }
    if (errors_.MessageCount() > 0) {
      accprd.AbortTransaction();
      return Fail();
    }
    const int16_t committed = accprd.EndTransaction();
    if (committed != 0) {
      errors_.AddMessage("The inventory pricing could not be saved\r" + RecordManagerError(committed));
      if (accprd.IsInTransaction()) accprd.AbortTransaction();
      return Fail();
    }
    outcome.ok = true;
    outcome.rows = total;
    outcome.caption = "Loading Price";
    outcome.text =
        "<IMG Src=\"idx:2\"><b>Operation Completed</b><br><br>The inventory pricing has been uploaded to Pastel";
    return outcome;
  } catch (const std::exception& e) {
    errors_.AddMessage("ERROR: " + Escaped(e.what()));
  }
  if (accprd.IsInTransaction()) accprd.AbortTransaction();
  return Fail();
}

UpdateOutcome PriceLoadModel::CreateImportFile(const std::string& path) {
  errors_.ClearMessages();
  UpdateOutcome outcome;
  if (platform::TrimBlanks(data_folder).empty()) {
    Inform(ui_, kNoFolder);
    outcome.errors.push_back(kNoFolder);
    return outcome;
  }
  if (!AskYesNo(ui_,
                "This process will create an import file that can be imported in to Pastel manually  \r\rDo you wish "
                "to create Pastel Inventory Pricing Import file",
                dialogs::DefaultButton::kYes)) {
    outcome.cancelled = true;
    return outcome;
  }
  if (path.empty()) {
    outcome.cancelled = true;
    return outcome;
  }
  if (platform::FileExists(path) &&
      !AskYesNo(ui_, "Filename: " + path + " already exists" + "\r\r" + "Do you wish to overwrite",
                dialogs::DefaultButton::kNone)) {
    outcome.cancelled = true;
    return outcome;
  }
  for (size_t r = 0; r < grid_.rows.size(); ++r) CheckCodes(r, 0);  // lengths only: the cells go as typed
  if (errors_.MessageCount() > 0) return Fail();
  Status("Writing Inventory Price");
  std::vector<std::string> lines;
  for (const std::vector<std::string>& row : grid_.rows) {
    std::vector<std::string> fields;
    for (const std::string& cell : row) fields.push_back(platform::TrimBlanks(cell));
    lines.push_back(ImportLine(fields));
  }
  if (const std::optional<std::string> failure = WriteImportFile(path, lines)) {
    errors_.AddMessage("ERROR: While saving import file \r\r" + Escaped(*failure));
    return Fail();
  }
  outcome.ok = true;
  outcome.rows = static_cast<int>(lines.size());
  outcome.file = path;
  outcome.caption = "Import File Created";
  outcome.text =
      "The import inventory price file has been created. You can now import this in to Pastel<br><br>file "
      "created: <b>" +
      Escaped(path) + "</b>";
  return outcome;
}

}  // namespace tallyx::writeback
