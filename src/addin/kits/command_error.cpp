// The command error handler of command_error.h.
#include "addin/kits/command_error.h"

#include <string>

#include "addin/kits/com_variant.h"
#include "addin/kits/task_dialog.h"
#include "platform/text.h"

namespace tallyx::addin {

// The search ignores ASCII case, so "Invalid index" in any spelling also makes the error silent.
bool ErrorHandled(std::string_view message) {
  return platform::UpperAscii(message).find("INVALID INDEX") != std::string::npos;
}

void ShowCommandError(const char* message) noexcept {
  try {
    // A null message shows as empty; any failure while converting or showing the box is swallowed,
    // keeping the function noexcept.
    TaskMessageDlg(L"", L"Tallyx", Utf16(message ? message : ""), dialogs::DefaultButton::kNone,
                   dialogs::MessageIcon::kError, dialogs::MessageButtons::kOk);
  } catch (...) {
  }
}

}  // namespace tallyx::addin
