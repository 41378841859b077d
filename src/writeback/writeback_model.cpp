// What the write-back models share; see writeback_model.h.
#include "writeback/writeback_model.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "dialogs/html_text.h"
#include "pastel/bfile.h"
#include "pastel/data_set.h"
#include "platform/number_format.h"
#include "platform/path.h"
#include "platform/text.h"
#include "writeback/import_file.h"

namespace tallyx::writeback {

// Matches the title exactly, unlike FindTitle, which trims blanks and ignores case.
int TextGrid::Column(std::string_view title) const {
  for (size_t i = 0; i < titles.size(); ++i) {
    if (titles[i] == title) return static_cast<int>(i);
  }
  return -1;
}

std::string CapitalisedWords(std::string_view heading) {
  std::string out(platform::TrimBlanks(heading));
  bool word_start = true;
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    // Only ASCII letters change case; other bytes are kept as they are. Only a space starts a new
    // word, so "INVENTORY price-list" becomes "Inventory Price-list".
    if (u < 0x80 && std::isalpha(u)) {
      c = static_cast<char>(word_start ? std::toupper(u) : std::tolower(u));
      word_start = false;
    } else {
      word_start = c == ' ';
    }
  }
  return out;
}

TextGrid BuildGrid(const SheetTable& table, std::span<const std::string_view> headings, size_t fixed,
                   std::vector<std::string>& errors) {
  TextGrid grid;
  const PlacedTable placed = PlaceColumns(table, headings);
  // Any unplaced column stops the build: the grid comes back empty and only the messages are
  // passed on.
  if (!placed.errors.empty()) {
    errors.insert(errors.end(), placed.errors.begin(), placed.errors.end());
    return grid;
  }
  std::vector<int> order;  // heading index of each grid column
  // The fixed columns always come first, in heading order, whether or not the sheet has them. The
  // other matched headings follow in the order the sheet shows them, each once.
  for (size_t i = 0; i < fixed && i < headings.size(); ++i) order.push_back(static_cast<int>(i));
  if (!table.rows.empty()) {
    for (const platform::Variant& cell : table.rows.front()) {
      const int index = FindTitle(CellText(cell), headings);
      if (index >= static_cast<int>(fixed) && std::find(order.begin(), order.end(), index) == order.end()) {
        order.push_back(index);
      }
    }
  }
  for (const int index : order) grid.titles.push_back(CapitalisedWords(headings[static_cast<size_t>(index)]));
  const size_t rows = DataRowCount(placed);
  // Starts at 1 to skip the heading row. Each grid row records its sheet row, first_row + r, so
  // messages can name the row the user sees.
  for (size_t r = 1; r <= rows; ++r) {
    std::vector<std::string> cells;
    for (const int index : order) cells.push_back(CellText(placed.rows[r][static_cast<size_t>(index)]));
    grid.rows.push_back(std::move(cells));
    grid.sheet_rows.push_back(placed.first_row + static_cast<int>(r));
  }
  return grid;
}

