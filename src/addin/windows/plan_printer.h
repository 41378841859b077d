// Draws a print plan with GDI: every page on the system's default printer, or one page into any device
// context (the tests photograph page 1 drawn into a bitmap). Texts are clipped to their boxes, so a long
// description ends at its column's edge instead of running into the next.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "views/print_plan.h"

namespace tallyx::addin {

// Draws page `page` (0-based) at `dots_per_mm` device units a millimetre, the paper's corner at (left, top).
void DrawPlanPage(HDC dc, const views::PrintPlan& plan, size_t page, double dots_per_mm_x, double dots_per_mm_y,
                  int left, int top);

// Prints every page on the default printer, in the plan's orientation. Nothing on success, else the text of
// the error ("There is no default printer." when none is set up).
std::optional<std::wstring> PrintPlanOnDefaultPrinter(const views::PrintPlan& plan, const std::wstring& document);

// Draws page `page` on white at `dots_per_inch` into a 24-bit BMP file. False when it cannot be written.
bool SavePlanPageAsBitmap(const views::PrintPlan& plan, size_t page, int dots_per_inch, const std::wstring& path);

}  // namespace tallyx::addin
