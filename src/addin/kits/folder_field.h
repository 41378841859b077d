// A folder field: an edit box for a folder path with a "..." button beside it that opens the system's
// folder picker. The tools use it for the company data folder. The field is a child Window of its own
// holding the two controls (WS_EX_CONTROLPARENT, so Tab moves through both), and tells its owner when the
// user chose a folder or left the edit box, which is when the tools remember the folder.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "addin/kits/window.h"

namespace tallyx::addin::kits {

// The folder picker: the shell's file dialog in folder mode, or the older folder browser where that dialog
// is missing. Starts in `start` when it exists. Nothing when the user cancels.
std::optional<std::wstring> PickFolder(HWND owner, const std::wstring& title, const std::wstring& start);

class FolderField : public Window {
 public:
  FolderField() = default;
  ~FolderField() override;

  // `title` is the picker's title.
  bool Create(HWND parent, int id, const RECT& area, std::wstring title);
  void Move(const RECT& area);

  std::wstring Text() const;
  void SetText(const std::wstring& folder);
  void Browse();  // as a click on the button: on_browse when set, else the folder picker

  HWND edit() const { return Control(kEditId); }
  HWND button() const { return Control(kButtonId); }
  static constexpr int kEditId = 1, kButtonId = 2;

  // The text after the user picked a folder or left the edit box having changed it.
  std::function<void(const std::wstring&)> on_changed;
  // Replaces the folder picker, for a tool that finds the folder another way (a file dialog for a file in
  // it); it sets the text itself.
  std::function<void()> on_browse;

 protected:
  LRESULT OnMessage(UINT message, WPARAM w, LPARAM l) override;
  bool OnCommand(int id, int code, HWND control) override;
  void OnSize(int width, int height) override;

 private:
  std::wstring title_;
  bool edited_ = false;
};

}  // namespace tallyx::addin::kits
