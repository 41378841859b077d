// The frame shared by the write-back windows: see writeback_window.h.
#include "addin/windows/writeback_window.h"

#include "addin/kits/com_variant.h"
#include "addin/kits/file_dialog.h"
#include "addin/kits/html_dialog.h"
#include "addin/kits/html_view.h"
#include "addin/kits/modal_window.h"
#include "addin/kits/wait_cursor.h"
#include "addin/windows/error_list_window.h"
#include "platform/text.h"

namespace tallyx::addin {

// Only messages offered with the single OK button are recorded, by their exact text, for Finish to
// leave out of the error list. A failed push_back is swallowed so the override stays noexcept and
// the message is still shown.
dialogs::MessageResult RecordingUi::ShowMessage(const dialogs::MessageRequest& request) noexcept {
  try {
    if (request.buttons == dialogs::MessageButtons::kOk) informed.push_back(request.text);
  } catch (...) {
  }
  return ui_.ShowMessage(request);
}

// The banner static was given this font with WM_SETFONT, so the window and its controls are
// destroyed first and the font is deleted only after that.
WriteBackWindow::~WriteBackWindow() {
  Destroy();
  if (banner_font_) DeleteObject(banner_font_);
}

// The progress callbacks are wired and calculation is switched to manual before the selection is
// loaded. When the selection cannot be loaded, only its errors are shown and the mode is restored;
// the settings are not saved. Once the modal loop ends, ReadControls picks up the folder as it was
// left. SaveSettings then runs, and resetting calculation_ restores the calculation mode.
void WriteBackWindow::ShowModal(HWND owner) {
  writeback::WriteBackModel& tool = model();
  tool.progress.status = [this](std::string_view text) { SetStatus(text); };
  tool.progress.progress = [this](int position, int maximum) { SetProgress(position, maximum); };
  tool.LoadSettings();
  calculation_.emplace(host_);
  if (!tool.LoadSelection(host_)) {
    ShowErrors(tool.error_list().messages());
    calculation_.reset();
    return;
  }
  if (CreateFrame()) {
    folder_.SetText(Utf16(tool.data_folder));
    OnShow();
    Window::ShowModal(owner);
    ReadControls(false);
  }
  tool.SaveSettings();
  calculation_.reset();
}

// The base class ignores `for_command` and copies only the folder text into the model.
void WriteBackWindow::ReadControls(bool) { model().data_folder = FolderText(); }

void WriteBackWindow::OnFolderChanged() { model().SaveSettings(); }

// The banner font is the window font in bold at one and a half times its height; for example,
// lfHeight -12 becomes -18. If it cannot be made, the banner keeps the window font. The bottom
// rows are laid out upward from the client bottom: buttons at bottom-36, progress at bottom-54,
// status at bottom-76, and the grid ends at bottom-84. With bottom 560 and grid_top 90, the grid
// is 386 high and ends 8 pixels above the status line.
bool WriteBackWindow::CreateFrame() {
  if (!Window::Create(WindowSpec::Dialog(frame_.class_name, Utf16(frame_.caption), kWidth, kHeight))) return false;
  const RECT client = ClientRect();
  const int width = client.right;
  LOGFONTW face{};
  GetObjectW(font(), sizeof(face), &face);
  face.lfWeight = FW_BOLD;
  face.lfHeight = face.lfHeight * 3 / 2;
  banner_font_ = CreateFontIndirectW(&face);
  HWND banner_line =
      AddControl(L"STATIC", Utf16(frame_.banner), SS_LEFT | SS_CENTERIMAGE, kBannerId, Bounds(16, 8, 600, 32));
  if (banner_font_) SendMessageW(banner_line, WM_SETFONT, reinterpret_cast<WPARAM>(banner_font_), TRUE);
  AddControl(L"STATIC", Utf16(frame_.folder_label), SS_LEFT, kFolderLabelId,
             Bounds(16, frame_.folder_top + 4, 300, 20));
  // Each edit of the folder goes into the model first, so OnFolderChanged, which saves settings in
  // the base class, saves the new folder.
  folder_.Create(hwnd(), kFolderId, Bounds(320, frame_.folder_top, width - 336, 24), L"Select Pastel Data Directory");
  folder_.on_changed = [this](const std::wstring&) {
    ReadControls(false);
    OnFolderChanged();
  };
  const int bottom = client.bottom;
  kits::GridView::Options grid_options;
  grid_options.footer = false;
  grid_.Create(hwnd(), kGridId, Bounds(16, frame_.grid_top, width - 32, bottom - 84 - frame_.grid_top), grid_options);
  AddControl(L"STATIC", L"", SS_LEFT | SS_ENDELLIPSIS, kStatusId, Bounds(16, bottom - 76, width - 32, 20));
  progress_.Create(hwnd(), kProgressId, Bounds(16, bottom - 54, width - 32, 12));
  progress_.Show(false);
  int x = 16;
  // A caption longer than 12 characters gets a 170-wide button, otherwise 120, with a 10-pixel
  // gap. "&Close" is placed separately at the right edge.
  for (size_t i = 0; i < frame_.buttons.size(); ++i) {
    const int button_width = frame_.buttons[i].size() > 12 ? 170 : 120;
    AddControl(L"BUTTON", Utf16(frame_.buttons[i]), WS_TABSTOP, kFirstButtonId + static_cast<int>(i),
               Bounds(x, bottom - 36, button_width, 28));
    x += button_width + 10;
  }
  AddControl(L"BUTTON", L"&Close", WS_TABSTOP, kCloseId, Bounds(width - 116, bottom - 36, 100, 28));
  CenterOnWorkArea();
  return true;
}

// The columns are rebuilt only when their count changes; a call with the same count keeps the old
// titles and formats. For example, with first_number 2 and decimals {0, 0, kTextColumn, 0}, column
// 2 stays text, column 3 is right-aligned with 0 decimals, and column 4 falls back to 2. A numeric
// cell that is blank or does not parse stays a text cell.
std::vector<dialogs::RowId> WriteBackWindow::ShowRows(const std::vector<std::string>& titles,
                                                      const std::vector<std::vector<std::string>>& rows,
                                                      size_t first_number, const std::vector<int>& decimals) {
  grid_model_.ClearRows();
  const auto numeric = [&](size_t c) {
    return c >= first_number && (c >= decimals.size() || decimals[c] != kTextColumn);
  };
  if (grid_model_.ColumnCount() != titles.size()) {
    grid_model_ = dialogs::GridModel();
    for (size_t c = 0; c < titles.size(); ++c) {
      dialogs::GridColumn column;
      column.name = titles[c];
      column.caption = titles[c];
      column.width = numeric(c) ? 90 : 120;
      if (numeric(c)) {
        column.align = dialogs::CellAlign::kRight;
        column.decimals = c < decimals.size() ? decimals[c] : 2;
      }
      grid_model_.AddColumn(std::move(column));
    }
    grid_.ReloadColumns();
  }
  std::vector<dialogs::RowId> ids;
  for (const std::vector<std::string>& row : rows) {
    std::vector<dialogs::GridCell> cells;
    cells.reserve(row.size());
    for (size_t c = 0; c < row.size(); ++c) {
      const std::optional<double> number =
          numeric(c) && !platform::IsBlankText(row[c]) ? writeback::CellNumber(row[c]) : std::nullopt;
      cells.push_back(number ? dialogs::GridCell::Number(*number) : dialogs::GridCell::Text(row[c]));
    }
    ids.push_back(grid_model_.AddRow(std::move(cells)));
  }
  grid_.Reload();
  return ids;
}

// Only a non-empty status starts the wait cursor. UpdateWindow repaints the line at once rather
// than when the message loop next runs.
void WriteBackWindow::SetStatus(std::string_view text) {
  if (!text.empty() && !wait_) wait_.emplace();
  SetControlText(kStatusId, Utf16(text));
  UpdateWindow(Control(kStatusId));
}

// The bar is restarted and shown only when the maximum changes. EndProgress sets the maximum to
// -1, so a following command always restarts it.
void WriteBackWindow::SetProgress(int position, int maximum) {
  if (!wait_) wait_.emplace();
  if (maximum != progress_maximum_) {
    progress_maximum_ = maximum;
    progress_.Start(maximum);
    progress_.Show(true);
  }
  progress_.SetPosition(position);
}

void WriteBackWindow::EndProgress() {
  progress_.Show(false);
  progress_maximum_ = -1;
  SetStatus("");
  wait_.reset();
}

// A moved-from vector has an unspecified state, so it is cleared. Errors are matched by exact
// text: for errors {A, B} with A already shown as a message, only B is listed. A failed outcome
// with no unseen errors shows nothing, because ShowErrors returns on an empty list.
void WriteBackWindow::Finish(const writeback::Outcome& outcome, bool close_on_success) {
  EndProgress();
  const std::vector<std::string> informed = std::move(ui_.informed);
  ui_.informed.clear();
  if (outcome.ok) {
    ShowHtmlDialog(hwnd(), outcome.caption, outcome.text);
    if (close_on_success) EndModal(IDOK);
    return;
  }
  if (outcome.cancelled) return;
  std::vector<std::string> unseen;
  for (const std::string& error : outcome.errors) {
    bool shown = false;
    for (const std::string& message : informed) shown = shown || message == error;
    if (!shown) unseen.push_back(error);
  }
  ShowErrors(unseen);
}

void WriteBackWindow::ShowErrors(const std::vector<std::string>& errors) {
  if (errors.empty()) return;
  TorvErrorFrm list;
  list.model().set_html_mode(true);
  for (const std::string& error : errors) list.AddMessage(error);
  list.ShowModal();
}

std::string WriteBackWindow::AskSavePath(const std::string& title, const std::string& folder,
                                         const std::string& file_name, const std::string& filter) {
  // The models ask before overwriting, in the words of the tools.
  const auto chosen = kits::AskSaveFile(hwnd(), {title, filter, folder, file_name, {}, false});
  return chosen ? chosen->path : std::string();
}

std::string WriteBackWindow::FolderText() const { return Utf8(folder_.Text()); }

// Button ids map to OnButton indexes from kFirstButtonId; for example, 212 becomes index 2. The
// recorded messages are cleared before each command, so Finish compares only against messages of
// that command. Ids not handled here return false.
bool WriteBackWindow::OnCommand(int id, int, HWND) {
  if (id == kCloseId) {
    EndModal(IDCANCEL);
    return true;
  }
  if (id >= kFirstButtonId && id < kFirstButtonId + static_cast<int>(frame_.buttons.size())) {
    ui_.informed.clear();
    ReadControls(true);
    OnButton(id - kFirstButtonId);
    return true;
  }
  return false;
}

}  // namespace tallyx::addin
