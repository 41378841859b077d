// The progress bar over PROGRESS_CLASS.
#include "addin/kits/progress_bar.h"

#include <commctrl.h>

#include <algorithm>

#include "addin/kits/dll_module.h"

namespace tallyx::addin::kits {

// Fails when the control cannot be created; the range and position are still kept, so the other
// methods work without a window.
bool ProgressBar::Create(HWND parent, int id, const RECT& area) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  window_ = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE | PBS_SMOOTH, area.left, area.top,
                            area.right - area.left, area.bottom - area.top, parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ModuleHandle(), nullptr);
  if (!window_) return false;
  // Applies the range set before creation (100 by default) to the new control and resets the
  // position to 0.
  Start(total_);
  return true;
}

void ProgressBar::Move(const RECT& area) {
  if (window_) MoveWindow(window_, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
}

void ProgressBar::Start(int total) {
  // A total of 0 or below becomes 1, so the range never collapses; for example, Start(0) gives the
  // range 0 to 1.
  total_ = std::max(total, 1);
  position_ = 0;
  if (!window_) return;
  SendMessageW(window_, PBM_SETRANGE32, 0, total_);
  SendMessageW(window_, PBM_SETPOS, 0, 0);
  UpdateWindow(window_);
}

void ProgressBar::SetPosition(int position) {
  // For example, with a total of 10, SetPosition(12) gives 10 and SetPosition(-3) gives 0, so Step
  // past the end stays full.
  position_ = std::clamp(position, 0, total_);
  if (!window_) return;
  SendMessageW(window_, PBM_SETPOS, static_cast<WPARAM>(position_), 0);
  UpdateWindow(window_);
}

void ProgressBar::Show(bool visible) {
  if (window_) ShowWindow(window_, visible ? SW_SHOW : SW_HIDE);
}

}  // namespace tallyx::addin::kits
