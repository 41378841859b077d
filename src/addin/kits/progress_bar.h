// A progress bar (the common control) for long work on the window's own thread: each change repaints the
// bar at once, since the thread does not get back to its message loop until the work is done.
#pragma once

#include <windows.h>

namespace tallyx::addin::kits {

class ProgressBar {
 public:
  ProgressBar() = default;
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  bool Create(HWND parent, int id, const RECT& area);
  void Move(const RECT& area);

  // Steps run from 0 to `total`; a total below 1 is taken as 1.
  void Start(int total);
  void SetPosition(int position);  // kept within 0..total
  void Step(int by = 1) { SetPosition(position_ + by); }
  void Show(bool visible);

  int position() const { return position_; }
  int total() const { return total_; }
  HWND window() const { return window_; }

 private:
  HWND window_ = nullptr;
  int total_ = 100, position_ = 0;
};

}  // namespace tallyx::addin::kits
