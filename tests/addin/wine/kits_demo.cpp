// A tool-like window built from the kits, for the Wine screenshot and for checks that need a real window: a
// company folder field filled from the registry settings store, a grid of typed rows with a footer, check
// marks and a sort, and a progress bar part-way, all filled under the hourglass. When told to close (after
// the screenshot) it works the controls as a user would, through the controls' own messages, and checks
// that each change reached the model: header clicks sort, resizing a heading changes the model's width, a
// click on a check box marks the row, selection follows the list, Ctrl+C's text is on the clipboard, and a
// folder typed into the field is written to the settings when the field is left.
#include <windows.h>

#include "kits_demo.h"

#include <commctrl.h>

#include <string>
#include <thread>
#include <vector>

#include "addin/kits/com_variant.h"
#include "addin/kits/folder_field.h"
#include "addin/kits/grid_view.h"
#include "addin/kits/progress_bar.h"
#include "addin/kits/wait_cursor.h"
#include "addin/kits/window.h"
#include "checks.h"
#include "dialogs/grid_model.h"
#include "platform/settings.h"
#include "platform/win32/registry_settings.h"

namespace {

using tallyx::addin::Bounds;
using tallyx::addin::Utf16;
using tallyx::addin::Utf8;
using tallyx::dialogs::GridCell;
using tallyx::dialogs::GridColumn;
using tallyx::platform::Date;
using tallyx::platform::RegistrySettings;

constexpr UINT kFocusGrid = WM_APP + 10;
constexpr wchar_t kPickerTitle[] = L"Choose the Pastel company folder";
constexpr int kFolderId = 10, kGridId = 11, kProgressId = 12, kFolderLabel = 13, kProgressLabel = 14;

GridColumn Column(const char* name, const char* caption, int width) {
  GridColumn c;
  c.name = name;
  c.caption = caption;
  c.width = width;
  return c;
}

// Pumps the messages that the controls posted to themselves.
void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// A left click at `at` (client coordinates). The release is queued first: a control that waits for it
// inside its button-down handler, to tell a click from a drag, finds it there.
void Click(HWND control, POINT at) {
  const LPARAM where = MAKELPARAM(at.x, at.y);
  PostMessageW(control, WM_LBUTTONUP, 0, where);
  SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, where);
  Pump();
}

std::string ItemText(HWND list, int item, int sub) {
  wchar_t buffer[256] = L"";
  LVITEMW request{};
  request.iSubItem = sub;
  request.pszText = buffer;
  request.cchTextMax = 256;
  SendMessageW(list, LVM_GETITEMTEXTW, item, reinterpret_cast<LPARAM>(&request));
  return Utf8(buffer);
}

