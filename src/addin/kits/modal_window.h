// A window of our own run modally: its owner disabled, a message loop with dialog keys (Tab, Enter, Esc)
// until the window says it is done, the owner enabled again and activated.
#pragma once

#include <windows.h>

namespace tallyx::addin {

// Shows `window` and runs until `*done` is set (or WM_QUIT arrives, which is posted again for the caller).
void RunModal(HWND window, HWND owner, const bool* done);

// A system icon or cursor by number (IDI_..., IDC_...), as the wide functions take it.
inline LPCWSTR SystemResource(WORD id) { return reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(id)); }
inline constexpr WORD kIconApplication = 32512, kIconError = 32513, kIconQuestion = 32514, kIconWarning = 32515,
                      kIconInformation = 32516, kCursorArrow = 32512, kCursorWait = 32514;

// The window Excel's dialogs belong to: the active window of this thread, or none.
HWND DialogOwner();

// Registers a window class of this module once; false when it cannot be.
bool RegisterWindowClass(const wchar_t* name, WNDPROC procedure);

}  // namespace tallyx::addin
