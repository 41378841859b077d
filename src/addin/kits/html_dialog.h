// The two small ready-made dialogs of the write-back windows: the HTML message dialog (a caption, a short
// HTML text with icon marks and one centred "Ok" button, white, 480 by 180), which closes a successful run,
// and the pick dialog (a caption, a title line and a list of items with "OK" and "Cancel"), with which the
// budget window asks for the budget set of its import file.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tallyx::addin {

// Modal over `owner` (may be null). The text is the HTML subset of the error list.
void ShowHtmlDialog(HWND owner, const std::string& caption, const std::string& html);

// Modal; the index of the item chosen, or -1 when cancelled. The first item starts selected.
int ShowPickDialog(HWND owner, const std::string& caption, const std::string& title,
                   const std::vector<std::string>& items);

}  // namespace tallyx::addin
