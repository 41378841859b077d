// The hourglass while a tool loads or works: a scope that shows the wait cursor and puts the previous one
// back when it ends, on every path out of it, exceptions included. Scopes nest. While one is open, a window
// procedure that lets KeepWaitCursor answer WM_SETCURSOR keeps the hourglass when the mouse moves, where the
// window class's arrow would otherwise come back.
#pragma once

#include <windows.h>

namespace tallyx::addin::kits {

class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

  static bool Active();

 private:
  HCURSOR previous_;
};

// For WM_SETCURSOR: true (the message is answered) while a WaitCursor is open on this thread.
bool KeepWaitCursor();

}  // namespace tallyx::addin::kits
