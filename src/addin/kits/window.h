// Window, the base of every window of the add-in. One static window procedure serves them all: it finds the
// object from the window (the pointer handed to CreateWindowExW, kept in GWLP_USERDATA), calls OnMessage
// inside a guard, so that no exception leaves a window procedure, and forgets the window once Windows has
// destroyed it. A window class of this module is registered on first use with that procedure.
//
// A window is a derived class that overrides the handlers it needs (OnCommand, OnNotify, OnSize, OnPaint,
// OnClose, ...) or OnMessage itself, and adds its child controls with AddControl. Controls with behaviour
// of their own (the kits) attach as a ChildControl and get their WM_COMMAND and WM_NOTIFY directly.
//
// Destroying the object destroys its window. A derived class whose handlers must see WM_DESTROY calls
// Destroy() in its own destructor, as the base's destructor runs when the derived part is already gone.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <string_view>

namespace tallyx::addin {

// A child control with behaviour of its own, attached to its parent Window by control id: the parent hands
// it the control's notifications before its own handlers see them.
class ChildControl {
 public:
  virtual ~ChildControl() = default;
  // True when handled. `code` is the notification code (BN_CLICKED, EN_CHANGE, ...).
  virtual bool OnControlCommand(int /*code*/) { return false; }
  // True when handled; `result` is what the parent's window procedure returns.
  virtual bool OnControlNotify(NMHDR* /*header*/, LRESULT* /*result*/) { return false; }
};

// What Window::Create makes.
struct WindowSpec {
  const wchar_t* class_name = nullptr;  // registered on first use with the shared window procedure
  std::wstring title;
  DWORD style = WS_OVERLAPPEDWINDOW;
  DWORD ex_style = 0;
  int x = CW_USEDEFAULT, y = CW_USEDEFAULT, width = CW_USEDEFAULT, height = CW_USEDEFAULT;
  HWND parent = nullptr;  // the owner of a top-level window, the parent of a child
  int id = 0;             // a child window's control id

  // A modal dialog frame of the given outer size (a caption with a close box unless `style` says otherwise).
  static WindowSpec Dialog(const wchar_t* class_name, std::wstring title, int width, int height,
                           DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU) {
    WindowSpec shape;
    shape.class_name = class_name;
    shape.title = std::move(title);
    shape.style = style;
    shape.ex_style = WS_EX_DLGMODALFRAME;
    shape.width = width;
    shape.height = height;
    return shape;
  }

  // A modal dialog frame around a client area of the given size, owned by `owner`.
  static WindowSpec DialogAround(const wchar_t* class_name, std::wstring title, int client_width, int client_height,
                                 HWND owner) {
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    RECT outer{0, 0, client_width, client_height};
    AdjustWindowRectEx(&outer, style, FALSE, WS_EX_DLGMODALFRAME);
    WindowSpec shape = Dialog(class_name, std::move(title), outer.right - outer.left, outer.bottom - outer.top, style);
    shape.parent = owner;
    return shape;
  }

  // A visible child of `parent` (a kit holding controls of its own) with control id `id` over `area`.
  static WindowSpec Child(const wchar_t* class_name, HWND parent, int id, const RECT& area, DWORD extra_style = 0) {
    WindowSpec shape;
    shape.class_name = class_name;
    shape.style = WS_CHILD | WS_VISIBLE | extra_style;
    shape.ex_style = WS_EX_CONTROLPARENT;
    shape.x = area.left;
    shape.y = area.top;
    shape.width = area.right - area.left;
    shape.height = area.bottom - area.top;
    shape.parent = parent;
    shape.id = id;
    return shape;
  }
};

// A rectangle by its top left corner and size, as layouts are written.
inline RECT Bounds(int x, int y, int width, int height) { return RECT{x, y, x + width, y + height}; }

class Window {
 public:
  Window() = default;
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  HWND hwnd() const { return hwnd_; }

  // Makes the window; false when it cannot be made (or OnCreate refused). A window already made is kept.
  bool Create(const WindowSpec& shape);
  // Destroys the window, if there is one.
  void Destroy();
  void Show(int command = SW_SHOW);

  // Runs the window modally: `owner` (may be null) is disabled, the window shown with dialog keys (Tab,
  // Enter, Esc) until EndModal, then hidden and the owner enabled and activated again. Returns what was
  // passed to EndModal (IDCANCEL when the window was destroyed meanwhile or the message loop ended).
  int ShowModal(HWND owner);
  void EndModal(int result);
  bool in_modal_loop() const { return !modal_done_; }

  // Child controls: WS_CHILD | WS_VISIBLE are added to `style`; the control gets the window's font.
  HWND AddControl(const wchar_t* class_name, std::wstring_view text, DWORD style, int id, RECT bounds,
                  DWORD ex_style = 0);
  HWND Control(int id) const { return GetDlgItem(hwnd_, id); }
  void SetControlText(int id, std::wstring_view text);
  std::wstring ControlText(int id) const;
  void EnableControl(int id, bool enabled);
  void MoveControl(int id, RECT bounds);
  // `control` is not owned and must outlive the window or be detached (nullptr) first.
  void AttachControl(int id, ChildControl* control);

  // The font of the window's controls (made from now on, and those already made); DialogFont() unless set.
  void SetFont(HFONT font);
  HFONT font() const;

  // Places the window in the middle of the screen's work area.
  void CenterOnWorkArea();
  RECT ClientRect() const;

 protected:
  // Every message, inside the guard. The default hands the messages below to their handlers and anything
  // else, or anything a handler leaves, to DefaultProcedure.
  virtual LRESULT OnMessage(UINT message, WPARAM w, LPARAM l);
  LRESULT DefaultProcedure(UINT message, WPARAM w, LPARAM l) { return DefWindowProcW(hwnd_, message, w, l); }

  // WM_CREATE; false refuses the creation. hwnd() is set.
  virtual bool OnCreate() { return true; }
  // WM_COMMAND from a control (or a menu: `control` null) not taken by an attached ChildControl; true when
  // handled.
  virtual bool OnCommand(int /*id*/, int /*code*/, HWND /*control*/) { return false; }
  // WM_NOTIFY not taken by an attached ChildControl; true when handled, with the result in `result`.
  virtual bool OnNotify(int /*id*/, NMHDR* /*header*/, LRESULT* /*result*/) { return false; }
  // WM_SIZE: the new client size.
  virtual void OnSize(int /*width*/, int /*height*/) {}
  // WM_PAINT, between BeginPaint and EndPaint (EndPaint runs even when the handler throws).
  virtual void OnPaint(HDC /*dc*/, const PAINTSTRUCT& /*paint*/) {}
  // WM_TIMER; true when handled.
  virtual bool OnTimer(UINT_PTR /*id*/) { return false; }
  // WM_CLOSE. The default ends a modal loop with IDCANCEL (the window is hidden, not destroyed) and
  // destroys a modeless window.
  virtual void OnClose();
  // WM_DESTROY: the window is going; its controls still exist.
  virtual void OnDestroy() {}
  // A handler threw while handling `message`; the message counts as handled. `what` is the exception's
  // text. The default does nothing more: an error list or a message box here could fail the same way.
  virtual void OnException(UINT /*message*/, const char* /*what*/) noexcept {}

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l);

  HWND hwnd_ = nullptr;
  HFONT font_ = nullptr;
  std::map<int, ChildControl*> attached_;
  bool modal_done_ = true;
  int modal_result_ = IDCANCEL;
};

}  // namespace tallyx::addin
