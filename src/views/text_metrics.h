// The width of a text as a proportional font prints it, so that a printed column can be made wide enough
// for its heading and its data before anything is drawn. The advance widths are those of Arial (which
// shares them with Helvetica), regular and bold, for the printable ASCII characters; any other character
// counts as a digit's width. A layout naming another font is measured as Arial: close enough for the usual
// sans-serif faces, and the drawing clips to the box in any case.
#pragma once

#include <string_view>

namespace tallyx::views {

// Millimetres that `text` (UTF-8) takes at `points` in the regular or bold face.
double TextWidthMm(std::string_view text, double points, bool bold);

}  // namespace tallyx::views
