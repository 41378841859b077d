// The error list window TorvErrorFrm over its model (dialogs/error_list.h): in HTML mode an alert window
// ("System Error Messages") with the position "n of m", Previous, Next, Close and a popup menu with
// "Save Errors..." and "Close"; otherwise a plain window without a caption bar showing "Total Errors: n" with
// Previous, Next, Save and Close. Closing either clears the list.
#pragma once

#include <windows.h>

#include "dialogs/error_list.h"

namespace tallyx::addin {

class TorvErrorFrm {
 public:
  TorvErrorFrm() = default;
  ~TorvErrorFrm();
  TorvErrorFrm(const TorvErrorFrm&) = delete;
  TorvErrorFrm& operator=(const TorvErrorFrm&) = delete;

  dialogs::ErrorListModel& model() { return model_; }
  void AddMessage(const std::string& text) noexcept { model_.AddMessage(text); }
  size_t MessageCount() const { return model_.MessageCount(); }
  void ClearMessages() { model_.ClearMessages(); }

  // Modal; returns at once when the list is empty.
  void ShowModal();
  HWND window() const { return window_; }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l);
  bool Create();
  void Refresh();
  void Save();
  void Close();
  void Paint();

  dialogs::ErrorListModel model_;
  HWND window_ = nullptr;
  HWND total_ = nullptr, previous_ = nullptr, next_ = nullptr;
  bool done_ = false;
};

}  // namespace tallyx::addin
