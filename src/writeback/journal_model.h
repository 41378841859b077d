// The journal import window's model: the journal loaded from a sheet selection or a ROWS file, the settings
// (data folder, Pastel's program folder, entry type, user, the date for rows without one), the lists of entry
// types and users, and the two commands: Create Batch, which checks every row and then writes the whole
// journal into a Pastel batch in one record-manager transaction, and Create as Import File, which writes
// Pastel's journal import text instead. Questions and single messages go through dialogs::Ui; problems are
// collected in the error list and shown together. The window and `tallyx journal import` both drive it.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "btrieve/btrieve.h"
#include "dialogs/error_list.h"
#include "dialogs/message_box.h"
#include "platform/clock.h"
#include "platform/date.h"
#include "platform/settings.h"
#include "writeback/sheet_table.h"

namespace tallyx::writeback {

enum JournalColumn {
  kLineColumn,
  kDateColumn,
  kPeriodColumn,
  kTypeColumn,
  kAccountColumn,
  kReferenceColumn,
  kDescriptionColumn,
  kAmountColumn,
  kTaxCodeColumn,
  kCostCodeColumn,
  kContraColumn,
  kTaxAmountColumn,
  kExchangeRateColumn,
  kBankRateColumn,
  kDiscountTaxTypeColumn,
  kDiscountAmountColumn,
  kHomeAmountColumn,
  kJournalColumnCount
};

inline constexpr std::array<std::string_view, kJournalColumnCount> kJournalTitles = {"Line",
                                                                                     "Date",
                                                                                     "Period",
                                                                                     "Type",
                                                                                     "Account",
                                                                                     "Reference",
                                                                                     "Description",
                                                                                     "Amount",
                                                                                     "Tax-Code",
                                                                                     "Cost Code",
                                                                                     "Contra",
                                                                                     "Tax Amount",
                                                                                     "Exchange Rate",
                                                                                     "Bank Rate",
                                                                                     "Discount Tax Type",
                                                                                     "Discount Amount",
                                                                                     "Home Amount"};

inline constexpr char kJournalCaption[] = "Load Pastel Journal";
inline constexpr char kNoImportAreaMessage[] =
    "An Import area does not appear to have been selected. Please select a valid range that includes the column "
    "headers in the firt row";

struct ListEntry {
  int value = 0;
  std::string name;
};

// What a run came to, for the window's closing message and the command line's report.
struct JournalOutcome {
  bool ok = false;
  bool cancelled = false;  // the user said No; nothing was done
  int lines = 0;
  int open_items = 0;
  std::string batch;  // the batch file or import file written
  std::vector<std::string> errors;
  std::string caption;  // the completion message (EndDialog) on success
  std::string text;
};

// Status line and progress bar of the window; the command line prints them.
struct JournalProgress {
  std::function<void(std::string_view status)> status;
  std::function<void(int position, int maximum)> progress;
};

class JournalImportModel {
 public:
  JournalImportModel(btrieve::BtrCallFn btrcall, dialogs::Ui& ui, platform::SettingsStore& settings);

  // The controls.
  std::string data_folder;  // cxPastelData
  std::string pastel_app;   // cxPastelApp
  std::optional<int> entry_type;
  int user = 0;
  platform::Date post_date;
  // Without Pastel's batch template, make the empty batch through the record manager (command line only).
  bool create_without_template = false;
  platform::Clock clock;
  JournalProgress progress;

  // Opening: the saved settings into the controls and today as the post-as date.
  void LoadSettings();
  // Closing: the controls into the settings.
  void SaveSettings();

  // The rows of a selection or ROWS file placed on the grid's columns. False when a heading could not be
  // placed; the grid is then empty and the error list holds why.
  bool LoadTable(const SheetTable& table);
  // The current selection of the spreadsheet: a single cell (or none) shows the "no import area" message.
  bool LoadSelection(host::SpreadsheetHost& host);
  const PlacedTable& grid() const { return grid_; }
  // Data rows: those up to the last that holds anything.
  int DataRows() const { return static_cast<int>(DataRowCount(grid_)); }

  // The entry types (named ones of 1 to 90) and users (below 100) of the data folder, and the control and
  // retained-income accounts the rows are checked against. False when the folder cannot be read.
  bool FillLists();
  const std::vector<ListEntry>& entry_types() const { return entry_types_; }
  const std::vector<ListEntry>& users() const { return users_; }

  // The commands. Each asks its question first; a No gives an outcome marked cancelled.
  JournalOutcome CreateBatch();
  JournalOutcome CreateImportFile(const std::string& path);

  const dialogs::ErrorListModel& error_list() const { return errors_; }

 private:
  struct Run;
  void Status(std::string_view text);
  void Progress(int position, int maximum);
  bool Ask(const std::string& text, dialogs::DefaultButton default_button, const std::string& heading = {});
  void Inform(const std::string& text);
  JournalOutcome Finish(JournalOutcome outcome);

  btrieve::BtrCallFn btrcall_;
  dialogs::Ui& ui_;
  platform::SettingsStore& settings_;
  PlacedTable grid_;
  std::vector<ListEntry> entry_types_;
  std::vector<ListEntry> users_;
  dialogs::ErrorListModel errors_;
};

}  // namespace tallyx::writeback
