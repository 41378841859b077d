/*
 * Helpers for the add-in's own windows: the owner for dialogs, one-time class registration in this
 * module, and a modal loop. The loop disables the owner, pumps messages with dialog keys until the
 * caller's flag turns true, and then gives the owner back its state and activation.
 */
#include "addin/kits/modal_window.h"

#include "addin/kits/dll_module.h"

namespace tallyx::addin {

HWND DialogOwner() { return GetActiveWindow(); }

bool RegisterWindowClass(const wchar_t* name, WNDPROC procedure) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  // A class that is already registered counts as success, so repeated Create calls are harmless.
  if (GetClassInfoExW(ModuleHandle(), name, &existing)) return true;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = procedure;
  wc.hInstance = ModuleHandle();
  wc.hCursor = LoadCursorW(nullptr, SystemResource(kCursorArrow));
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = name;
  return RegisterClassExW(&wc) != 0;
}

void RunModal(HWND window, HWND owner, const bool* done) {
  // The owner is re-enabled only if this call disabled it, so an owner that was already disabled
  // stays disabled.
  const bool owner_enabled = owner && IsWindowEnabled(owner);
  if (owner_enabled) EnableWindow(owner, FALSE);
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  MSG msg;
  bool quit = false;
  int exit_code = 0;
  while (!*done) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    // WM_QUIT ends the loop, and its exit code is posted again at the end so the outer loop also
    // stops.
    if (got == 0) {
      quit = true;
      exit_code = static_cast<int>(msg.wParam);
      break;
    }
    // GetMessageW returns -1 on error; the loop stops instead of spinning.
    if (got < 0) break;
    if (!IsDialogMessageW(window, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  if (owner_enabled) EnableWindow(owner, TRUE);
  ShowWindow(window, SW_HIDE);
  if (owner) SetActiveWindow(owner);
  if (quit) PostQuitMessage(exit_code);
}

}  // namespace tallyx::addin
