// Checks of the window base under Wine and a virtual X display:
//   tallyx_window_client
// a window finds its object from its first messages on; an exception in a handler is kept inside the
// window procedure (the message counts as handled, a creation is refused); notifications reach an attached
// control first; the modal run ends by EndModal, by closing and by the window's destruction. Prints PASS
// last when every check held.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>

#include "addin/kits/dll_module.h"
#include "addin/kits/window.h"
#include "checks.h"

namespace {

using tallyx::addin::Bounds;
using tallyx::addin::ChildControl;
using tallyx::addin::Window;
using tallyx::addin::WindowSpec;

constexpr int kThrow = 10, kCount = 11, kOk = 12, kDestroy = 13, kButton = 20, kList = 21;

class TestWindow final : public Window {
 public:
  bool Make(bool refuse_creation = false) {
    refuse_creation_ = refuse_creation;
    WindowSpec shape;
    shape.class_name = L"TallyxTestWindow";
    shape.title = L"Test";
    shape.style = WS_OVERLAPPEDWINDOW;
    shape.width = 300;
    shape.height = 200;
    return Create(shape);
  }
  ~TestWindow() override { Destroy(); }

  HWND seen_at_create = nullptr;
  int commands = 0, exceptions = 0, paints = 0, notified = 0;
  UINT failed_message = 0;
  std::string failed_what;
  bool paint_throws = false;

 private:
  bool OnCreate() override {
    seen_at_create = hwnd();
    if (refuse_creation_) throw std::runtime_error("cannot make the window");
    AddControl(L"BUTTON", L"&OK", BS_PUSHBUTTON, kButton, Bounds(10, 10, 80, 24));
    return true;
  }
  bool OnCommand(int id, int, HWND) override {
    switch (id) {
      case kThrow: throw std::runtime_error("the command failed");
      case kCount: ++commands; return true;
      case kOk: EndModal(IDOK); return true;
      case kDestroy: Destroy(); return true;
      default: return false;
    }
  }
  bool OnNotify(int id, NMHDR*, LRESULT* result) override {
    ++notified;
    *result = id;
    return true;
  }
  void OnPaint(HDC, const PAINTSTRUCT&) override {
    ++paints;
    if (paint_throws) throw std::runtime_error("painting failed");
  }
  void OnException(UINT message, const char* what) noexcept override {
    ++exceptions;
    failed_message = message;
    failed_what = what;
  }

  bool refuse_creation_ = false;
};

class CountingControl final : public ChildControl {
 public:
  int notifications = 0;
  bool OnControlNotify(NMHDR*, LRESULT* result) override {
    ++notifications;
    *result = 77;
    return true;
  }
};

void CheckMessages() {
  TestWindow window;
  CHECK(window.Make());
  HWND hwnd = window.hwnd();
  CHECK(hwnd != nullptr && window.seen_at_create == hwnd);
  CHECK(window.Control(kButton) != nullptr);

  // A handler that throws: the message is handled, the window lives on and serves the next one.
  CHECK(SendMessageW(hwnd, WM_COMMAND, kThrow, 0) == 0);
  CHECK(window.exceptions == 1 && window.failed_message == WM_COMMAND);
  CHECK_EQ_TEXT(window.failed_what, "the command failed", "exception text");
  SendMessageW(hwnd, WM_COMMAND, kCount, 0);
  CHECK(IsWindow(hwnd) && window.commands == 1);

  // A painting that throws counts as done, and the next painting runs.
  window.Show();
  window.paint_throws = true;
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateWindow(hwnd);
  CHECK(window.paints == 1 && window.exceptions == 2 && window.failed_message == WM_PAINT);
  window.paint_throws = false;
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateWindow(hwnd);
  CHECK(window.paints == 2 && window.exceptions == 2);

  // Notifications: an attached control first, the window's own handler for the rest.
  CountingControl list;
  window.AttachControl(kList, &list);
  NMHDR header{window.Control(kButton), static_cast<UINT_PTR>(kList), NM_CLICK};
  CHECK(SendMessageW(hwnd, WM_NOTIFY, kList, reinterpret_cast<LPARAM>(&header)) == 77);
  CHECK(list.notifications == 1 && window.notified == 0);
  window.AttachControl(kList, nullptr);
  CHECK(SendMessageW(hwnd, WM_NOTIFY, kList, reinterpret_cast<LPARAM>(&header)) == kList);
  CHECK(list.notifications == 1 && window.notified == 1);
}

void CheckCreationAndLifetime() {
  // An exception while the window is being made refuses it; nothing is left behind.
  {
    TestWindow refused;
    CHECK(!refused.Make(true));
    CHECK(refused.hwnd() == nullptr && refused.exceptions == 1 && refused.failed_message == WM_CREATE);
  }
  // The object owns its window.
  HWND hwnd = nullptr;
  {
    TestWindow window;
    CHECK(window.Make());
    hwnd = window.hwnd();
  }
  CHECK(hwnd && !IsWindow(hwnd));
}

void CheckModal() {
  // A watchdog: a modal loop that does not end fails the run instead of hanging it.
  std::thread([] {
    Sleep(20000);
    std::printf("FAIL: a modal loop did not end\n");
    std::fflush(stdout);
    ExitProcess(1);
  }).detach();

  TestWindow window;
  CHECK(window.Make());
  PostMessageW(window.hwnd(), WM_COMMAND, kOk, 0);
  CHECK(window.ShowModal(nullptr) == IDOK);
  CHECK(!window.in_modal_loop() && IsWindow(window.hwnd()) && !IsWindowVisible(window.hwnd()));

  // Closing a modal window hides it and ends the run with IDCANCEL; the window is kept for the next showing.
  PostMessageW(window.hwnd(), WM_CLOSE, 0, 0);
  CHECK(window.ShowModal(nullptr) == IDCANCEL);
  CHECK(IsWindow(window.hwnd()));

  // A window destroyed while it runs modally ends the run.
  PostMessageW(window.hwnd(), WM_COMMAND, kDestroy, 0);
  CHECK(window.ShowModal(nullptr) == IDCANCEL);
  CHECK(window.hwnd() == nullptr);
  CHECK(window.ShowModal(nullptr) == IDCANCEL);  // nothing to show
}

}  // namespace

int wmain() {
  tallyx::addin::SetModuleHandle(GetModuleHandleW(nullptr));
  CheckMessages();
  CheckCreationAndLifetime();
  CheckModal();
  if (g_failures == 0) {
    std::puts("PASS");
    return 0;
  }
  std::printf("%d checks failed\n", g_failures);
  return 1;
}
