// The windows a test program's watcher thread looks for: the visible top-level windows of the program's main
// thread, their classes and titles.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tallyx::testing {

inline std::wstring ClassOf(HWND window) {
  wchar_t name[128] = L"";
  GetClassNameW(window, name, 128);
  return name;
}

inline std::wstring TitleOf(HWND window) {
  wchar_t title[256] = L"";
  GetWindowTextW(window, title, 256);
  return title;
}

inline BOOL CALLBACK CollectShown(HWND window, LPARAM data) {
  if (IsWindowVisible(window)) reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
  return TRUE;
}

// The visible top-level windows of `thread`.
inline std::vector<HWND> Shown(DWORD thread) {
  std::vector<HWND> windows;
  EnumThreadWindows(thread, &CollectShown, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

// The first of them of class `class_name`; null when none is shown.
inline HWND FindShown(DWORD thread, const wchar_t* class_name) {
  for (HWND window : Shown(thread)) {
    if (ClassOf(window) == class_name) return window;
  }
  return nullptr;
}

}  // namespace tallyx::testing
