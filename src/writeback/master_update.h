// What the budget upload and the price load share: they update Pastel master records in place from the rows of
// a sheet selection or a ROWS file. Both build their grid the same way (fixed columns, then each known heading
// of the selection as a column titled in capitalised words, in the selection's order), read cells as numbers
// and dates the same way, check code lengths instead of cutting codes, and report a run in the same outcome.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/message_box.h"
#include "platform/date.h"
#include "platform/settings.h"
#include "writeback/sheet_table.h"

namespace tallyx::writeback {

inline constexpr char kNoSelectionMessage[] =
    "An Import area does not appear to have been selected.\rPlease select a valid range that includes the column\r"
    "headers in the firt row";

// What a run came to, for the window's closing message and the command line's report.
struct UpdateOutcome {
  bool ok = false;
  bool cancelled = false;  // a question was answered No; nothing was done
  int rows = 0;            // rows written (to the data set or the import file)
  std::string file;        // the import file written
  std::vector<std::string> errors;
  std::string caption;  // the completion message (EndDialog) on success
  std::string text;
};

// Status line and progress bar of the window; the command line prints them.
struct UpdateProgress {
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
size_t CharacterCount(std::string_view text);

// "Pervasive Error: " + status + " - " + the status text.
std::string RecordManagerError(int status);

// The data folder setting ("ImportData"), kept with its trailing separator.
std::string LoadDataFolder(const platform::SettingsStore& store);
bool SaveDataFolder(platform::SettingsStore& store, std::string_view folder);

// The question of a window: true only for Yes.
bool AskYesNo(dialogs::Ui& ui, const std::string& text, dialogs::DefaultButton default_button,
              const std::string& heading = {});
void Inform(dialogs::Ui& ui, const std::string& text);

}  // namespace tallyx::writeback
