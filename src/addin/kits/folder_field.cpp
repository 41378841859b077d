// The folder field and the folder picker. The picker needs COM on the calling thread, as Excel's main thread
// has it; the older browser serves where the file dialog cannot be created.
#include "addin/kits/folder_field.h"

#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>

#include "addin/kits/com.h"

namespace tallyx::addin::kits {
namespace {

constexpr wchar_t kClassName[] = L"TallyxFolderField";
// The button keeps a fixed width with a gap before it, so in a field 200 pixels wide the edit box
// gets 170.
constexpr int kButtonWidth = 26, kGap = 4;

// The file dialog in folder mode; nothing with `shown` false when it cannot be created.
std::optional<std::wstring> PickWithFileDialog(HWND owner, const std::wstring& title, const std::wstring& start,
                                               bool& shown) {
  // `shown` stays false until the dialog exists, and PickFolder falls back to the older browser
  // only then.
  shown = false;
  ComPtr<IFileOpenDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                              dialog.ReceiveVoid()))) {
    return std::nullopt;
  }
  FILEOPENDIALOGOPTIONS options = 0;
  // The existing options are read and extended so the dialog's default flags are kept.
  dialog->GetOptions(&options);
  dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
  if (!title.empty()) dialog->SetTitle(title.c_str());
  if (!start.empty()) {
    ComPtr<IShellItem> folder;
    // The start folder is used only when it parses to a shell item; otherwise the dialog chooses
    // its own.
    if (SUCCEEDED(SHCreateItemFromParsingName(start.c_str(), nullptr, IID_IShellItem, folder.ReceiveVoid()))) {
      dialog->SetFolder(folder.get());
    }
  }
  // From here a cancel or a failure returns nothing and does not lead to the fallback browser.
  shown = true;
  if (FAILED(dialog->Show(owner))) return std::nullopt;  // also when cancelled
  ComPtr<IShellItem> result;
  if (FAILED(dialog->GetResult(result.Receive()))) return std::nullopt;
  wchar_t* path = nullptr;
  if (FAILED(result->GetDisplayName(SIGDN_FILESYSPATH, &path)) || !path) return std::nullopt;
  std::wstring out(path);
  // The shell allocates the display name, so it is freed with CoTaskMemFree once copied.
  CoTaskMemFree(path);
  return out;
}

int CALLBACK BrowseCallback(HWND window, UINT message, LPARAM, LPARAM data) {
  // `data` is the start path given in info.lParam, and TRUE says it is a path string rather than
  // an ID list. The string outlives the call because SHBrowseForFolderW is modal.
  if (message == BFFM_INITIALIZED && data) SendMessageW(window, BFFM_SETSELECTIONW, TRUE, data);
  return 0;
}

std::optional<std::wstring> PickWithBrowser(HWND owner, const std::wstring& title, const std::wstring& start) {
  BROWSEINFOW info{};
  info.hwndOwner = owner;
  info.lpszTitle = title.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  info.lpfn = &BrowseCallback;
  info.lParam = start.empty() ? 0 : reinterpret_cast<LPARAM>(start.c_str());
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
  if (!chosen) return std::nullopt;
  wchar_t path[MAX_PATH] = L"";
  // This fails for a chosen item that is not a file-system folder. The ID list is freed either
  // way.
  const bool ok = SHGetPathFromIDListW(chosen, path);
  CoTaskMemFree(chosen);
  if (!ok) return std::nullopt;
  return std::wstring(path);
}

}  // namespace

std::optional<std::wstring> PickFolder(HWND owner, const std::wstring& title, const std::wstring& start) {
  bool shown = false;
  std::optional<std::wstring> chosen = PickWithFileDialog(owner, title, start, shown);
  // A cancel in the shell's dialog is final, and the older browser is shown only when that dialog
  // could not be created.
  if (shown) return chosen;
  return PickWithBrowser(owner, title, start);
}

FolderField::~FolderField() { Destroy(); }

bool FolderField::Create(HWND parent, int id, const RECT& area, std::wstring title) {
  title_ = std::move(title);
  const WindowSpec shape = WindowSpec::Child(kClassName, parent, id, area);
  if (!Window::Create(shape)) return false;
  const RECT client = ClientRect();
  // The width is clamped at zero, so a field narrower than the button and gap gets an empty edit
  // box rather than a negative width.
  const int edit_width = std::max(0L, client.right - kButtonWidth - kGap);
  return AddControl(L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, kEditId, Bounds(0, 0, edit_width, client.bottom),
                    WS_EX_CLIENTEDGE) &&
         AddControl(L"BUTTON", L"...", WS_TABSTOP | BS_PUSHBUTTON, kButtonId,
                    Bounds(client.right - kButtonWidth, 0, kButtonWidth, client.bottom));
}

void FolderField::Move(const RECT& area) {
  if (hwnd()) MoveWindow(hwnd(), area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
}

void FolderField::OnSize(int width, int height) {
  MoveControl(kEditId, Bounds(0, 0, std::max(0, width - kButtonWidth - kGap), height));
  MoveControl(kButtonId, Bounds(width - kButtonWidth, 0, kButtonWidth, height));
}

std::wstring FolderField::Text() const { return ControlText(kEditId); }

void FolderField::SetText(const std::wstring& folder) {
  SetControlText(kEditId, folder);
  // This is cleared after the text is set, so text placed by the program is not taken as typed and
  // is not reported through on_changed when the box loses focus.
  edited_ = false;  // set by the program, not typed
}

void FolderField::Browse() {
  if (on_browse) {
    on_browse();
    return;
  }
  // The picker is owned by the top-level window and starts in the folder currently typed.
  const std::optional<std::wstring> chosen = PickFolder(GetAncestor(hwnd(), GA_ROOT), title_, Text());
  if (!chosen) return;
  SetText(*chosen);
  // The text is set before on_changed runs, so a handler that reads Text() sees the chosen folder.
  if (on_changed) on_changed(*chosen);
}

bool FolderField::OnCommand(int id, int code, HWND) {
  if (id == kButtonId && code == BN_CLICKED) {
    Browse();
  } else if (id == kEditId && code == EN_CHANGE) {
    edited_ = true;
  } else if (id == kEditId && code == EN_KILLFOCUS && edited_) {
    edited_ = false;
    if (on_changed) on_changed(Text());
  } else {
    // Other commands return false so they are handled further up.
    return false;
  }
  return true;
}

LRESULT FolderField::OnMessage(UINT message, WPARAM w, LPARAM l) {
  // Focus given to the field goes on to its edit box, so tabbing into the field lands where the
  // user can type.
  if (message == WM_SETFOCUS && edit()) {
    SetFocus(edit());
    return 0;
  }
  return Window::OnMessage(message, w, l);
}

}  // namespace tallyx::addin::kits
