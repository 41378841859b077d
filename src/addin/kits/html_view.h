// Draws lines of the small HTML subset (dialogs/html_text.h) into a rectangle: bold runs, icon marks as
// small system icons, rules, and words wrapped at the right edge. Links are drawn as text: a message never
// opens anything.
#pragma once

#include <windows.h>

#include <vector>

#include "dialogs/html_text.h"

namespace tallyx::addin {

// Returns the height used. `font` is the normal font; the bold one is made from it.
int DrawHtmlLines(HDC dc, const RECT& area, const std::vector<dialogs::HtmlLine>& lines, HFONT font);

// The GUI font of the system, for the add-in's windows.
HFONT DialogFont();

}  // namespace tallyx::addin
