// TaskMessageDlg, the message box of every question and single message: a task dialog (comctl32 version 6,
// made available by the manifest resource of this module), modal and centred on the active window.
#pragma once

#include <string>

#include "dialogs/message_box.h"

namespace tallyx::addin {

// A blank title shows the application's, dialogs::kApplicationTitle. Returns the button pressed (IDOK, IDYES, IDNO), or
// 0 when the dialog could not be shown. Never throws.
int TaskMessageDlg(const std::wstring& title, const std::wstring& heading, const std::wstring& text,
                   dialogs::DefaultButton default_button, dialogs::MessageIcon icon,
                   dialogs::MessageButtons buttons) noexcept;

// The message box for the tool models. A message reporting the record manager inactive also says why it did
// not load (record_manager_note.h).
class WindowsUi final : public dialogs::Ui {
 public:
  dialogs::MessageResult ShowMessage(const dialogs::MessageRequest& request) noexcept override;
};

}  // namespace tallyx::addin