std::optional<double> CellNumber(std::string_view text) {
  const std::string trimmed = platform::TrimBlanks(text);
  // A blank cell counts as 0, which the price line treats as not given. Text that does not parse,
  // or parses to infinity or NaN, gives no value.
  if (trimmed.empty()) return 0.0;
  const std::optional<double> value = platform::ParseNumberText(trimmed);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

std::optional<platform::Date> CellDate(std::string_view text, bool& valid) {
  const std::string trimmed = platform::TrimBlanks(text);
  // A blank cell is valid and gives no date; `valid` is false only for non-blank text that is not
  // an ISO date.
  valid = true;
  if (trimmed.empty()) return std::nullopt;
  const std::optional<platform::Date> date = platform::Date::ParseIso(trimmed);
  valid = date.has_value();
  return date;
}

std::string RecordManagerError(int status) {
  return "Pervasive Error: " + std::to_string(status) + " - " + pastel::StatusText(status);
}

WriteBackModel::WriteBackModel(pastel::Session& session, dialogs::Ui& ui, platform::SettingsStore& settings)
    : session_(session), ui_(ui), settings_(settings) {
  errors_.set_html_mode(true);
}

void WriteBackModel::LoadSettings() {
  data_folder = platform::NormaliseCompanyPath(settings_.ReadText(platform::kSettingImportData, ""));
}

void WriteBackModel::SaveSettings() {
  settings_.WriteText(platform::kSettingImportData, platform::NormaliseCompanyPath(data_folder));
}

bool WriteBackModel::LoadTable(const SheetTable& table) {
  // Messages are cleared first so that only the problems found by this placing decide the result.
  errors_.ClearMessages();
  PlaceTable(table);
  return errors_.MessageCount() == 0;
}

bool WriteBackModel::LoadSelection(host::SpreadsheetHost& host) {
  const std::optional<SheetTable> table = writeback::LoadSelection(host);
  if (!table) {
    NoSelection();
    return false;
  }
  return LoadTable(*table);
}

void WriteBackModel::NoSelection() { Inform(kNoSelectionMessage); }

TextGrid WriteBackModel::PlaceGrid(const SheetTable& table, std::span<const std::string_view> headings, size_t fixed) {
  std::vector<std::string> errors;
  TextGrid grid = BuildGrid(table, headings, fixed, errors);
  for (const std::string& e : errors) errors_.AddMessage(e);
  return grid;
}

void WriteBackModel::Status(std::string_view text) {
  if (progress.status) progress.status(text);
}

void WriteBackModel::Progress(int position, int maximum) {
  if (progress.progress) progress.progress(position, maximum);
}

bool WriteBackModel::Ask(const std::string& text, dialogs::DefaultButton default_button, const std::string& heading) {
  dialogs::MessageRequest request;
  request.heading = heading;
  request.text = text;
  request.icon = dialogs::MessageIcon::kQuestion;
  request.buttons = dialogs::MessageButtons::kYesNo;
  request.default_button = default_button;
  return dialogs::Accepted(ui_.ShowMessage(request));
}

void WriteBackModel::Inform(const std::string& text) {
  dialogs::MessageRequest request;
  request.text = text;
  request.icon = dialogs::MessageIcon::kInformation;
  ui_.ShowMessage(request);
}

bool WriteBackModel::Start(Outcome& outcome, const char* no_folder, const std::string& question,
                           dialogs::DefaultButton default_button, const std::string& heading) {
  errors_.ClearMessages();
  // No question is asked without a data folder. `outcome.cancelled` stays false, so Finish reports
  // the outcome as not ok because of the recorded message rather than as cancelled.
  if (platform::IsBlankText(data_folder)) {
    Inform(no_folder);
    errors_.AddMessage(no_folder);
    return false;
  }
  outcome.cancelled = !Ask(question, default_button, heading);
  return !outcome.cancelled;
}

pastel::Detection WriteBackModel::EnterDataFolder() {
  const std::string folder = platform::NormaliseCompanyPath(data_folder);
  // The session's company path, version and company name are overwritten from the detection, so
  // later file opens use the folder just detected.
  const pastel::Detection detection = pastel::DetectVersion(session_.btrcall(), folder);
  session_.company_path = folder;
  session_.version = detection.version;
  session_.company_name = detection.company_name;
  return detection;
}

bool WriteBackModel::StartImportFile(Outcome& outcome, const char* no_folder, const std::string& question,
                                     const std::string& path) {
  if (!Start(outcome, no_folder, question, dialogs::DefaultButton::kYes)) return false;
  // An empty path counts as cancelled without asking. An existing file needs a second Yes, with no
  // default button, before it is overwritten.
  outcome.cancelled =
      path.empty() ||
      (platform::FileExists(path) && !Ask("Filename: " + path + " already exists" + "\r\r" + "Do you wish to overwrite",
                                          dialogs::DefaultButton::kNone));
  return !outcome.cancelled;
}

Outcome WriteBackModel::WriteImportLines(const std::string& path, const std::vector<std::string>& lines,
                                         std::string_view what) {
  Outcome outcome;
  // The failure text is HTML-escaped because the error list is in HTML mode, so the text cannot be
  // read as markup.
  if (const std::optional<std::string> failure = WriteImportFile(path, lines)) {
    errors_.AddMessage("ERROR: While saving import file \r\r" + dialogs::HtmlEscape(*failure));
    return Finish(outcome);
  }
  outcome.count = static_cast<int>(lines.size());
  outcome.file = path;
  outcome.caption = "Import File Created";
  outcome.text = "The import " + std::string(what) +
                 " file has been created. You can now import this in to Pastel<br><br>file created: <b>" +
                 dialogs::HtmlEscape(path) + "</b>";
  return Finish(outcome);
}

Outcome WriteBackModel::Finish(Outcome outcome) {
  outcome.errors = errors_.messages();
  // An outcome is ok only when it was not cancelled and no message was recorded. The status line
  // is cleared on every finish.
  outcome.ok = !outcome.cancelled && outcome.errors.empty();
  Status("");
  return outcome;
}

}  // namespace tallyx::writeback