std::wstring ClipboardText(HWND owner) {
  std::wstring text;
  if (!OpenClipboard(owner)) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = p;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

// Cancels a visible window of the thread other than the one passed.
BOOL CALLBACK CancelOtherWindow(HWND window, LPARAM keep) {
  if (window != reinterpret_cast<HWND>(keep) && IsWindowVisible(window)) PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
  return TRUE;
}

class KitsDemo : public tallyx::addin::Window {
 public:
  explicit KitsDemo(tallyx::platform::SettingsStore& settings) : settings_(settings), grid_(model_) {}
  ~KitsDemo() override { Destroy(); }

  bool Make() {
    // A client area of 660 x 440, whose kits take Tab from the dialog.
    auto shape = tallyx::addin::WindowSpec::Dialog(L"TallyxKitsDemo", L"Retrieve accounts", 0, 0);
    shape.ex_style |= WS_EX_CONTROLPARENT;
    RECT frame{0, 0, 660, 440};
    AdjustWindowRectEx(&frame, shape.style, FALSE, shape.ex_style);
    shape.width = frame.right - frame.left;
    shape.height = frame.bottom - frame.top;
    if (!Create(shape)) return false;
    CenterOnWorkArea();
    return made_;
  }
  bool checks_ran() const { return checks_ran_; }

 protected:
  bool OnCreate() override {
    tallyx::addin::kits::WaitCursor hourglass;
    AddControl(L"STATIC", L"Pastel company folder:", SS_LEFT, kFolderLabel, Bounds(12, 15, 140, 20));
    if (!folder_.Create(hwnd(), kFolderId, Bounds(155, 12, 493, 23), kPickerTitle)) return false;
    folder_.SetText(Utf16(settings_.ReadText(tallyx::platform::kSettingImportData, "")));
    folder_.on_changed = [this](const std::wstring& folder) {
      settings_.WriteText(tallyx::platform::kSettingImportData, Utf8(folder));
    };

    GridColumn account = Column("GLCode", "Account", 90);
    account.movable = false;
    account.footer = tallyx::dialogs::FooterKind::kCount;
    account_ = model_.AddColumn(account);
    GridColumn description = Column("GLDescription", "Description", 190);
    description.footer = tallyx::dialogs::FooterKind::kValue;
    description.footer_value = GridCell::Text("Total");
    description_ = model_.AddColumn(description);
    date_ = model_.AddColumn(Column("LastMovement", "Last movement", 100));
    GridColumn balance = Column("Balance", "Balance", 120);
    balance.align = tallyx::dialogs::CellAlign::kRight;
    balance.thousands = true;
    balance.footer = tallyx::dialogs::FooterKind::kSum;
    balance_ = model_.AddColumn(balance);
    GridColumn blocked = Column("GLBlock", "Blocked", 70);
    blocked.align = tallyx::dialogs::CellAlign::kCenter;
    model_.AddColumn(blocked);
    GridColumn note = Column("Note", "Note", 100);
    note.visible = false;
    model_.AddColumn(note);
    struct Row {
      const char* code;
      const char* name;
      Date date;
      double balance;
      bool blocked;
    } rows[] = {{"1000/000", "Sales", {2024, 2, 28}, -125430.5, false},
                {"2000/000", "Cost of sales", {2024, 2, 27}, 70215.25, false},
                {"3050/000", "Bank charges", {2024, 1, 31}, 1250, false},
                {"4200/000", "Rent paid", {2024, 2, 1}, 24000, true},
                {"8400/000", "Petty cash", {2023, 12, 15}, 850.75, false},
                {"9500/010", "Suspense", {}, 0, true}};
    for (const Row& r : rows) {
      const tallyx::dialogs::RowId id = model_.AddRow(
          {GridCell::Text(r.code), GridCell::Text(r.name), r.date.year > 1900 ? GridCell::Date(r.date) : GridCell(),
           GridCell::Number(r.balance), GridCell::Check(r.blocked), GridCell::Text("hidden note")});
      if (r.balance > 1000 && r.balance < 100000) model_.SetChecked(id, true);
      if (std::string(r.name) == "Rent paid") rent_ = id;
    }
    model_.SortBy(balance_, false);
    model_.SelectOnly(rent_);
    model_.SetFocused(rent_);
    tallyx::addin::kits::GridView::Options options;
    options.check_marks = true;
    if (!grid_.Create(hwnd(), kGridId, Bounds(12, 47, 636, 300), options)) return false;
    list_columns_ = model_.VisibleColumns();

    AddControl(L"STATIC", L"Loading accounts: 3 of 5 files", SS_LEFT, kProgressLabel, Bounds(12, 358, 300, 18));
    if (!progress_.Create(hwnd(), kProgressId, Bounds(12, 378, 636, 16))) return false;
    progress_.Start(5);
    progress_.SetPosition(3);
    AddControl(L"BUTTON", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, Bounds(478, 404, 82, 26));
    AddControl(L"BUTTON", L"Cancel", WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL, Bounds(566, 404, 82, 26));
    made_ = true;
    PostMessageW(hwnd(), kFocusGrid, 0, 0);  // once the window is shown
    return true;
  }

  LRESULT OnMessage(UINT message, WPARAM w, LPARAM l) override {
    if (message == kFocusGrid) {
      SetFocus(grid_.list());
      return 0;
    }
    return Window::OnMessage(message, w, l);
  }

  bool OnCommand(int id, int, HWND) override {
    if (id != IDOK && id != IDCANCEL) return false;
    if (id == IDOK) RunChecks();
    EndModal(id);
    return true;
  }

 private:
  // The ListView column that shows a model column: the grid made one for each visible column, in order.
  int ListColumn(size_t model_column) const {
    for (size_t i = 0; i < list_columns_.size(); ++i) {
      if (list_columns_[i] == model_column) return static_cast<int>(i);
    }
    return -1;
  }

  void ClickHeading(size_t model_column) {
    const HWND header = reinterpret_cast<HWND>(SendMessageW(grid_.list(), LVM_GETHEADER, 0, 0));
    RECT r{};
    SendMessageW(header, HDM_GETITEMRECT, ListColumn(model_column), reinterpret_cast<LPARAM>(&r));
    Click(header, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }

  // Presses the mouse on one heading, moves it to the middle of another and lets go there.
  void DragHeading(size_t from, size_t to) {
    const HWND header = reinterpret_cast<HWND>(SendMessageW(grid_.list(), LVM_GETHEADER, 0, 0));
    RECT a{}, b{};
    SendMessageW(header, HDM_GETITEMRECT, ListColumn(from), reinterpret_cast<LPARAM>(&a));
    SendMessageW(header, HDM_GETITEMRECT, ListColumn(to), reinterpret_cast<LPARAM>(&b));
    const int y = (a.top + a.bottom) / 2;
    SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM((a.left + a.right) / 2, y));
    for (int x = (a.left + a.right) / 2; x <= (b.left + b.right) / 2; x += 10) {
      SendMessageW(header, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
    }
    SendMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM((b.left + b.right) / 2 + 5, y));
    Pump();
  }

  // The model columns in the order the header shows them.
  std::vector<size_t> HeaderOrder() const {
    std::vector<int> order(list_columns_.size());
    SendMessageW(grid_.list(), LVM_GETCOLUMNORDERARRAY, order.size(), reinterpret_cast<LPARAM>(order.data()));
    std::vector<size_t> columns;
    for (int i : order) columns.push_back(list_columns_.at(static_cast<size_t>(i)));
    return columns;
  }

  void RunChecks() {
    checks_ran_ = true;
    const HWND list = grid_.list();
    // What was drawn is what the model holds.
    CHECK(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 6);
    const HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    CHECK(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0) == 5);  // the note column is hidden
    CHECK_EQ_TEXT(ItemText(list, 0, ListColumn(balance_)), model_.CellText(0, balance_), "first balance");
    CHECK_EQ_TEXT(ItemText(list, 0, ListColumn(description_)), "Cost of sales", "largest balance first");
    const int rent = static_cast<int>(*model_.PositionOf(rent_));
    CHECK(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0) == 1);
    CHECK((SendMessageW(list, LVM_GETITEMSTATE, rent, LVIS_SELECTED) & LVIS_SELECTED) != 0);
    CHECK(((SendMessageW(list, LVM_GETITEMSTATE, rent, LVIS_STATEIMAGEMASK) & LVIS_STATEIMAGEMASK) >> 12) == 2);
    CHECK(((SendMessageW(list, LVM_GETITEMSTATE, 5, LVIS_STATEIMAGEMASK) & LVIS_STATEIMAGEMASK) >> 12) == 1);
    CHECK(SendMessageW(progress_.window(), PBM_GETPOS, 0, 0) == 3);

    // Selecting in the list selects in the model.
    LVITEMW state{};
    state.stateMask = state.state = LVIS_SELECTED;
    SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
    CHECK(model_.IsSelected(model_.RowAt(0)));
    CHECK(model_.SelectedShownRows().size() == 2);

    // Ctrl+C's text.
    grid_.CopyToClipboard();
    CHECK(ClipboardText(hwnd()) == Utf16(model_.CopyText()));
    CHECK(model_.CopyText().rfind("Account\tDescription\tLast movement\tBalance\tBlocked\r\n", 0) == 0);

    // Header clicks sort: ascending first, then the other way; the selection stays with its rows.
    ClickHeading(account_);
    CHECK(model_.sort_column() == account_ && model_.sort_ascending());
    CHECK_EQ_TEXT(ItemText(list, 0, ListColumn(account_)), "1000/000", "sorted by account");
    CHECK((SendMessageW(list, LVM_GETITEMSTATE, *model_.PositionOf(rent_), LVIS_SELECTED) & LVIS_SELECTED) != 0);
    ClickHeading(account_);
    CHECK(!model_.sort_ascending());
    CHECK_EQ_TEXT(ItemText(list, 0, ListColumn(account_)), "9500/010", "sorted by account, descending");

    // A click on a row's check box marks it, and a second one clears it.
    const tallyx::dialogs::RowId first = model_.RowAt(0);
    const bool was_checked = model_.IsChecked(first);
    RECT item{};
    item.left = LVIR_BOUNDS;
    SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
    Click(list, POINT{item.left + 8, (item.top + item.bottom) / 2});
    CHECK(model_.IsChecked(first) != was_checked);
    Click(list, POINT{item.left + 8, (item.top + item.bottom) / 2});
    CHECK(model_.IsChecked(first) == was_checked);

    // A filter set by the tool shows in the list at once; clearing it brings every row back.
    model_.SetFilter("SALES");
    grid_.Reload();
    CHECK(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 2);  // "Cost of sales" and "Sales"
    CHECK_EQ_TEXT(model_.FooterText(balance_), "-55,215.25", "footer over the filtered rows");
    model_.SetFilter("");
    grid_.Reload();
    CHECK(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 6);

    // Resizing a heading changes the model's width.
    SendMessageW(list, LVM_SETCOLUMNWIDTH, ListColumn(description_), 230);
    Pump();
    CHECK(model_.column(description_).width == 230);

    // Dragging a heading to another place reorders the model's columns; the fixed first column stays.
    DragHeading(description_, balance_);
    CHECK(HeaderOrder() == model_.VisibleColumns());
    CHECK(model_.VisibleColumns() != std::vector<size_t>({account_, description_, date_, balance_, 4}));
    CHECK(model_.VisibleColumns().front() == account_);
    const std::vector<size_t> before_fixed = model_.VisibleColumns();
    DragHeading(account_, balance_);
    CHECK(model_.VisibleColumns() == before_fixed);
    CHECK(HeaderOrder() == before_fixed);

    // The hourglass comes and goes, also when the work fails.
    const HCURSOR before = GetCursor();
    try {
      tallyx::addin::kits::WaitCursor hourglass;
      CHECK(tallyx::addin::kits::WaitCursor::Active());
      throw 1;
    } catch (int) {
    }
    CHECK(GetCursor() == before);
    CHECK(!tallyx::addin::kits::WaitCursor::Active());

    // The "..." button opens the folder picker under the field's title; cancelling it changes nothing.
    const std::wstring folder_before = folder_.Text();
    bool picker_seen = false;
    std::thread closer([&picker_seen, main = GetCurrentThreadId(), demo = hwnd()] {
      for (int i = 0; i < 150; ++i) {
        Sleep(100);
        HWND picker = FindWindowW(nullptr, kPickerTitle);
        if (picker && IsWindowVisible(picker)) {
          picker_seen = true;
          Sleep(300);
          PostMessageW(picker, WM_COMMAND, IDCANCEL, 0);
          return;
        }
      }
      // Not found under its title: close whatever the thread shows besides the demo, so the run goes on.
      EnumThreadWindows(main, &CancelOtherWindow, reinterpret_cast<LPARAM>(demo));
    });
    SendMessageW(folder_.button(), BM_CLICK, 0, 0);
    closer.join();
    CHECK(picker_seen);
    CHECK(folder_.Text() == folder_before);

    // A folder typed into the field is remembered when the field is left.
    SetFocus(folder_.edit());
    SendMessageW(folder_.edit(), EM_SETSEL, 0, -1);
    SendMessageW(folder_.edit(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"D:\\Pastel\\Other"));
    SetFocus(list);
    CHECK_EQ_TEXT(settings_.ReadText(tallyx::platform::kSettingImportData, ""), "D:\\Pastel\\Other", "folder left");
  }

  tallyx::platform::SettingsStore& settings_;
  tallyx::dialogs::GridModel model_;
  tallyx::addin::kits::GridView grid_;
  tallyx::addin::kits::FolderField folder_;
  tallyx::addin::kits::ProgressBar progress_;
  size_t account_ = 0, description_ = 0, date_ = 0, balance_ = 0;
  std::vector<size_t> list_columns_;
  tallyx::dialogs::RowId rent_ = 0;
  bool made_ = false, checks_ran_ = false;
};

