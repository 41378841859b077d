// The system's open and save file dialogs behind one request, so that every tool window asks for a file
// the same way: a title, a filter in the tools' "Text Files|*.txt|All Files|*.*" form, a starting folder and
// name, and an extension put on a name typed without one.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace tallyx::addin::kits {

struct FileRequest {
  std::string title;
  std::string filter;  // pairs of "text|pattern", separated by "|"
  std::string folder;  // where the dialog starts; the system's choice when empty
  std::string file_name;
  // Without its dot ("tly"); added to a chosen name that has no extension. Empty adds nothing.
  std::string default_extension;
  // Save only: the system's own "replace it?" question. Off where the tool asks in its own words.
  bool ask_overwrite = false;
};

struct ChosenFile {
  std::string path;
  int filter_index = 1;  // 1-based, as the dialog reports it
};

// Nothing when the user cancels (or the dialog could not be shown). An open dialog accepts existing files
// only.
std::optional<ChosenFile> AskOpenFile(HWND owner, const FileRequest& request);
std::optional<ChosenFile> AskSaveFile(HWND owner, const FileRequest& request);

// The filter as the system wants it: each "|" a NUL, the whole ending in two NULs.
std::wstring SystemFilter(const std::string& filter);

}  // namespace tallyx::addin::kits
