// The open and save file dialogs; see file_dialog.h.
#include "addin/kits/file_dialog.h"

#include <commdlg.h>

#include "platform/win32/wide_text.h"

namespace tallyx::addin::kits {
namespace {

using platform::Utf16;
using platform::Utf8;

enum class Kind { kOpen, kSave };

std::optional<ChosenFile> Ask(HWND owner, const FileRequest& request, Kind kind) {
  const std::wstring filter = SystemFilter(request.filter), title = Utf16(request.title),
                     folder = Utf16(request.folder), extension = Utf16(request.default_extension);
  std::wstring buffer = Utf16(request.file_name);
  // The buffer is padded with NULs to MAX_PATH * 4 characters: it carries the starting name in,
  // and the dialog writes the chosen path back into it, up to nMaxFile characters.
  buffer.resize(MAX_PATH * 4, L'\0');
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  // With an empty filter the dialog shows no file types, and nFilterIndex 1 picks the first pair
  // when there is one.
  dialog.lpstrFilter = request.filter.empty() ? nullptr : filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = buffer.data();
  dialog.nMaxFile = static_cast<DWORD>(buffer.size());
  dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  dialog.lpstrTitle = title.empty() ? nullptr : title.c_str();
  dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  // OFN_NOCHANGEDIR keeps the process's current directory from following the folder the user
  // browsed to.
  dialog.Flags = OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (kind == Kind::kOpen) dialog.Flags |= OFN_FILEMUSTEXIST;
  if (kind == Kind::kSave && request.ask_overwrite) dialog.Flags |= OFN_OVERWRITEPROMPT;
  const BOOL chosen = kind == Kind::kOpen ? GetOpenFileNameW(&dialog) : GetSaveFileNameW(&dialog);
  if (!chosen) return std::nullopt;
  // c_str() stops at the first NUL, so the padding is dropped and only the chosen path is
  // converted.
  return ChosenFile{Utf8(std::wstring(buffer.c_str())), static_cast<int>(dialog.nFilterIndex)};
}

}  // namespace

// For example, "Text Files|*.txt" becomes "Text Files\0*.txt\0\0", and the string's own terminator
// follows.
std::wstring SystemFilter(const std::string& filter) {
  std::wstring wide = Utf16(filter);
  for (wchar_t& c : wide) {
    if (c == L'|') c = L'\0';
  }
  wide.push_back(L'\0');
  wide.push_back(L'\0');
  return wide;
}

std::optional<ChosenFile> AskOpenFile(HWND owner, const FileRequest& request) {
  return Ask(owner, request, Kind::kOpen);
}

std::optional<ChosenFile> AskSaveFile(HWND owner, const FileRequest& request) {
  return Ask(owner, request, Kind::kSave);
}

}  // namespace tallyx::addin::kits
