// The sheet wizard: six pages that gather a data folder, column definitions and row definitions, then build
// a GL report into the first sheet of a workbook the command added. The model keeps the pages, the grids,
// the presets and templates, the checks, and the build (a plan played on the workbook); the window only draws
// it.
//
// A window: the command adds the workbook (SpreadsheetHost::AddWorkbook) and constructs the model with the
// session, its Ui, the host (for the calculation mode), the added workbook and the common folder. It shows
// page() with the texts below and the buttons enabled as prior_enabled() ... close_enabled(); Next, Prior and
// Finish call the methods of the same names. Page 2: the folder field edits `folder`; the browse button calls
// Browse(); "Load Tallyx Wizard Template..." LoadTemplate(); a Next refused leaves focus_folder() true. Pages
// 3 and 4: the grids show columns()/rows() (titles in kColumnGridTitles/kRowGridTitles, type texts from
// definitions.h); the editor row of the selected line calls SetColumnType/SetColumnValue (SetRowType/
// SetRowDetails) and opens the option dialogs (column_options.h, row_options.h) when ColumnHasOptions/
// RowHasOptions say so; the buttons call AddColumn, DeleteColumn, the presets ApplyPreset. Page 5:
// ready_warning() and "Save as template..." SaveTemplate(). Page 6: progress_text(), updated through
// `progress` as the build goes; Finish returns true when the window is to close.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/error_list.h"
#include "dialogs/message_box.h"
#include "host/spreadsheet_host.h"
#include "pastel/session.h"
#include "wizard/data_folder.h"
#include "wizard/definitions.h"
#include "wizard/presets.h"
#include "writeback/writeback_model.h"

namespace tallyx::wizard {

enum class Page { kWelcome = 1, kData, kColumns, kRows, kReady, kProgress };

inline constexpr char kWizardTitle[] = "Tallyx Wizard";
inline constexpr char kPriorButton[] = "<< &Prior";
inline constexpr char kNextButton[] = "&Next >>";
inline constexpr char kFinishButton[] = "&Finish";
inline constexpr char kCloseButton[] = "&Close";

// Page 1.
inline constexpr char kWelcomeTitle[] = "Tallyx Spreadsheet Wizard";
inline constexpr char kWelcomeText[] = "This wizard will guide you through the layout for your Tallyx spreadsheet";
inline constexpr char kWelcomeText2[] =
    "A functional spreadsheet will then be created, allowing you to format as required";
inline constexpr char kSelectSpreadsheet[] = "Select spreadsheet to create";
inline constexpr char kGlSpreadsheet[] = "GL Spreadsheet";
inline constexpr char kWelcomeWarning[] =
    "NB: Please make sure that the active workbook is empty, otherwise the wizard will overwrite any existing "
    "information.";
// Page 2.
inline constexpr char kFolderLabel[] = "Please select the Pastel directory: ";
inline constexpr char kLoadTemplateButton[] = "Load Tallyx Wizard Template...";
// Page 3 and 4.
inline constexpr char kAddColumnButton[] = "Add Column";
inline constexpr char kDeleteColumnButton[] = "Delete Column";
inline constexpr char kAddRowButton[] = "Add Row";
inline constexpr char kDeleteRowButton[] = "Delete Row";
inline constexpr const char* kColumnGridTitles[] = {"Column", "Column Type", "Value X"};
inline constexpr const char* kRowGridTitles[] = {"Row", "Column Type", "Details", "Row End"};
// Page 5.
inline constexpr char kReadyTitle[] = "We are ready to go";
inline constexpr char kSaveTemplateButton[] = "Save as template...";
// Page 6.
inline constexpr char kProgressTitle[] = "Creating Tallyx spreadsheet ... please be patient";

// Finish.
inline constexpr char kEmptyWorkbookTitle[] = "Empty workbook";
inline constexpr char kEmptyWorkbookHeading[] = "Important message";
inline constexpr char kEmptyWorkbookQuestion[] =
    "Please make sure that the active workbook is blank. As the wizard will overwrite any existing information"
    "\r\rWould you like to continue";
inline constexpr char kBuildErrorPrefix[] = "Error creating Spreadsheet \r\r";
inline constexpr char kFinishedMessage[] =
    "If your spreadsheet was created without errors\ryou can now format, changing fonts, sizes\rand colour as "
    "required you can change \rtotal labels, spacing basically anything\rto make it your spreadsheet.\r\rThe "
    "column headings are the key fields for the Tallyx\rformulas, these can be changed to change the\rvalues that "
    "are shown on the spreadsheet";
inline constexpr char kCreatedStatus[] = "Spreadsheet created";

// A file dialog the model asks for: title, filter ("Text|pattern|Text|pattern"), starting folder and the
// extension (without dot) added to a name that has none.
struct FileRequest {
  std::string title;
  std::string filter;
  std::string folder;
  std::string default_extension;
};

// The user-facing side of the wizard: message boxes (dialogs::Ui), the file dialogs and the error list.
class WizardUi : public dialogs::Ui {
 public:
  // The path chosen, or empty when the user cancelled (or the dialog could not be shown). Never throws.
  virtual std::string ChooseOpenFile(const FileRequest& request) noexcept = 0;
  virtual std::string ChooseSaveFile(const FileRequest& request) noexcept = 0;
  // Shows the problems together (the error list window). Never throws.
  virtual void ShowErrors(const dialogs::ErrorListModel& errors) noexcept = 0;
};

class WizardModel {
 public:
  // `target` is the workbook the command added; `common_folder` the folder under which "Templates\" lives.
  WizardModel(pastel::Session& session, WizardUi& ui, host::SpreadsheetHost& host, host::AddedWorkbook& target,
              std::string common_folder);

