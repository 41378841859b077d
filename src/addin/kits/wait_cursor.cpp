// The wait cursor scope. The count of open scopes is per thread: the cursor belongs to the thread whose
// windows show it.
#include "addin/kits/wait_cursor.h"

#include "addin/kits/modal_window.h"

namespace tallyx::addin::kits {
namespace {

thread_local int open_scopes = 0;

HCURSOR Hourglass() { return LoadCursorW(nullptr, SystemResource(kCursorWait)); }

}  // namespace

WaitCursor::WaitCursor() : previous_(SetCursor(Hourglass())) { ++open_scopes; }

WaitCursor::~WaitCursor() {
  --open_scopes;
  SetCursor(previous_);
}

bool WaitCursor::Active() { return open_scopes > 0; }

bool KeepWaitCursor() {
  if (!WaitCursor::Active()) return false;
  SetCursor(Hourglass());
  return true;
}

}  // namespace tallyx::addin::kits