bool KeyExists(const std::wstring& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

DWORD ValueType(const std::wstring& path, const wchar_t* name) {
  DWORD type = REG_NONE;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
    RegQueryValueExW(key, name, nullptr, &type, nullptr, nullptr);
    RegCloseKey(key);
  }
  return type;
}

// The registry store against the registry itself: types as written, defaults, a text stored without its
// terminating zero by another program, removal of a value and of the key.
void CheckRegistrySettings(RegistrySettings& settings) {
  namespace p = tallyx::platform;
  const std::wstring path = settings.key_path();
  CHECK(!KeyExists(path));
  CHECK_EQ_TEXT(settings.ReadText(p::kSettingImportData, "none"), "none", "missing key");
  CHECK(settings.ReadDword(p::kSettingImportMaster, 7) == 7);
  CHECK(settings.Remove(p::kSettingImportData));  // nothing to remove

  const std::string folder = "C:\\Pastel\\Caf\xC3\xA9 Demo";
  CHECK(settings.WriteText(p::kSettingImportData, folder));
  CHECK(settings.WriteDword(p::kSettingImportMaster, 13));
  CHECK(settings.WriteBool(p::kSettingBlockedAccount, true));
  CHECK(settings.WriteInteger(p::kSettingCheckAccount, -2));
  CHECK(ValueType(path, L"ImportData") == REG_SZ);
  CHECK(ValueType(path, L"ImportMaster") == REG_DWORD);
  CHECK_EQ_TEXT(settings.ReadText("importdata", ""), folder, "text read back");
  CHECK(settings.ReadDword(p::kSettingImportMaster, 0) == 13);
  CHECK(settings.ReadBool(p::kSettingBlockedAccount, false));
  CHECK(settings.ReadInteger(p::kSettingCheckAccount, 0) == -2);
  CHECK(settings.ReadDword(p::kSettingImportData, 9) == 9);  // a text is no number
  CHECK_EQ_TEXT(settings.ReadText(p::kSettingImportMaster, "x"), "x", "a number is no text");

  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
    const wchar_t unterminated[] = {L'E', L':', L'\\', L'X'};
    RegSetValueExW(key, L"UserID", 0, REG_SZ, reinterpret_cast<const BYTE*>(unterminated), sizeof unterminated);
    RegCloseKey(key);
  }
  CHECK_EQ_TEXT(settings.ReadText(p::kSettingUserId, ""), "E:\\X", "text without its terminating zero");

  CHECK(settings.Remove(p::kSettingImportMaster));
  CHECK(settings.ReadDword(p::kSettingImportMaster, 5) == 5);
  CHECK(settings.RemoveKey());
  CHECK(!KeyExists(path));
  CHECK(settings.RemoveKey());
}

}  // namespace

bool ShowKitsDemo() {
  const int failures = g_failures;
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  RegistrySettings settings(HKEY_CURRENT_USER,
                            "Software\\Orvane\\Tallyx2009 kits test " + std::to_string(GetCurrentProcessId()));
  CheckRegistrySettings(settings);
  CHECK(settings.WriteText(tallyx::platform::kSettingImportData, "C:\\Pastel\\Demo Trading"));
  {
    KitsDemo demo(settings);
    CHECK(demo.Make());
    const int result = demo.ShowModal(nullptr);
    CHECK(result == IDOK);
    CHECK(demo.checks_ran());
  }
  CHECK(settings.RemoveKey());
  CoUninitialize();
  return g_failures == failures;
}
