// Spin boxes; see spin_box.h.
#include "addin/kits/spin_box.h"

#include <commctrl.h>

namespace tallyx::addin::kits {

HWND AddSpinBox(Window& window, int id, RECT bounds, int minimum, int maximum, int value) {
  // ES_NUMBER lets only digits be typed.
  HWND edit = window.AddControl(L"EDIT", L"", WS_TABSTOP | WS_BORDER | ES_NUMBER, id, bounds, 0);
  HWND arrows =
      window.AddControl(UPDOWN_CLASSW, L"", UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS, id + 1,
                        Bounds(0, 0, 0, 0));
  if (!edit || !arrows) return nullptr;
  // The buddy is set first, then the range, then the position; with UDS_SETBUDDYINT the position
  // appears as the edit box's text.
  SendMessageW(arrows, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
  SendMessageW(arrows, UDM_SETRANGE32, static_cast<WPARAM>(minimum), static_cast<LPARAM>(maximum));
  SendMessageW(arrows, UDM_SETPOS32, 0, static_cast<LPARAM>(value));
  return edit;
}

std::optional<int> SpinBoxValue(const Window& window, int id) {
  BOOL failed = FALSE;
  // The arrows read the number back from the edit box and set failed when the text is not a number
  // or is out of range.
  const LRESULT value = SendMessageW(window.Control(id + 1), UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&failed));
  if (failed) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace tallyx::addin::kits
