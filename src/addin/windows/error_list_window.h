// The error list window TorvErrorFrm over its model (dialogs/error_list.h): in HTML mode an alert window
// ("System Error Messages") with the position "n of m", Previous, Next, Close and a popup menu with
// "Save Errors..." and "Close"; otherwise a plain window without a caption bar showing "Total Errors: n" with
// Previous, Next, Save and Close. Closing either clears the list.
#pragma once

#include <windows.h>

#include "addin/kits/window.h"
#include "dialogs/error_list.h"

namespace tallyx::addin {

class TorvErrorFrm final : public Window {
 public:
  TorvErrorFrm() = default;
  ~TorvErrorFrm() override;

  dialogs::ErrorListModel& model() { return model_; }
  void AddMessage(const std::string& text) noexcept { model_.AddMessage(text); }
  size_t MessageCount() const { return model_.MessageCount(); }
  void ClearMessages() { model_.ClearMessages(); }

  // Modal; returns at once when the list is empty.
  void ShowModal();

 private:
  bool Create();
  void Refresh();
  void Save();
  void Close();
  void ShowMenu(LPARAM at);

  bool OnCommand(int id, int code, HWND control) override;
  void OnPaint(HDC dc, const PAINTSTRUCT& paint) override;
  void OnClose() override { Close(); }
  LRESULT OnMessage(UINT message, WPARAM w, LPARAM l) override;

  dialogs::ErrorListModel model_;
};

}  // namespace tallyx::addin
