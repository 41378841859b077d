// The sheet wizard's pages and build.
#include "wizard/wizard_model.h"

#include <filesystem>

#include "dialogs/html_text.h"
#include "platform/path.h"
#include "platform/text.h"
#include "wizard/build_plan.h"
#include "wizard/executor.h"
#include "wizard/template_file.h"

namespace tallyx::wizard {

namespace {

// The folder part of a path, with its separator.
std::string FolderOf(std::string_view path) {
  // "C:\Data\accmas.dat" gives "C:\Data\"; a path with no separator gives "".
  size_t last = std::string_view::npos;
  for (size_t i = 0; i < path.size(); ++i)
    if (platform::IsSeparator(path[i])) last = i;
  return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}

template <typename Line>
void Renumber(std::vector<Line>& lines) {
  // Keeps positions consecutive from 1 after a deletion.
  for (size_t i = 0; i < lines.size(); ++i) lines[i].position = static_cast<int>(i) + 1;
}

}  // namespace

WizardModel::WizardModel(pastel::Session& session, WizardUi& ui, host::SpreadsheetHost& host,
                         host::AddedWorkbook& target, std::string common_folder)
    : session_(session), ui_(ui), host_(host), target_(target), common_folder_(std::move(common_folder)) {
  // The errors list shows HTML, so ShowProblems escapes each message before adding it.
  errors_.set_html_mode(true);
}

// These depend on the Page enum's order: next stops before kReady, finish only on kReady, and
// prior and close are off while building.
bool WizardModel::prior_enabled() const { return page_ != Page::kWelcome && page_ != Page::kProgress; }
bool WizardModel::next_enabled() const { return page_ < Page::kReady; }
bool WizardModel::finish_enabled() const { return page_ == Page::kReady; }
bool WizardModel::close_enabled() const { return page_ != Page::kProgress; }

void WizardModel::LeaveFolder() {
  if (!platform::IsBlankText(folder)) folder = platform::NormaliseCompanyPath(folder);
}

// Arriving at an empty column or row page adds one default line, so the grid never opens empty.
void WizardModel::Arrive(Page page) {
  page_ = page;
  if (page == Page::kColumns && columns_.empty()) AddColumn();
  if (page == Page::kRows && rows_.empty()) AddRow();
}

// Advances one page in enum order. Leaving the data page requires CheckDataFolder to pass;
// otherwise the problem is shown, focus_folder_ is set for the window and the page stays.
bool WizardModel::Next() {
  focus_folder_ = false;
  if (!next_enabled()) return false;
  if (page_ == Page::kData) {
    const std::string problem = CheckDataFolder(folder);
    if (!problem.empty()) {
      Inform(problem);
      focus_folder_ = true;
      return false;
    }
    LeaveFolder();
  }
  Arrive(static_cast<Page>(static_cast<int>(page_) + 1));
  return true;
}

// Going back from the data page normalises the folder without checking it.
void WizardModel::Prior() {
  if (!prior_enabled()) return;
  if (page_ == Page::kData) LeaveFolder();
  Arrive(static_cast<Page>(static_cast<int>(page_) - 1));
}

void WizardModel::Browse() {
  const std::string chosen =
      ui_.ChooseOpenFile({"Select your Pastel Data", "Pastel Data|accmas.dat|All Files|*.*", folder, ""});
  // Cancelling returns "" and keeps the folder; otherwise the chosen file's folder, with its
  // separator, is used.
  if (!chosen.empty()) folder = FolderOf(chosen);
}

// "Templates" under the common folder, created if missing. A creation error is ignored and the
// path is returned anyway.
std::string WizardModel::TemplatesFolder() const {
  const std::string folder_path = platform::NormaliseCompanyPath(common_folder_) + "Templates";
  const std::string templates = platform::NormaliseCompanyPath(folder_path);
  std::error_code ignored;
  std::filesystem::create_directories(platform::NativePath(templates), ignored);
  return templates;
}

void WizardModel::LoadTemplate() {
  const std::string path =
      ui_.ChooseOpenFile({"Load Tallyx wizard Template", kTemplateFilter, TemplatesFolder(), kTemplateExtension});
  if (path.empty()) return;
  try {
    // Both grids are replaced only after the whole file parsed, so a refused file leaves them as
    // they were.
    Definitions definitions = ReadTemplate(path);
    columns_ = std::move(definitions.columns);
    rows_ = std::move(definitions.rows);
  } catch (const TemplateError& refused) {
    Inform(std::string("ERROR: ") + refused.what());
  }
}

void WizardModel::SaveTemplate() {
  std::string path =
      ui_.ChooseSaveFile({"Save Tallyx wizard Template", kTemplateFilter, TemplatesFolder(), kTemplateExtension});
  if (path.empty()) return;
  const std::string name = path.substr(FolderOf(path).size());
  // The extension is added only when the file name has no dot: "report" becomes "report.tly",
  // while "report.v2" is kept.
  if (name.find('.') == std::string::npos) path += std::string(".") + kTemplateExtension;
  std::string error;
  if (WriteTemplate(path, {columns_, rows_}, &error)) {
    Inform("Tallyx template has been saved to \r\r" + path);
  } else {
    Inform("ERROR: " + error);
  }
}

bool WizardModel::AddColumn() {
  if (columns_.size() >= static_cast<size_t>(kMaxColumns)) {
    Inform("A report holds at most " + std::to_string(kMaxColumns) + " columns (C to BZ)");
    return false;
  }
  // A new column is an information column valued "Descr", numbered after the last one.
  columns_.push_back({static_cast<int>(columns_.size()) + 1, kColumnInformation, "Descr"});
  return true;
}

void WizardModel::AddRow() { rows_.push_back({static_cast<int>(rows_.size()) + 1, kRowAccounts, "", ""}); }

bool WizardModel::DeleteColumn(size_t index) {
  // An out-of-range index returns false without asking; answering No also returns false.
  if (index >= columns_.size() || !Ask("Delete selected column\rAre you sure", "", "")) return false;
  columns_.erase(columns_.begin() + static_cast<std::ptrdiff_t>(index));
  Renumber(columns_);
  return true;
}

bool WizardModel::DeleteRow(size_t index) {
  if (index >= rows_.size() || !Ask("Delete selected row\rAre you sure", "", "")) return false;
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
  Renumber(rows_);
  return true;
}

void WizardModel::SetColumnType(size_t index, int type) {
  // An out-of-range index or type is ignored silently.
  if (index < columns_.size() && type >= 1 && type <= kColumnTypeCount) columns_[index].type = type;
}
void WizardModel::SetColumnValue(size_t index, std::string value) {
  if (index < columns_.size()) columns_[index].value = std::move(value);
}
void WizardModel::SetRowType(size_t index, int type) {
  if (index < rows_.size() && type >= 1 && type <= kRowTypeCount) rows_[index].type = type;
}
void WizardModel::SetRowDetails(size_t index, std::string details) {
  if (index < rows_.size()) rows_[index].details = std::move(details);
}

void WizardModel::ApplyPreset(Preset preset) {
  // Replaces both grids; the rows are always the profit-and-loss rows, whichever preset is chosen.
  columns_ = PresetColumns(preset);
  rows_ = ProfitLossRows();
}

std::string WizardModel::ready_warning() const {
  if (columns_.empty() && rows_.empty())
    return "Your report is going to be very empty if you don't decide what to put in the rows and columns";
  if (columns_.empty())
    return "It would appear that you have not created any options for the columns, you might want to check that";
  if (rows_.empty())
    return "It would appear that you have not created any options for the rows, you might want to check that";
  return {};
}

void WizardModel::ShowProblems(const std::vector<std::string>& problems) {
  errors_.ClearMessages();
  for (const std::string& problem : problems) errors_.AddMessage(dialogs::HtmlEscape(problem));
  ui_.ShowErrors(errors_);
}

bool WizardModel::Finish() {
  if (!finish_enabled()) return false;
  // Refused definitions keep the Ready page. Only after they pass does the user confirm, and only
  // then does the page turn to kProgress.
  if (const auto problems = CheckDefinitions(columns_, rows_); !problems.empty()) {
    ShowProblems(problems);
    return false;
  }
  if (!Ask(kEmptyWorkbookQuestion, kEmptyWorkbookTitle, kEmptyWorkbookHeading)) return false;
  page_ = Page::kProgress;
  notes_.clear();
  try {
    Plan plan = MakePlan(session_, columns_, rows_, platform::NormaliseCompanyPath(folder));
    notes_ = plan.notes;
    // Row ends are copied back by index, up to the shorter of the two lists.
    for (size_t i = 0; i < rows_.size() && i < plan.rows.size(); ++i) rows_[i].row_end = plan.rows[i].row_end;
    // Status goes through Status so the page's progress text follows, and the progress callback is
    // passed on unchanged.
    const writeback::ProgressSink sink{[this](std::string_view text) { Status(text); }, progress.progress};
    for (std::string& note : ExecutePlan(plan, host_, target_, sink)) notes_.push_back(std::move(note));
  } catch (const PlanRefused& refused) {
    page_ = Page::kReady;
    ShowProblems(refused.problems());
    return false;
  } catch (const std::exception& failure) {
    // Any other failure is reported. The method then goes on like a success: the notes so far, the
    // finished message, the created status and true.
    Inform(kBuildErrorPrefix + std::string(failure.what()));
  }
  if (!notes_.empty()) ShowProblems(notes_);
  Inform(kFinishedMessage);
  Status(kCreatedStatus);
  return true;
}

void WizardModel::Status(std::string_view text) {
  // Kept for the progress page, then forwarded when a status callback is set.
  progress_text_ = std::string(text);
  if (progress.status) progress.status(text);
}

// A Yes/No question with No as the default; true only when the answer is accepted.
bool WizardModel::Ask(const std::string& text, const std::string& title, const std::string& heading) {
  dialogs::MessageRequest request;
  request.title = title;
  request.heading = heading;
  request.text = text;
  request.icon = dialogs::MessageIcon::kQuestion;
  request.buttons = dialogs::MessageButtons::kYesNo;
  request.default_button = dialogs::DefaultButton::kNo;
  return dialogs::Accepted(ui_.ShowMessage(request));
}

// An information message with no title or heading; its answer is not read.
void WizardModel::Inform(const std::string& text) {
  dialogs::MessageRequest request;
  request.text = text;
  request.icon = dialogs::MessageIcon::kInformation;
  ui_.ShowMessage(request);
}

}  // namespace tallyx::wizard
