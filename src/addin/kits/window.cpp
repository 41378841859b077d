// The window base: the shared window procedure with its guard, window classes, child controls and the
// modal run.
#include "addin/kits/window.h"

#include <exception>

#include "addin/kits/dll_module.h"
#include "addin/kits/html_view.h"
#include "addin/kits/modal_window.h"
#include "addin/kits/wait_cursor.h"

namespace tallyx::addin {
namespace {

// BeginPaint and EndPaint as a pair, also when the painting throws: EndPaint gives back the display
// context and shows the caret again.
class PaintScope {
 public:
  // BeginPaint fills paint_ in this initializer. paint_ is declared before dc_, so it is zeroed
  // first. In the other order the zeroing would wipe what BeginPaint wrote.
  explicit PaintScope(HWND window) : window_(window), dc_(BeginPaint(window, &paint_)) {}
  ~PaintScope() { EndPaint(window_, &paint_); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  HDC dc() const { return dc_; }
  const PAINTSTRUCT& paint() const { return paint_; }

 private:
  HWND window_;
  PAINTSTRUCT paint_{};
  HDC dc_;
};

// What the window procedure answers for a message whose handler threw: creation is refused, anything else
// counts as handled.
LRESULT FailedResult(UINT message) {
  // FALSE at WM_NCCREATE and -1 at WM_CREATE both make CreateWindowExW return null, so
  // Window::Create reports failure.
  if (message == WM_NCCREATE) return FALSE;
  if (message == WM_CREATE) return -1;
  return 0;
}

// This is an EnumChildWindows callback. The font arrives through the LPARAM. Returning TRUE
// continues the enumeration, so every child gets the font and is redrawn.
BOOL CALLBACK SetFontOfChild(HWND child, LPARAM font) {
  SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), TRUE);
  return TRUE;
}

}  // namespace

// By now the derived part is gone, so any messages sent during destruction reach only the base
// handlers.
Window::~Window() { Destroy(); }

LRESULT CALLBACK Window::Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  Window* self = nullptr;
  if (message == WM_NCCREATE) {
    // lpCreateParams is the `this` that Create passes to CreateWindowExW. A window of the class
    // made with null create params gets no object and only DefWindowProcW.
    self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
    if (self) {
      self->hwnd_ = window;
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
  } else {
    self = reinterpret_cast<Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  }
  // Messages before WM_NCCREATE (WM_GETMINMAXINFO) and after WM_NCDESTROY have no object.
  if (!self) return DefWindowProcW(window, message, w, l);
  LRESULT result = 0;
  try {
    result = self->OnMessage(message, w, l);
  } catch (const std::exception& e) {
    self->OnException(message, e.what());
    result = FailedResult(message);
  } catch (...) {
    self->OnException(message, "Unexpected failure");
    result = FailedResult(message);
  }
  // This runs after OnMessage, so the handler still sees WM_NCDESTROY with its object attached.
  // Afterwards the window no longer maps to the object.
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
    self->modal_done_ = true;  // a modal loop waiting on a window that is gone would never end
  }
  return result;
}

LRESULT Window::OnMessage(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_CREATE: return OnCreate() ? 0 : -1;
    case WM_COMMAND: {
      const int id = LOWORD(w);
      const int code = HIWORD(w);
      HWND control = reinterpret_cast<HWND>(l);
      // A null lParam means a menu or an accelerator, which no attached control owns. Those go
      // straight to OnCommand.
      if (control) {
        const auto attached = attached_.find(id);
        if (attached != attached_.end() && attached->second->OnControlCommand(code)) return 0;
      }
      if (OnCommand(id, code, control)) return 0;
      break;
    }
    case WM_NOTIFY: {
      NMHDR* header = reinterpret_cast<NMHDR*>(l);
      if (!header) break;
      const int id = static_cast<int>(header->idFrom);
      LRESULT result = 0;
      const auto attached = attached_.find(id);
      // The attached control gets the notification first, then OnNotify. The result starts at 0
      // for handlers that set nothing.
      if (attached != attached_.end() && attached->second->OnControlNotify(header, &result)) return result;
      if (OnNotify(id, header, &result)) return result;
      break;
    }
    case WM_SIZE: OnSize(LOWORD(l), HIWORD(l)); return 0;
    case WM_PAINT: {
      PaintScope scope(hwnd_);
      OnPaint(scope.dc(), scope.paint());
      return 0;
    }
    case WM_TIMER:
      if (OnTimer(static_cast<UINT_PTR>(w))) return 0;
      break;
    case WM_SETCURSOR:
      // While a tool works under the hourglass, moving the mouse keeps it (children ask their parents first).
      if (kits::KeepWaitCursor()) return TRUE;
      break;
    case WM_CLOSE: OnClose(); return 0;
    case WM_DESTROY: OnDestroy(); return 0;
    default: break;
  }
  // Unhandled messages, and handlers that return false, fall through to DefWindowProcW.
  return DefaultProcedure(message, w, l);
}

