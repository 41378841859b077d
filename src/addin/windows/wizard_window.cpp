// The sheet wizard window; see wizard_window.h.
#include "addin/windows/wizard_window.h"

#include <commctrl.h>

#include <array>
#include <utility>
#include <vector>

#include "addin/kits/combo_box.h"
#include "addin/kits/file_dialog.h"
#include "addin/kits/wait_cursor.h"
#include "addin/windows/error_list_window.h"
#include "addin/windows/wizard_column_window.h"
#include "addin/windows/wizard_row_window.h"
#include "platform/win32/wide_text.h"
#include "wizard/column_options.h"
#include "wizard/definitions.h"
#include "wizard/presets.h"
#include "wizard/row_options.h"

namespace tallyx::addin {
namespace {

using platform::Utf16;
using platform::Utf8;
using wizard::Page;

constexpr wchar_t kClassName[] = L"TallyxWizard";
constexpr int kClientWidth = 660, kClientHeight = 500, kButtonTop = 458, kPageTop = 64;
// For example, kEditorTop = 64 + 236 + 12 = 312. That puts the editor row 12 below the grid, the
// Add and Delete buttons at 352, and two rows of presets at 388 and 420, all above the navigation
// buttons at 458.
constexpr int kGridHeight = 236, kEditorTop = kPageTop + kGridHeight + 12;

using T = TfrmTallyxWizard;
// The controls of each page; the title and the buttons belong to every page.
const std::vector<std::pair<int, Page>>& PageControls() {
  // ShowPage shows each listed id on its own page and hides it on every other page. Controls that
  // are not listed, such as the title and the four navigation buttons, stay visible on all pages.
  // The column and row grids share one rect, and this list keeps only one of them showing at a
  // time.
  static const std::vector<std::pair<int, Page>> controls = {
      {T::kWelcomeTextId, Page::kWelcome},
      {T::kWelcomeText2Id, Page::kWelcome},
      {T::kSelectLabelId, Page::kWelcome},
      {T::kGlChoiceId, Page::kWelcome},
      {T::kWelcomeWarningId, Page::kWelcome},
      {T::kFolderLabelId, Page::kData},
      {T::kFolderId, Page::kData},
      {T::kLoadTemplateId, Page::kData},
      {T::kColumnGridId, Page::kColumns},
      {T::kColumnTypeLabelId, Page::kColumns},
      {T::kColumnTypeId, Page::kColumns},
      {T::kColumnValueLabelId, Page::kColumns},
      {T::kColumnValueId, Page::kColumns},
      {T::kColumnOptionsId, Page::kColumns},
      {T::kAddColumnId, Page::kColumns},
      {T::kDeleteColumnId, Page::kColumns},
      {T::kFirstPresetId, Page::kColumns},
      {T::kFirstPresetId + 1, Page::kColumns},
      {T::kFirstPresetId + 2, Page::kColumns},
      {T::kFirstPresetId + 3, Page::kColumns},
      {T::kRowGridId, Page::kRows},
      {T::kRowTypeLabelId, Page::kRows},
      {T::kRowTypeId, Page::kRows},
      {T::kRowDetailsLabelId, Page::kRows},
      {T::kRowDetailsId, Page::kRows},
      {T::kRowOptionsId, Page::kRows},
      {T::kAddRowId, Page::kRows},
      {T::kDeleteRowId, Page::kRows},
      {T::kReadyWarningId, Page::kReady},
      {T::kSaveTemplateId, Page::kReady},
      {T::kProgressId, Page::kProgress},
  };
  return controls;
}

// The heading of each page, bold above its controls.
std::string_view PageTitle(Page page) {
  switch (page) {
    case Page::kWelcome: return wizard::kWelcomeTitle;
    case Page::kData: return "Pastel Data";
    case Page::kColumns: return "Columns";
    case Page::kRows: return "Rows";
    case Page::kReady: return wizard::kReadyTitle;
    case Page::kProgress: return wizard::kProgressTitle;
  }
  // Reached only for a value outside the enumerators listed above; the title is then left empty.
  return {};
}

// A text grid column whose name and caption are both the given title.
dialogs::GridColumn LineColumn(const char* title, int width) {
  dialogs::GridColumn column;
  column.name = title;
  column.caption = title;
  column.width = width;
  column.decimals = -1;
  return column;
}

// Types are numbered from 1, so combo entry k - 1 is type k. ShowEditor subtracts 1 and OnCommand
// adds 1 again; for example, type 3 is entry 2.
std::vector<std::string> TypeTexts(int count, std::string_view (*text)(int)) {
  std::vector<std::string> texts;
  for (int type = 1; type <= count; ++type) texts.emplace_back(text(type));
  return texts;
}

kits::FileRequest KitRequest(const wizard::FileRequest& request) {
  kits::FileRequest kit;
  kit.title = request.title;
  kit.filter = request.filter;
  kit.folder = request.folder;
  kit.default_extension = request.default_extension;
  return kit;
}

}  // namespace

// ---- The wizard's user interface.

dialogs::MessageResult WizardWindowUi::ShowMessage(const dialogs::MessageRequest& request) noexcept {
  return ui_.ShowMessage(request);
}

std::string WizardWindowUi::ChooseOpenFile(const wizard::FileRequest& request) noexcept {
  // A cancelled dialog and a thrown exception both give an empty path, so no exception leaves this
  // noexcept function.
  try {
    const auto chosen = kits::AskOpenFile(owner, KitRequest(request));
    return chosen ? chosen->path : std::string();
  } catch (...) {
    return {};
  }
}

// The model asks before replacing a template in its own words, so the dialog does not.
std::string WizardWindowUi::ChooseSaveFile(const wizard::FileRequest& request) noexcept {
  try {
    const auto chosen = kits::AskSaveFile(owner, KitRequest(request));
    return chosen ? chosen->path : std::string();
  } catch (...) {
    return {};
  }
}

void WizardWindowUi::ShowErrors(const dialogs::ErrorListModel& errors) noexcept {
  // Any exception is swallowed here, since one that escaped a noexcept function would end the
  // program through std::terminate.
  try {
    TorvErrorFrm list;
    list.model().set_html_mode(true);
    for (const std::string& message : errors.messages()) list.AddMessage(message);
    list.ShowModal();
  } catch (...) {
  }
}

// ---- The window.

TfrmTallyxWizard::TfrmTallyxWizard(pastel::Session& session, host::SpreadsheetHost& host, host::AddedWorkbook& target,
                                   std::string common_folder)
    : session_(session), model_(session, ui_, host, target, std::move(common_folder)) {
  // The column widths add up to 590 in each grid (70 + 240 + 280 and 60 + 200 + 240 + 90), which
  // fits the grid's width of 628.
  column_lines_.AddColumn(LineColumn(wizard::kColumnGridTitles[0], 70));
  column_lines_.AddColumn(LineColumn(wizard::kColumnGridTitles[1], 240));
  column_lines_.AddColumn(LineColumn(wizard::kColumnGridTitles[2], 280));
  row_lines_.AddColumn(LineColumn(wizard::kRowGridTitles[0], 60));
  row_lines_.AddColumn(LineColumn(wizard::kRowGridTitles[1], 200));
  row_lines_.AddColumn(LineColumn(wizard::kRowGridTitles[2], 240));
  row_lines_.AddColumn(LineColumn(wizard::kRowGridTitles[3], 90));
  // The build runs inside Finish: its first text brings the progress page up, and each is painted at once.
  model_.progress.status = [this](std::string_view text) {
    // Finish runs the build on this thread, inside OnCommand. The first status text after the
    // model moves to a new page redraws that page, and UpdateWindow paints each text at once,
    // since no message loop runs to paint it.
    if (model_.page() != shown_page_) ShowPage();
    SetControlText(kProgressId, Utf16(text));
    UpdateWindow(hwnd());
  };
}

TfrmTallyxWizard::~TfrmTallyxWizard() {
  // The window and its title control are destroyed before the font is deleted, so the font is
  // never deleted while a control still uses it.
  Destroy();
  if (title_font_) DeleteObject(title_font_);
}

void TfrmTallyxWizard::ShowModal(HWND owner) {
  if (!Make(owner)) return;
  // The owner of the file dialogs can only be set after Make has created the window, and must be
  // set before the modal loop starts handling commands.
  ui_.owner = hwnd();
  Window::ShowModal(owner);
}

bool TfrmTallyxWizard::Make(HWND owner) {
  if (!Window::Create(
          WindowSpec::DialogAround(kClassName, Utf16(wizard::kWizardTitle), kClientWidth, kClientHeight, owner)))
    return false;
  LOGFONTW font{};
  GetObjectW(this->font(), sizeof font, &font);
  font.lfWeight = FW_BOLD;
  // The window's own font, made bold and 1.5 times as tall. For example, an lfHeight of -12
  // becomes -12 * 3 / 2 = -18, and the sign keeps its meaning as a character height.
  font.lfHeight = font.lfHeight * 3 / 2;
  title_font_ = CreateFontIndirectW(&font);
  AddControl(L"STATIC", L"", SS_LEFT, kTitleId, Bounds(16, 14, kClientWidth - 32, 32));
  // The TRUE lParam makes the title redraw with the new font.
  SendMessageW(Control(kTitleId), WM_SETFONT, reinterpret_cast<WPARAM>(title_font_), TRUE);
  const int width = kClientWidth - 32;

  // Page 1.
  AddControl(L"STATIC", Utf16(wizard::kWelcomeText), SS_LEFT, kWelcomeTextId, Bounds(16, kPageTop, width, 20));
  AddControl(L"STATIC", Utf16(wizard::kWelcomeText2), SS_LEFT, kWelcomeText2Id, Bounds(16, kPageTop + 28, width, 20));
  AddControl(L"STATIC", Utf16(wizard::kSelectSpreadsheet), SS_LEFT, kSelectLabelId,
             Bounds(16, kPageTop + 76, width, 20));
  AddControl(L"BUTTON", Utf16(wizard::kGlSpreadsheet), WS_TABSTOP | BS_AUTORADIOBUTTON | WS_GROUP, kGlChoiceId,
             Bounds(32, kPageTop + 100, 240, 22));
  // The single radio button starts checked, so the GL choice is selected from the beginning.
  CheckDlgButton(hwnd(), kGlChoiceId, BST_CHECKED);
  AddControl(L"STATIC", Utf16(wizard::kWelcomeWarning), SS_LEFT, kWelcomeWarningId,
             Bounds(16, kPageTop + 160, width, 40));

  // Page 2: the folder field's button opens the file dialog of the model.
  AddControl(L"STATIC", Utf16(wizard::kFolderLabel), SS_LEFT, kFolderLabelId, Bounds(16, kPageTop + 4, 220, 20));
  if (!folder_.Create(hwnd(), kFolderId, Bounds(236, kPageTop, width - 220, 24), L"Select your Pastel Data")) {
    return false;
  }
  // ReadFolder runs first so the typed text reaches the model before Browse. The model's folder,
  // possibly changed by the dialog, is then written back to the field.
  folder_.on_browse = [this] {
    ReadFolder();
    model_.Browse();
    folder_.SetText(Utf16(model_.folder));
  };
  AddControl(L"BUTTON", Utf16(wizard::kLoadTemplateButton), WS_TABSTOP | BS_PUSHBUTTON, kLoadTemplateId,
             Bounds(236, kPageTop + 40, 230, 28));

  // Pages 3 and 4: the list of lines and the editor of the selected one.
  kits::GridView::Options options;
  options.footer = false;
  // Both grids get the same rect; PageControls makes sure only the one for the current page is
  // visible.
  if (!column_grid_.Create(hwnd(), kColumnGridId, Bounds(16, kPageTop, width, kGridHeight), options) ||
      !row_grid_.Create(hwnd(), kRowGridId, Bounds(16, kPageTop, width, kGridHeight), options)) {
    return false;
  }
  // A change of selection refills the editor below the grid, and activating a row opens its
  // options dialog, as the "..." button does.
  column_grid_.on_selection_changed = [this] { ShowColumnEditor(); };
  row_grid_.on_selection_changed = [this] { ShowRowEditor(); };
  column_grid_.on_activate = [this](dialogs::RowId) { EditColumnOptions(); };
  row_grid_.on_activate = [this](dialogs::RowId) { EditRowOptions(); };
  // The same layout is used for columns and rows. The type combo box starts with nothing selected,
  // and the value field is read-only, so its text comes only from the model or from the options
  // dialog.
  const auto editor = [&](int type_label, int type, int value_label, const wchar_t* value_text, int value,
                          int options_button, std::vector<std::string> types) {
    AddControl(L"STATIC", L"Column Type:", SS_LEFT, type_label, Bounds(16, kEditorTop + 4, 90, 20));
    kits::FillComboBox(AddControl(L"COMBOBOX", L"", kits::kDropDownList, type, Bounds(108, kEditorTop, 230, 300)),
                       types, std::nullopt);
    AddControl(L"STATIC", value_text, SS_LEFT, value_label, Bounds(350, kEditorTop + 4, 60, 20));
    AddControl(L"EDIT", L"", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | ES_READONLY, value,
               Bounds(412, kEditorTop, 196, 24));
    AddControl(L"BUTTON", L"...", WS_TABSTOP | BS_PUSHBUTTON, options_button, Bounds(612, kEditorTop, 32, 24));
  };
  editor(kColumnTypeLabelId, kColumnTypeId, kColumnValueLabelId, L"Value X:", kColumnValueId, kColumnOptionsId,
         TypeTexts(wizard::kColumnTypeCount, &wizard::ColumnTypeText));
  editor(kRowTypeLabelId, kRowTypeId, kRowDetailsLabelId, L"Details:", kRowDetailsId, kRowOptionsId,
         TypeTexts(wizard::kRowTypeCount, &wizard::RowTypeText));
  const int line_buttons = kEditorTop + 40;
  AddControl(L"BUTTON", Utf16(wizard::kAddColumnButton), WS_TABSTOP | BS_PUSHBUTTON, kAddColumnId,
             Bounds(16, line_buttons, 120, 28));
  AddControl(L"BUTTON", Utf16(wizard::kDeleteColumnButton), WS_TABSTOP | BS_PUSHBUTTON, kDeleteColumnId,
             Bounds(144, line_buttons, 120, 28));
  AddControl(L"BUTTON", Utf16(wizard::kAddRowButton), WS_TABSTOP | BS_PUSHBUTTON, kAddRowId,
             Bounds(16, line_buttons, 120, 28));
  AddControl(L"BUTTON", Utf16(wizard::kDeleteRowButton), WS_TABSTOP | BS_PUSHBUTTON, kDeleteRowId,
             Bounds(144, line_buttons, 120, 28));
  // Two presets per row. For example, i = 3 goes to x 16 + 316 = 332 and y 352 + 36 + 32 = 420
  // with id kFirstPresetId + 3, and OnCommand maps that id back to the same preset.
  for (size_t i = 0; i < wizard::Presets().size(); ++i) {
    // "&&" shows one ampersand on a button, as in the presets' captions.
    AddControl(L"BUTTON", Utf16(wizard::Presets()[i].caption), WS_TABSTOP | BS_PUSHBUTTON,
               kFirstPresetId + static_cast<int>(i),
               Bounds(16 + static_cast<int>(i % 2) * 316, line_buttons + 36 + static_cast<int>(i / 2) * 32, 312, 28));
  }

  // Page 5.
  AddControl(L"STATIC", L"", SS_LEFT, kReadyWarningId, Bounds(16, kPageTop, width, 60));
  AddControl(L"BUTTON", Utf16(wizard::kSaveTemplateButton), WS_TABSTOP | BS_PUSHBUTTON, kSaveTemplateId,
             Bounds(16, kPageTop + 80, 180, 28));
  // Page 6.
  AddControl(L"STATIC", L"", SS_LEFT, kProgressId, Bounds(16, kPageTop, width, 60));

  // 660 - 16 - 384 = 260, so the buttons start at 260, 356, 452 and 548, and Close ends at 638.
  const int buttons = kClientWidth - 16 - 4 * 96;
  AddControl(L"BUTTON", Utf16(wizard::kPriorButton), WS_TABSTOP | BS_PUSHBUTTON, kPriorId,
             Bounds(buttons, kButtonTop, 90, 28));
  AddControl(L"BUTTON", Utf16(wizard::kNextButton), WS_TABSTOP | BS_PUSHBUTTON, kNextId,
             Bounds(buttons + 96, kButtonTop, 90, 28));
  AddControl(L"BUTTON", Utf16(wizard::kFinishButton), WS_TABSTOP | BS_PUSHBUTTON, kFinishId,
             Bounds(buttons + 192, kButtonTop, 90, 28));
  AddControl(L"BUTTON", Utf16(wizard::kCloseButton), WS_TABSTOP | BS_PUSHBUTTON, kCloseId,
             Bounds(buttons + 288, kButtonTop, 90, 28));
  CenterOnWorkArea();
  // Hides every control that does not belong to the model's starting page.
  ShowPage();
  return true;
}

void TfrmTallyxWizard::ShowPage() {
  const Page page = model_.page();
  // The progress callback compares the model's page with this value to decide whether the page has
  // to be redrawn.
  shown_page_ = page;
  SetControlText(kTitleId, Utf16(PageTitle(page)));
  for (const auto& [id, on] : PageControls()) ShowWindow(Control(id), on == page ? SW_SHOW : SW_HIDE);
  // Each page refreshes its own controls from the model whenever it is shown, not just the first
  // time.
  if (page == Page::kData) folder_.SetText(Utf16(model_.folder));
  if (page == Page::kColumns) FillColumns(std::nullopt);
  if (page == Page::kRows) FillRows(std::nullopt);
  if (page == Page::kReady) SetControlText(kReadyWarningId, Utf16(model_.ready_warning()));
  if (page == Page::kProgress) SetControlText(kProgressId, Utf16(model_.progress_text()));
  EnableButtons();
}

void TfrmTallyxWizard::EnableButtons() {
  EnableControl(kPriorId, model_.prior_enabled());
  EnableControl(kNextId, model_.next_enabled());
  EnableControl(kFinishId, model_.finish_enabled());
  EnableControl(kCloseId, model_.close_enabled());
}

// Nothing when no row is selected. Otherwise the first selected row, whose id is used as the line
// index.
std::optional<size_t> TfrmTallyxWizard::SelectedLine(kits::GridView& grid) const {
  const std::vector<dialogs::RowId> selected = grid.model().SelectedShownRows();
  if (selected.empty()) return std::nullopt;
  return selected.front();  // rows are added in line order and never sorted
}

// The list again from the model, with line `select` selected (the one selected before when none is given,
// the last line when that is gone).
void TfrmTallyxWizard::FillColumns(std::optional<size_t> select) {
  // The previous selection has to be read before ClearRows throws it away.
  if (!select) select = SelectedLine(column_grid_);
  column_lines_.ClearRows();
  for (const wizard::ColumnDefinition& line : model_.columns()) {
    column_lines_.AddRow({dialogs::GridCell::Text(std::to_string(line.position)),
                          dialogs::GridCell::Text(std::string(wizard::ColumnTypeText(line.type))),
                          dialogs::GridCell::Text(line.value)});
  }
  if (!model_.columns().empty()) column_lines_.SelectOnly(std::min(select.value_or(0), model_.columns().size() - 1));
  column_grid_.Reload();
  ShowColumnEditor();
}

void TfrmTallyxWizard::FillRows(std::optional<size_t> select) {
  if (!select) select = SelectedLine(row_grid_);
  row_lines_.ClearRows();
  for (const wizard::RowDefinition& line : model_.rows()) {
    row_lines_.AddRow({dialogs::GridCell::Text(std::to_string(line.position)),
                       dialogs::GridCell::Text(std::string(wizard::RowTypeText(line.type))),
                       dialogs::GridCell::Text(line.details), dialogs::GridCell::Text(line.row_end)});
  }
  if (!model_.rows().empty()) row_lines_.SelectOnly(std::min(select.value_or(0), model_.rows().size() - 1));
  row_grid_.Reload();
  ShowRowEditor();
}

void TfrmTallyxWizard::ShowColumnEditor() {
  const std::optional<size_t> line = SelectedLine(column_grid_);
  // With no line selected, type 0 and an empty text tell ShowEditor to clear and disable the
  // editor.
  const wizard::ColumnDefinition* column = line ? &model_.columns()[*line] : nullptr;
  ShowEditor({kColumnTypeId, kColumnValueId, kColumnOptionsId, kDeleteColumnId}, column ? column->type : 0,
             column ? column->value : std::string(), column && wizard::ColumnHasOptions(column->type));
}

void TfrmTallyxWizard::ShowRowEditor() {
  const std::optional<size_t> line = SelectedLine(row_grid_);
  const wizard::RowDefinition* row = line ? &model_.rows()[*line] : nullptr;
  ShowEditor({kRowTypeId, kRowDetailsId, kRowOptionsId, kDeleteRowId}, row ? row->type : 0,
             row ? row->details : std::string(), row && wizard::RowHasOptions(row->type));
}

// `type` 0: no line is selected.
void TfrmTallyxWizard::ShowEditor(const Editor& editor, int type, const std::string& text, bool options) {
  // OnCommand ignores CBN_SELCHANGE while filling_ is set, so a selection made here is never taken
  // for the user picking a new type.
  filling_ = true;
  // Type 1 to N selects entry type - 1; type 0 clears the selection.
  kits::SelectComboBoxEntry(Control(editor.type),
                            type > 0 ? std::optional<size_t>(static_cast<size_t>(type - 1)) : std::nullopt);
  SetControlText(editor.text, Utf16(text));
  filling_ = false;
  // Type and Delete need a selected line; the options button also needs a type that has options.
  EnableControl(editor.type, type > 0);
  EnableControl(editor.options, options);
  EnableControl(editor.remove, type > 0);
}

void TfrmTallyxWizard::EditColumnOptions() {
  const std::optional<size_t> line = SelectedLine(column_grid_);
  // in_options_ stops a second dialog from opening while one is already running, for example from
  // a double-click or from the click that EN_SETFOCUS posts.
  if (!line || in_options_ || !wizard::ColumnHasOptions(model_.columns()[*line].type)) return;
  in_options_ = true;
  const wizard::ColumnDefinition& column = model_.columns()[*line];
  TfrmWizardColumn dialog(wizard::ColumnOptions(column.type, column.value, static_cast<int>(model_.columns().size())));
  const std::optional<std::string> value = dialog.Run(hwnd());
  in_options_ = false;
  // Nothing is returned on Cancel, and the line is then left unchanged.
  if (!value) return;
  model_.SetColumnValue(*line, *value);
  // Refills the grid with the edited line still selected, so the new Value X shows in both the
  // grid and the editor.
  FillColumns(*line);
}

void TfrmTallyxWizard::EditRowOptions() {
  const std::optional<size_t> line = SelectedLine(row_grid_);
  if (!line || in_options_ || !wizard::RowHasOptions(model_.rows()[*line].type)) return;
  in_options_ = true;
  const wizard::RowDefinition& row = model_.rows()[*line];
  // The row dialog gets the session and the model's folder, so its page and the GL finder can open
  // the data set's files.
  TfrmWizardRow dialog(wizard::RowOptions(row.type, row.details, static_cast<int>(model_.rows().size())), session_,
                       model_.folder);
  const std::optional<std::string> details = dialog.Run(hwnd());
  in_options_ = false;
  if (!details) return;
  model_.SetRowDetails(*line, *details);
  FillRows(*line);
}

// Only page 2 shows the folder: elsewhere the field holds what the model has since normalised.
void TfrmTallyxWizard::ReadFolder() {
  // Called before each model step that reads the folder (Browse, Prior, Next and LoadTemplate), so
  // that text typed into the field is not lost.
  if (model_.page() == Page::kData) model_.folder = Utf8(folder_.Text());
}

bool TfrmTallyxWizard::OnCommand(int id, int code, HWND) {
  // Focusing the Value X or Details field opens its option dialog, as pressing its button does.
  // The focus moves on to the button first, so that it comes back there, not to the field, when the dialog
  // closes.
  if (code == EN_SETFOCUS && (id == kColumnValueId || id == kRowDetailsId)) {
    const int button = id == kColumnValueId ? kColumnOptionsId : kRowOptionsId;
    // While the options button is disabled, focusing the field does nothing else.
    if (IsWindowEnabled(Control(button))) {
      SetFocus(Control(button));
      // The click is posted rather than handled here, so the dialog opens only after this
      // EN_SETFOCUS notification has returned.
      PostMessageW(hwnd(), WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    }
    return true;
  }
  if (code == CBN_SELCHANGE && !filling_ && (id == kColumnTypeId || id == kRowTypeId)) {
    const auto type = kits::ComboBoxChoice(Control(id));
    if (id == kColumnTypeId) {
      if (const auto line = SelectedLine(column_grid_); line && type) {
        // Combo entry index plus 1 is the type; for example, the third entry (index 2) sets type
        // 3.
        model_.SetColumnType(*line, static_cast<int>(*type) + 1);
        FillColumns(*line);
      }
    } else if (const auto line = SelectedLine(row_grid_); line && type) {
      model_.SetRowType(*line, static_cast<int>(*type) + 1);
      FillRows(*line);
    }
    return true;
  }
  if (code != BN_CLICKED) return false;
  // Only ids that belong to an existing preset are handled. After a preset the column list is
  // refilled with its first line selected.
  if (id >= kFirstPresetId && id < kFirstPresetId + static_cast<int>(wizard::Presets().size())) {
    model_.ApplyPreset(wizard::Presets()[static_cast<size_t>(id - kFirstPresetId)].preset);
    FillColumns(0);
    return true;
  }
  switch (id) {
    case kPriorId:
      ReadFolder();
      model_.Prior();
      ShowPage();
      return true;
    case kNextId:
      ReadFolder();
      // When the model refuses to move on, the page stays. The focus goes to the folder field if
      // the model asks for that.
      if (model_.Next()) {
        ShowPage();
      } else if (model_.focus_folder()) {
        SetFocus(folder_.edit());
      }
      return true;
    case kFinishId: {
      bool close = false;
      {
        // The hourglass ends when this block closes, before the window is closed or the page is
        // redrawn.
        kits::WaitCursor hourglass;
        close = model_.Finish();
      }
      if (close) {
        EndModal(IDOK);
      } else {
        // When Finish does not close the window, the page the model is now on is shown.
        ShowPage();
      }
      return true;
    }
    case kCloseId: EndModal(IDCANCEL); return true;
    case kLoadTemplateId:
      ReadFolder();
      // Loading a template can change the folder, so the field is written back from the model.
      model_.LoadTemplate();
      folder_.SetText(Utf16(model_.folder));
      return true;
    case kSaveTemplateId: model_.SaveTemplate(); return true;
    case kAddColumnId:
      // A column is added only when AddColumn agrees. AddRow returns nothing, so the row list is
      // always refilled with its new last line selected.
      if (model_.AddColumn()) FillColumns(model_.columns().size() - 1);
      return true;
    case kDeleteColumnId:
      // Selects the same index again, and FillColumns clamps it to the new last line.
      if (const auto line = SelectedLine(column_grid_); line && model_.DeleteColumn(*line)) FillColumns(*line);
      return true;
    case kAddRowId:
      model_.AddRow();
      FillRows(model_.rows().size() - 1);
      return true;
    case kDeleteRowId:
      if (const auto line = SelectedLine(row_grid_); line && model_.DeleteRow(*line)) FillRows(*line);
      return true;
    case kColumnOptionsId: EditColumnOptions(); return true;
    case kRowOptionsId: EditRowOptions(); return true;
    case IDOK:  // Enter moves to the next control
      SetFocus(GetNextDlgTabItem(hwnd(), GetFocus(), FALSE));
      return true;
    case IDCANCEL:  // Esc: as Close, unless the build is running
      // While close_enabled() is false, as during the build, Esc is ignored.
      if (model_.close_enabled()) EndModal(IDCANCEL);
      return true;
    default: return false;
  }
}

void TfrmTallyxWizard::OnClose() {
  // The window's own close command follows the same rule as Esc and the Close button.
  if (model_.close_enabled()) EndModal(IDCANCEL);
}

}  // namespace tallyx::addin
