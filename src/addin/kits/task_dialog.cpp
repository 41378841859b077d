/*
 * Shows the add-in's messages in the common-controls task dialog. TaskMessageDlg activates the
 * module's manifest, finds TaskDialogIndirect in comctl32 at run time, converts line breaks, maps
 * the buttons and icon into the config, and turns the pressed button into IDOK, IDYES or IDNO,
 * with 0 when nothing could be shown. WindowsUi::ShowMessage adds the record-manager loader's
 * reason to the text and returns the pressed id as a MessageResult. Neither function lets an
 * exception escape.
 */
#include <windows.h>

#include "addin/kits/task_dialog.h"

#include <commctrl.h>

#include "addin/kits/com_variant.h"
#include "addin/kits/dll_module.h"
#include "addin/kits/modal_window.h"
#include "addin/kits/record_manager_note.h"

namespace tallyx::addin {
namespace {

// The messages write "\r" for a line break; the task dialog wants "\n".
std::wstring LineBreaks(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\r') {
      out += L'\n';
      // A "\r\n" pair becomes a single "\n"; for example, "a\r\nb" and "a\rb" both become "a\nb".
      if (i + 1 < text.size() && text[i + 1] == L'\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Activates the comctl32 version 6 manifest of this module (resource 2) for a scope, so that the task dialog
// exists even when the host process itself asks only for the old controls.
class ScopedActivationContext {
 public:
  ScopedActivationContext() {
    ACTCTXW context{};
    context.cbSize = sizeof context;
    context.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
    context.hModule = ModuleHandle();
    context.lpResourceName = SystemResource(2);
    handle_ = CreateActCtxW(&context);
    // When creation or activation fails, cookie_ stays 0, so the destructor skips deactivation and
    // the dialog is tried in the current context.
    if (handle_ != INVALID_HANDLE_VALUE && !ActivateActCtx(handle_, &cookie_)) cookie_ = 0;
  }
  ~ScopedActivationContext() {
    if (cookie_) DeactivateActCtx(0, cookie_);
    if (handle_ != INVALID_HANDLE_VALUE) ReleaseActCtx(handle_);
  }
  ScopedActivationContext(const ScopedActivationContext&) = delete;
  ScopedActivationContext& operator=(const ScopedActivationContext&) = delete;

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  ULONG_PTR cookie_ = 0;
};

using TaskDialogIndirectFn = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

}  // namespace

int TaskMessageDlg(const std::wstring& title, const std::wstring& heading, const std::wstring& text,
                   dialogs::DefaultButton default_button, dialogs::MessageIcon icon,
                   dialogs::MessageButtons buttons) noexcept {
  try {
    ScopedActivationContext context;
    // Loaded while the context is active, so the comctl32 that resolves is the one named by the
    // manifest; every later exit frees it.
    HMODULE comctl = LoadLibraryW(L"comctl32.dll");
    // 0 means the message was not shown.
    if (!comctl) return 0;
    const auto task_dialog =
        reinterpret_cast<TaskDialogIndirectFn>(reinterpret_cast<void*>(GetProcAddress(comctl, "TaskDialogIndirect")));
    if (!task_dialog) {
      FreeLibrary(comctl);
      return 0;
    }
    const std::wstring shown_title = Utf16(dialogs::DialogTitle(Utf8(title)));
    const std::wstring content = LineBreaks(text);
    const std::wstring instruction = LineBreaks(heading);

    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    // With TDF_POSITION_RELATIVE_TO_WINDOW, the dialog is centred over this window.
    config.hwndParent = GetActiveWindow();
    config.hInstance = ModuleHandle();
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
    config.pszWindowTitle = shown_title.c_str();
    config.pszMainInstruction = instruction.c_str();
    config.pszContent = content.c_str();
    if (buttons == dialogs::MessageButtons::kYesNo) {
      config.dwCommonButtons = TDCBF_YES_BUTTON | TDCBF_NO_BUTTON;
      // Any other default leaves nDefaultButton at 0, so the task dialog uses its first button.
      if (default_button == dialogs::DefaultButton::kYes) config.nDefaultButton = IDYES;
      if (default_button == dialogs::DefaultButton::kNo) config.nDefaultButton = IDNO;
      config.dwFlags &= ~TDF_ALLOW_DIALOG_CANCELLATION;  // a question is answered, not dismissed
    } else {
      config.dwCommonButtons = TDCBF_OK_BUTTON;
    }
    switch (icon) {
      case dialogs::MessageIcon::kInformation: config.pszMainIcon = TD_INFORMATION_ICON; break;
      case dialogs::MessageIcon::kWarning: config.pszMainIcon = TD_WARNING_ICON; break;
      case dialogs::MessageIcon::kError: config.pszMainIcon = TD_ERROR_ICON; break;
      case dialogs::MessageIcon::kQuestion:
        // The question icon has no TD_ constant, so it is passed as an icon handle.
        config.dwFlags |= TDF_USE_HICON_MAIN;
        config.hMainIcon = LoadIconW(nullptr, SystemResource(kIconQuestion));
        break;
      case dialogs::MessageIcon::kNone: break;
    }
    int pressed = 0;
    const HRESULT hr = task_dialog(&config, &pressed, nullptr, nullptr);
    FreeLibrary(comctl);
    if (FAILED(hr)) return 0;
    // IDCANCEL, from Esc or the close box, counts as OK for a message and as No for a question.
    if (pressed == IDCANCEL) return buttons == dialogs::MessageButtons::kYesNo ? IDNO : IDOK;
    // Any other id becomes 0.
    return pressed == IDOK || pressed == IDYES || pressed == IDNO ? pressed : 0;
  } catch (...) {
    return 0;
  }
}

dialogs::MessageResult WindowsUi::ShowMessage(const dialogs::MessageRequest& request) noexcept {
  try {
    const int pressed =
        TaskMessageDlg(Utf16(request.title), Utf16(request.heading), Utf16(WithRecordManagerReason(request.text)),
                       request.default_button, request.icon, request.buttons);
    // The pressed id is cast directly to a MessageResult, so a dialog that failed gives the
    // enumerator with value 0.
    return static_cast<dialogs::MessageResult>(pressed);
  } catch (...) {
    // An exception, for example from a UTF conversion, is reported as not shown.
    return dialogs::MessageResult::kNotShown;
  }
}

}  // namespace tallyx::addin