bool Window::Create(const WindowSpec& shape) {
  // A window that already exists is kept, and `shape` is ignored.
  if (hwnd_) return true;
  if (!shape.class_name || !RegisterWindowClass(shape.class_name, &Procedure)) return false;
  // For a child window the hMenu argument carries the control id. A top-level window gets no menu.
  HMENU id = (shape.style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(shape.id)) : nullptr;
  // hwnd_ is set by the procedure at WM_NCCREATE, so that OnCreate already has it.
  const HWND made = CreateWindowExW(shape.ex_style, shape.class_name, shape.title.c_str(), shape.style, shape.x,
                                    shape.y, shape.width, shape.height, shape.parent, id, ModuleHandle(), this);
  if (made && hwnd_ != made) DestroyWindow(made);  // the class name belongs to another procedure
  // made is null when OnCreate refused, since WM_CREATE then returned -1.
  return made != nullptr && hwnd_ == made;
}

void Window::Destroy() {
  if (hwnd_) DestroyWindow(hwnd_);
  hwnd_ = nullptr;
}

void Window::Show(int command) {
  if (hwnd_) ShowWindow(hwnd_, command);
}

int Window::ShowModal(HWND owner) {
  if (!hwnd_) return IDCANCEL;
  // RunModal gets the flag's address. EndModal sets it, and so does WM_NCDESTROY, so either one
  // ends the loop.
  modal_done_ = false;
  modal_result_ = IDCANCEL;
  RunModal(hwnd_, owner, &modal_done_);
  // Setting the flag again makes in_modal_loop() false even when RunModal returned without
  // EndModal.
  modal_done_ = true;
  return modal_result_;
}

void Window::EndModal(int result) {
  modal_result_ = result;
  modal_done_ = true;
}

void Window::OnClose() {
  if (in_modal_loop()) {
    EndModal(IDCANCEL);
  } else {
    Destroy();
  }
}

HWND Window::AddControl(const wchar_t* class_name, std::wstring_view text, DWORD style, int id, RECT bounds,
                        DWORD ex_style) {
  if (!hwnd_) return nullptr;
  // A wstring_view need not end in a null character, so it is copied before use as a C string.
  const std::wstring caption(text);
  HWND control = CreateWindowExW(ex_style, class_name, caption.c_str(), WS_CHILD | WS_VISIBLE | style, bounds.left,
                                 bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, hwnd_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ModuleHandle(), nullptr);
  // font() falls back to DialogFont() when no font was set.
  if (control) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font()), TRUE);
  return control;
}

void Window::SetControlText(int id, std::wstring_view text) {
  const std::wstring copy(text);
  SetWindowTextW(Control(id), copy.c_str());
}

std::wstring Window::ControlText(int id) const {
  HWND control = Control(id);
  // A missing control and an empty text both give length 0 and an empty string.
  const int length = control ? GetWindowTextLengthW(control) : 0;
  if (length <= 0) return {};
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  // The buffer has room for the terminator. The resize then keeps only what GetWindowTextW copied,
  // which can be less if the text shrank in between.
  text.resize(static_cast<size_t>(GetWindowTextW(control, text.data(), length + 1)));
  return text;
}

void Window::EnableControl(int id, bool enabled) { EnableWindow(Control(id), enabled ? TRUE : FALSE); }

void Window::MoveControl(int id, RECT bounds) {
  MoveWindow(Control(id), bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, TRUE);
}

void Window::AttachControl(int id, ChildControl* control) {
  if (control) {
    // Each id holds at most one control, and a later attach replaces the earlier one.
    attached_[id] = control;
  } else {
    attached_.erase(id);
  }
}

void Window::SetFont(HFONT font) {
  font_ = font;
  // The parameter shadows the member function, hence this->font(). Passing null sends DialogFont()
  // to the existing children.
  if (hwnd_) EnumChildWindows(hwnd_, &SetFontOfChild, reinterpret_cast<LPARAM>(this->font()));
}

HFONT Window::font() const { return font_ ? font_ : DialogFont(); }

void Window::CenterOnWorkArea() {
  if (!hwnd_) return;
  RECT work{}, frame{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  GetWindowRect(hwnd_, &frame);
  // With a work area from 0 to 1920 and a frame 800 wide, x is (0 + 1920 - 800) / 2 = 560.
  // SWP_NOSIZE keeps the size.
  SetWindowPos(hwnd_, nullptr, (work.left + work.right - (frame.right - frame.left)) / 2,
               (work.top + work.bottom - (frame.bottom - frame.top)) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT Window::ClientRect() const {
  RECT client{};
  // Without a window the rectangle stays all zero.
  if (hwnd_) GetClientRect(hwnd_, &client);
  return client;
}

}  // namespace tallyx::addin
