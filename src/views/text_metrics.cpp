// Text widths of printed columns; see text_metrics.h.
#include "views/text_metrics.h"

#include <cstdint>

#include "platform/utf8.h"

namespace tallyx::views {
namespace {

// Advance widths in thousandths of the font size, for the characters from " " (32) to "~" (126).
constexpr uint16_t kRegular[95] = {
    278,  278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,  // space to /
    556,  556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,  // 0 to ?
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,  // @ to O
    667,  778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,  // P to _
    333,  556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,  // ` to o
    556,  556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584,       // p to ~
};
constexpr uint16_t kBold[95] = {
    278, 333, 474, 556, 556, 889, 722, 238, 333, 333, 389, 584, 278, 333, 278, 278,  // space to /
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 333, 333, 584, 584, 584, 611,  // 0 to ?
    975, 722, 722, 722, 722, 667, 611, 778, 722, 278, 556, 722, 611, 833, 722, 778,  // @ to O
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 333, 278, 333, 584, 556,  // P to _
    333, 556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556, 278, 889, 611, 611,  // ` to o
    611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500, 389, 280, 389, 584,       // p to ~
};
constexpr double kMmPerPoint = 25.4 / 72;

}  // namespace

double TextWidthMm(std::string_view text, double points, bool bold) {
  const uint16_t* widths = bold ? kBold : kRegular;
  long units = 0;
  for (size_t i = 0; i < text.size();) {
    const char32_t cp = platform::NextCodePoint(text, i);
    units += cp >= 32 && cp <= 126 ? widths[cp - 32] : widths['0' - 32];
  }
  return static_cast<double>(units) / 1000.0 * points * kMmPerPoint;
}

}  // namespace tallyx::views
