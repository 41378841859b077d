// A number field with up and down arrows (an edit box with an up-down control as its buddy), so that no
// window sends the up-down messages by hand.
#pragma once

#include <windows.h>

#include <optional>

#include "addin/kits/window.h"

namespace tallyx::addin::kits {

// Adds the edit box `id` over `bounds` (the arrows inside its right edge, id `id` + 1) limited to
// minimum..maximum, showing `value`. The edit box, or null when it could not be made.
HWND AddSpinBox(Window& window, int id, RECT bounds, int minimum, int maximum, int value);
// The number in spin box `id`; none when its text is no number within its limits.
std::optional<int> SpinBoxValue(const Window& window, int id);

}  // namespace tallyx::addin::kits