  Page page() const { return page_; }
  bool prior_enabled() const;
  bool next_enabled() const;
  bool finish_enabled() const;
  bool close_enabled() const;

  // Next >>: leaving page 2 checks the folder (messages, focus_folder() set, stays) and adds the trailing
  // separator; arriving on page 3 or 4 adds a line to an empty grid. False when the page stayed.
  bool Next();
  void Prior();
  bool focus_folder() const { return focus_folder_; }

  // Page 2.
  std::string folder;
  // The browse button: the open dialog "Select your Pastel Data"; the folder of the chosen file is taken.
  void Browse();
  // "Load Tallyx Wizard Template...": the open dialog in the templates folder; both grids are replaced by the
  // file's lines, or left as they were (with the error message) when the file is refused.
  void LoadTemplate();

  // Pages 3 and 4. Indexes count from 0.
  const std::vector<ColumnDefinition>& columns() const { return columns_; }
  const std::vector<RowDefinition>& rows() const { return rows_; }
  // False (with a message) when the grid is full (76 columns).
  bool AddColumn();
  void AddRow();
  // The question "Delete selected column\rAre you sure"; true when the line was deleted.
  bool DeleteColumn(size_t index);
  bool DeleteRow(size_t index);
  void SetColumnType(size_t index, int type);
  void SetColumnValue(size_t index, std::string value);
  void SetRowType(size_t index, int type);
  void SetRowDetails(size_t index, std::string details);
  void ApplyPreset(Preset preset);

  // Page 5: the warning shown (empty when both grids have lines).
  std::string ready_warning() const;
  // "Save as template...": the save dialog in the templates folder, then the saved or error message.
  void SaveTemplate();

  // Finish: the question, the checks (shown in the error list), then the build with its progress and final
  // message. True when the window is to close (the build ran, whether or not it failed); false when it stays
  // on page 5 (No, or a check failed).
  bool Finish();
  // Page 6's progress text, and where each change of it goes.
  const std::string& progress_text() const { return progress_text_; }
  writeback::ProgressSink progress;
  // What the last build left out and why (also shown in the error list when it is not empty).
  const std::vector<std::string>& notes() const { return notes_; }

  // The templates folder (common folder + "Templates" + separator), created when missing.
  std::string TemplatesFolder() const;

 private:
  void Status(std::string_view text);
  bool Ask(const std::string& text, const std::string& title, const std::string& heading);
  void Inform(const std::string& text);
  void Arrive(Page page);
  void LeaveFolder();
  void ShowProblems(const std::vector<std::string>& problems);

  pastel::Session& session_;
  WizardUi& ui_;
  host::SpreadsheetHost& host_;
  host::AddedWorkbook& target_;
  std::string common_folder_;
  Page page_ = Page::kWelcome;
  bool focus_folder_ = false;
  bool building_ = false;
  std::vector<ColumnDefinition> columns_;
  std::vector<RowDefinition> rows_;
  std::string progress_text_;
  std::vector<std::string> notes_;
  dialogs::ErrorListModel errors_;
};

}  // namespace tallyx::wizard
