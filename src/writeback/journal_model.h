// The journal import window's model: the journal loaded from a sheet selection or a ROWS file, the settings
// (data folder, Pastel's program folder, entry type, user, the date for rows without one), the lists of entry
// types and users, and the two commands: Create Batch, which checks every row and then writes the whole
// journal into a Pastel batch in one record-manager transaction, and Create as Import File, which writes
// Pastel's journal import text instead. The window and `tallyx journal import` both drive it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pastel/openers.h"
#include "platform/date.h"
#include "writeback/journal_import.h"
#include "writeback/writeback_model.h"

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

class JournalImportModel final : public WriteBackModel {
 public:
  JournalImportModel(pastel::Session& session, dialogs::Ui& ui, platform::SettingsStore& settings);

  // The controls beside the data folder. Today is the session clock's.
  std::string pastel_app;  // cxPastelApp
  std::optional<int> entry_type;
  int user = 0;
  platform::Date post_date;
  // Without Pastel's batch template, make the empty batch through the record manager (command line only).
  bool create_without_template = false;

  // Opening: the saved settings into the controls and today as the post-as date.
  void LoadSettings() override;
  // Closing: the controls into the settings.
  void SaveSettings() override;

  const PlacedTable& grid() const { return grid_; }
  // Data rows: those up to the last that holds anything.
  int DataRows() const { return static_cast<int>(DataRowCount(grid_)); }

  // The entry types (named ones of 1 to 90) and users (below 100) of the data folder. False when the folder
  // cannot be read.
  bool FillLists();
  const std::vector<ListEntry>& entry_types() const { return entry_types_; }
  const std::vector<ListEntry>& users() const { return users_; }

  // The commands. Each asks its question first; a No gives an outcome marked cancelled.
  Outcome CreateBatch();
  Outcome CreateImportFile(const std::string& path);

 private:
  // The accounts no journal line may name, read once the files are open.
  struct Accounts {
    std::string customer_control;
    std::string supplier_control;
    std::string retained_income;
    int account_width = 7;
  };
  // The journal lines of the rows, with the sheet row of each, for messages.
  struct Lines {
    std::vector<TJournalImport> lines;
    std::vector<int> sheet_rows;
  };

  void PlaceTable(const SheetTable& table) override;
  void NoSelection() override;
  // The stages of CreateBatch. The settings and the data folder checked: the data set's version code, or
  // none when the command stops here (the error list says why).
  std::optional<int16_t> CheckSettings();
  // The files the rows are checked against and the batch's open items go into, opened through `guard`, and
  // the accounts no line may name; false when a file did not open.
  bool OpenFiles(pastel::FileGuard& guard, Accounts& accounts);
  // Every row checked (its codes turned to upper case in the grid) and made a journal line; what is wrong
  // goes into the error list.
  Lines ValidateRows(const Accounts& accounts);
  // One row's problems as one message (empty when it has none); `line` filled when it has none.
  std::string CheckRow(SheetRow& row, int sheet_row, const Accounts& accounts, TJournalImport& line);
  // The question for rows whose date lies outside their own period: false when the transfer stops.
  bool ConfirmPeriods();
  // The batch file made when it does not exist yet and opened in the session's batch slot, with room for
  // `rows` more lines; false when not (the error list says why).
  bool OpenBatchFile(TPastelJrnlImport& engine, int rows);
  // The lines added to the open batch in one transaction: the open items written with them, or none when the
  // transaction was rolled back.
  std::optional<int> WriteLines(TPastelJrnlImport& engine, const Lines& lines);
  // One line of the import file.
  std::string ImportFileLine(const SheetRow& row, const pastel::PastelFile& prmgl);

  PlacedTable grid_;
  std::vector<ListEntry> entry_types_;
  std::vector<ListEntry> users_;
};

}  // namespace tallyx::writeback
