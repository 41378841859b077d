// The account finder and retrieve-accounts windows for the Wine screenshots, over a small data set built in
// a scratch folder and the in-memory workbook. Each shows its window, lets `watch` run (which tells the script
// when to photograph and then asks the window to finish), and checks what the window handed back.
#pragma once

#include <windows.h>

#include <functional>

// `watch` gets the finder's window once it is made; it posts its clicks itself.
bool ShowFinderWindow(const std::function<void(HWND)>& watch);
bool ShowRetrieveWindow(const std::function<void(HWND)>& watch);
