// What the write-back tools (journal import, budget upload, price load) share: the outcome of a command, the
// progress sink, the questions and messages, and WriteBackModel, the base of their models: the data folder and
// its setting, the session the commands work in, the loading of a selection or ROWS file, and the error list.
// The budget upload and the price load also build their grid the same way (fixed columns, then each known
// heading of the selection as a column titled in capitalised words, in the selection's order), read cells as
// numbers and dates the same way and check code lengths instead of cutting codes.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/error_list.h"
#include "dialogs/message_box.h"
#include "host/spreadsheet_host.h"
#include "pastel/data_set.h"
#include "pastel/session.h"
#include "platform/date.h"
#include "platform/settings.h"
#include "platform/utf8.h"
#include "writeback/sheet_table.h"

namespace tallyx::writeback {

inline constexpr char kNoSelectionMessage[] =
    "An Import area does not appear to have been selected.\rPlease select a valid range that includes the column\r"
    "headers in the firt row";

// What a command came to, for the window's closing message and the command line's report.
struct Outcome {
  bool ok = false;
  bool cancelled = false;  // a question was answered No; nothing was done
  int count = 0;           // rows or journal lines written (to the data set or the import file)
  int open_items = 0;      // open items written with the journal lines
  std::string file;        // the batch file or import file written
  std::vector<std::string> errors;
  std::string caption;  // the completion message (EndDialog) on success
  std::string text;
};

// Status line and progress bar of the window; the command line prints them.
struct ProgressSink {
  std::function<void(std::string_view status)> status;
  std::function<void(int position, int maximum)> progress;
};

// The grid of a window: its column titles and its rows as the text of each cell.
struct TextGrid {
  std::vector<std::string> titles;
  std::vector<std::vector<std::string>> rows;
  std::vector<int> sheet_rows;               // the sheet (or file) row of each grid row, for messages
  int Column(std::string_view title) const;  // the index of the column with that title, or -1
};

// "MONTH 1" gives "Month 1", "exclusive future 01" gives "Exclusive Future 01".
std::string CapitalisedWords(std::string_view heading);

// Places `table` on the headings: the first `fixed` headings are always columns; every other heading found in
// the heading row adds a column (once) titled in capitalised words. Unplaced columns that hold values add the
// heading message to `errors` and leave the grid empty.
TextGrid BuildGrid(const SheetTable& table, std::span<const std::string_view> headings, size_t fixed,
                   std::vector<std::string>& errors);

// A cell's text read as a number: empty (after trimming) gives 0; nothing when it is not a number.
std::optional<double> CellNumber(std::string_view text);
// A cell's text read as a date (YYYY-MM-DD, as cells and ROWS files give dates): empty gives none but true in
// `valid`; a text that is no date sets `valid` false.
std::optional<platform::Date> CellDate(std::string_view text, bool& valid);

// Characters of a UTF-8 text, as the code fields of the data set count them.
using platform::CharacterCount;

// "Pervasive Error: " + status + " - " + the status text.
std::string RecordManagerError(int status);

// The base of the write-back models. A model works in the session it is given (the add-in's, or the command
// line's over its record manager), in the company of its data folder; each command opens what it needs and
// closes it again. Questions go through dialogs::Ui; problems are collected in the error list and shown
// together.
class WriteBackModel {
 public:
  WriteBackModel(pastel::Session& session, dialogs::Ui& ui, platform::SettingsStore& settings);
  virtual ~WriteBackModel() = default;
  WriteBackModel(WriteBackModel&&) = default;

  std::string data_folder;  // cxPastelData
  ProgressSink progress;

  // Opening: the saved settings into the controls. Closing: the controls into the settings. The data folder is
  // the setting "ImportData", kept with its trailing separator.
  virtual void LoadSettings();
  virtual void SaveSettings();

  // The rows of a selection or ROWS file placed on the grid. False when a heading could not be placed: the
  // grid is then empty and the error list holds why.
  bool LoadTable(const SheetTable& table);
  // The current selection of the spreadsheet: a single cell (or none) shows the "no import area" message and
  // gives false.
  bool LoadSelection(host::SpreadsheetHost& host);

  const dialogs::ErrorListModel& error_list() const { return errors_; }

 protected:
  // Places `table` on the model's grid; what cannot be placed goes into the error list, the grid left empty.
  virtual void PlaceTable(const SheetTable& table) = 0;
  // The selection holds no table.
  virtual void NoSelection();
  // BuildGrid with its messages in the error list.
  TextGrid PlaceGrid(const SheetTable& table, std::span<const std::string_view> headings, size_t fixed);

  void Status(std::string_view text);
  void Progress(int position, int maximum);
  // A question: true only for Yes.
  bool Ask(const std::string& text, dialogs::DefaultButton default_button, const std::string& heading = {});
  void Inform(const std::string& text);

  // The start of a command: the error list emptied; false when no data folder is given (the user told
  // `no_folder`, which is listed too) or the user does not say Yes to `question` (the outcome cancelled).
  bool Start(Outcome& outcome, const char* no_folder, const std::string& question,
             dialogs::DefaultButton default_button, const std::string& heading = {});
  // The data folder as the session's company: its path normalised, its version detected.
  pastel::Detection EnterDataFolder();
  // The start of a command that writes Pastel's import file `path`: Start with `question` (Yes by default),
  // then cancelled when no path was chosen or the user does not want the file there overwritten.
  bool StartImportFile(Outcome& outcome, const char* no_folder, const std::string& question, const std::string& path);
  // Writes Pastel's import file of `what` ("journal", "inventory price"): the outcome names the file, or the
  // error list says why it was not written.
  Outcome WriteImportLines(const std::string& path, const std::vector<std::string>& lines, std::string_view what);
  // The outcome of a command that ends here: the error list's messages; ok when neither cancelled nor failed.
  Outcome Finish(Outcome outcome);

  pastel::Session& session_;
  dialogs::Ui& ui_;
  platform::SettingsStore& settings_;
  dialogs::ErrorListModel errors_;
};

}  // namespace tallyx::writeback
