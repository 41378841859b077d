// The layout dialog; see layout_editor_window.h.
#include "addin/windows/layout_editor_window.h"

#include <cwchar>
#include <string>

#include "addin/kits/combo_box.h"
#include "addin/kits/modal_window.h"
#include "addin/kits/task_dialog.h"
#include "platform/number_format.h"
#include "platform/win32/wide_text.h"

namespace tallyx::addin {
namespace {

// The window class name and the outer size of the dialog, both passed to WindowSpec::Dialog in
// Create.
constexpr wchar_t kClassName[] = L"TallyxLayoutEditor";
constexpr int kWidth = 560, kHeight = 470;
// The ids count up from 101, so kOrientation is 102 and kApply is 110; they stay clear of IDOK and
// IDCANCEL, which OnCommand also handles, and of the -1 given to the static labels.
enum : int {
  kTitle = 101,
  kOrientation,
  kFontSize,
  kColumns,
  kCaption,
  kColumnWidth,
  kTotal,
  kUp,
  kDown,
  kApply,
};

// The edit text is converted to UTF-8 before parsing; an empty result means the text is not a
// number, and both ApplySelected and Save treat that as invalid input.
std::optional<double> NumberIn(const std::wstring& text) { return platform::ParseNumberText(platform::Utf8(text)); }

}  // namespace

// Destroy runs in the body, so the window goes before the members do; grid_ is declared after
// columns_ and so is destroyed before the model it was built over.
TfrmLayoutEditor::~TfrmLayoutEditor() { Destroy(); }

// Every control starts from the editor's current layout; a false return from the base Create or
// from the grid leaves any partly made window for the destructor to destroy.
bool TfrmLayoutEditor::Create(HWND owner) {
  WindowSpec shape = WindowSpec::Dialog(kClassName, L"Edit Report layout", kWidth, kHeight);
  shape.parent = owner;
  if (!Window::Create(shape)) return false;
  const views::PrintLayout& l = editor_.layout();
  AddControl(L"STATIC", L"Title:", SS_LEFT, -1, Bounds(12, 16, 80, 20));
  AddControl(L"EDIT", platform::Utf16(l.title), WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, kTitle,
             Bounds(100, 12, 430, 24));
  AddControl(L"STATIC", L"Orientation:", SS_LEFT, -1, Bounds(12, 48, 80, 20));
  HWND orientation = AddControl(L"COMBOBOX", L"", kits::kDropDownList, kOrientation, Bounds(100, 44, 140, 120));
  // Index 0 is Landscape and index 1 is Portrait; Save reads the choice back with the same
  // mapping.
  kits::FillComboBox(orientation, {"Landscape", "Portrait"}, l.landscape ? 0u : 1u);
  AddControl(L"STATIC", L"Font size:", SS_LEFT, -1, Bounds(270, 48, 80, 20));
  AddControl(L"EDIT", platform::Utf16(platform::ShortestNumberText(l.font_size)), WS_TABSTOP | WS_BORDER, kFontSize,
             Bounds(350, 44, 60, 24));

  // Builds the settings for one grid column; the four calls below differ only in name, caption,
  // pixel width and alignment.
  auto column = [](const char* name, const char* caption, int pixels, dialogs::CellAlign align) {
    dialogs::GridColumn c;
    c.name = name;
    c.caption = caption;
    c.width = pixels;
    c.align = align;
    c.decimals = -1;
    return c;
  };
  columns_.AddColumn(column("Field", "Field", 110, dialogs::CellAlign::kLeft));
  columns_.AddColumn(column("Caption", "Caption", 160, dialogs::CellAlign::kLeft));
  columns_.AddColumn(column("Width", "Width (mm)", 80, dialogs::CellAlign::kRight));
  columns_.AddColumn(column("Total", "Total", 60, dialogs::CellAlign::kLeft));
  // The grid view is built over columns_, so columns_ must live as long as grid_, which the member
  // order guarantees.
  grid_ = std::make_unique<kits::GridView>(columns_);
  kits::GridView::Options options;
  options.check_marks = true;
  options.footer = false;
  if (!grid_->Create(hwnd(), kColumns, Bounds(12, 80, 420, 250), options)) return false;
  grid_->on_activate = [this](dialogs::RowId) { LoadSelected(); };
  // Row i is layout column i because FillColumns adds one row per column in order, so each check
  // mark maps straight onto that column's visibility.
  grid_->on_checks_changed = [this] {
    for (size_t i = 0; i < columns_.RowTotal(); ++i) editor_.SetVisible(i, columns_.IsChecked(i));
  };
  AddControl(L"BUTTON", L"&Up", WS_TABSTOP | BS_PUSHBUTTON, kUp, Bounds(444, 80, 86, 26));
  AddControl(L"BUTTON", L"&Down", WS_TABSTOP | BS_PUSHBUTTON, kDown, Bounds(444, 112, 86, 26));

  AddControl(L"STATIC", L"Caption:", SS_LEFT, -1, Bounds(12, 344, 80, 20));
  AddControl(L"EDIT", L"", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, kCaption, Bounds(100, 340, 180, 24));
  AddControl(L"STATIC", L"Width (mm):", SS_LEFT, -1, Bounds(290, 344, 80, 20));
  AddControl(L"EDIT", L"", WS_TABSTOP | WS_BORDER, kColumnWidth, Bounds(370, 340, 60, 24));
  AddControl(L"BUTTON", L"&Total", WS_TABSTOP | BS_AUTOCHECKBOX, kTotal, Bounds(444, 340, 86, 24));
  AddControl(L"BUTTON", L"&Apply", WS_TABSTOP | BS_PUSHBUTTON, kApply, Bounds(444, 372, 86, 26));

  AddControl(L"BUTTON", L"&Save", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, Bounds(354, 404, 86, 26));
  AddControl(L"BUTTON", L"Cancel", WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL, Bounds(444, 404, 86, 26));
  FillColumns();
  // Selects the first row so the fields below the grid start filled; with no columns nothing is
  // selected and the fields stay empty.
  if (columns_.RowTotal() > 0) {
    columns_.SelectOnly(0);
    columns_.SetFocused(0);
    grid_->Reload();
    LoadSelected();
  }
  CenterOnWorkArea();
  return true;
}

// The window is created on the first call only; a later call reuses it. The result is saved_,
// which is set only when Save succeeded.
bool TfrmLayoutEditor::ShowModal(HWND owner) {
  if (hwnd() == nullptr && !Create(owner)) return false;
  Window::ShowModal(owner);
  return saved_;
}

// Rebuilds every row from the editor's layout and carries the selected index across the rebuild;
// if that index is now past the last row, no row is selected.
void TfrmLayoutEditor::FillColumns() {
  const std::optional<size_t> selected = Selected();
  columns_.ClearRows();
  for (const views::PrintColumn& c : editor_.layout().columns) {
    const dialogs::RowId row =
        columns_.AddRow({dialogs::GridCell::Text(c.field), dialogs::GridCell::Text(c.caption),
                         dialogs::GridCell::Number(c.width_mm), dialogs::GridCell::Text(c.total ? "Yes" : "")});
    columns_.SetChecked(row, c.visible);
  }
  if (selected && *selected < columns_.RowTotal()) {
    columns_.SelectOnly(*selected);
    columns_.SetFocused(*selected);
  }
  if (grid_) grid_->Reload();
}

// Returns the first selected shown row, or nothing when no row is selected.
std::optional<size_t> TfrmLayoutEditor::Selected() const {
  const auto rows = columns_.SelectedShownRows();
  if (rows.empty()) return std::nullopt;
  return rows.front();  // rows are added in layout order, so a row's identity is its column's place
}

void TfrmLayoutEditor::LoadSelected() {
  const auto selected = Selected();
  if (!selected) return;
  // The row index doubles as an index into layout().columns, which holds because the rows mirror
  // the columns one to one.
  const views::PrintColumn& c = editor_.layout().columns[*selected];
  SetControlText(kCaption, platform::Utf16(c.caption));
  SetControlText(kColumnWidth, platform::Utf16(platform::ShortestNumberText(c.width_mm)));
  SendMessageW(Control(kTotal), BM_SETCHECK, c.total ? BST_CHECKED : BST_UNCHECKED, 0);
}

// The caption goes in first and the total last whatever the width does. A width of "0" or "abc"
// only raises the warning, so the caption and total changes still reach the editor.
void TfrmLayoutEditor::ApplySelected() {
  const auto selected = Selected();
  if (!selected) return;
  editor_.SetCaption(*selected, platform::Utf8(ControlText(kCaption)));
  const auto width = NumberIn(ControlText(kColumnWidth));
  if (!width || !editor_.SetWidth(*selected, *width)) {
    WindowsUi().ShowMessage({"Edit Report layout", "", "A column's width is a number of millimetres from 1 to 1000.",
                             dialogs::DefaultButton::kNone, dialogs::MessageIcon::kWarning});
  }
  editor_.SetTotal(*selected, SendMessageW(Control(kTotal), BM_GETCHECK, 0, 0) == BST_CHECKED);
  // Rebuilds the rows so the grid shows the new caption, width and total.
  FillColumns();
}

bool TfrmLayoutEditor::Save() {
  // The title and orientation go into the editor before the font size is checked, so a rejected
  // size leaves them changed while the dialog stays open.
  editor_.SetTitle(platform::Utf8(ControlText(kTitle)));
  // Only choice 1, Portrait, gives portrait; Landscape or no choice at all gives landscape.
  editor_.SetLandscape(kits::ComboBoxChoice(Control(kOrientation)) != size_t{1});
  const auto size = NumberIn(ControlText(kFontSize));
  if (!size || !editor_.SetFontSize(*size)) {
    WindowsUi().ShowMessage({"Edit Report layout", "", "The font size is a number of points from 4 to 72.",
                             dialogs::DefaultButton::kNone, dialogs::MessageIcon::kWarning});
    return false;
  }
  // On failure the editor returns the message to show; saved_ is set only once both checks have
  // passed.
  if (auto failure = editor_.Save()) {
    WindowsUi().ShowMessage(*failure);
    return false;
  }
  saved_ = true;
  return true;
}

bool TfrmLayoutEditor::OnCommand(int id, int code, HWND) {
  if (code != BN_CLICKED && code != 0) return false;
  switch (id) {
    case kUp:
    case kDown: {
      const auto selected = Selected();
      // The selection is moved only when Move reports success. For example, Up on row 3 selects
      // row 2. The selection is set before FillColumns so that the rebuild carries it, then set
      // again with focus.
      if (selected && editor_.Move(*selected, id == kUp ? -1 : 1)) {
        const size_t moved = id == kUp ? *selected - 1 : *selected + 1;
        columns_.SelectOnly(moved);
        FillColumns();
        columns_.SelectOnly(moved);
        columns_.SetFocused(moved);
        grid_->Reload();
      }
      return true;
    }
    case kApply: ApplySelected(); return true;
    case IDOK:
      // A failed Save keeps the dialog open so the user can correct the values.
      if (Save()) EndModal(IDOK);
      return true;
    case IDCANCEL: EndModal(IDCANCEL); return true;
    default: return false;
  }
}

}  // namespace tallyx::addin
