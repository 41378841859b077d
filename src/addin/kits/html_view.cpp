/*
 * Paints parsed HTML lines into a rectangle with GDI by moving a pen position through it. Rules
 * are drawn as a grey line, image runs as a system icon chosen from the error list's picture
 * number, and text runs word by word, wrapping when a word would pass the right edge. Each call
 * makes a bold font from the one it is given and deletes it at the end. DialogFont creates the
 * system message font once and hands that same font to all callers.
 */
#include "addin/kits/html_view.h"

#include <algorithm>
#include <string>

#include "addin/kits/com_variant.h"
#include "addin/kits/modal_window.h"

namespace tallyx::addin {
namespace {

// Icon width and height, which also sets the minimum line height.
constexpr int kIconSize = 16;

// The pictures of the error list's image list: 2 completion, 7 line error, 8 file error, 9 rollback,
// 12 heading problem, 13 account problem.
HICON IconFor(int index) {
  switch (index) {
    case 2: return LoadIconW(nullptr, SystemResource(kIconInformation));
    case 8:
    case 9: return LoadIconW(nullptr, SystemResource(kIconWarning));
    case 7:
    case 12:
    case 13: return LoadIconW(nullptr, SystemResource(kIconError));
    // Any other number gets the application icon.
    default: return LoadIconW(nullptr, SystemResource(kIconApplication));
  }
}

struct Fonts {
  HFONT normal;
  HFONT bold = nullptr;
  explicit Fonts(HFONT font) : normal(font) {
    LOGFONTW lf{};
    // If the font cannot be read, bold stays null and bold runs fall back to the normal font.
    if (GetObjectW(font, sizeof lf, &lf)) {
      lf.lfWeight = FW_BOLD;
      bold = CreateFontIndirectW(&lf);
    }
  }
  ~Fonts() {
    if (bold) DeleteObject(bold);
  }
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;
};

}  // namespace

HFONT DialogFont() {
  // Created once per process and never deleted; every caller shares it, and the stock GUI font is
  // the fallback.
  static HFONT font = [] {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
      if (HFONT f = CreateFontIndirectW(&metrics.lfMessageFont)) return f;
    }
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  }();
  return font;
}

int DrawHtmlLines(HDC dc, const RECT& area, const std::vector<dialogs::HtmlLine>& lines, HFONT font) {
  Fonts fonts(font);
  const HGDIOBJ old_font = SelectObject(dc, fonts.normal);
  SetBkMode(dc, TRANSPARENT);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  // Lines are at least 18 pixels high so icons fit; for example, tmHeight 15 with no leading gives
  // max(15, 18) = 18.
  const int line_height = std::max<int>(metrics.tmHeight + metrics.tmExternalLeading, kIconSize + 2);
  int x = area.left, y = area.top;
  auto new_line = [&] {
    x = area.left;
    y += line_height;
  };
  for (const dialogs::HtmlLine& line : lines) {
    if (line.rule) {
      const int mid = y + line_height / 2;
      RECT r{area.left, mid, area.right, mid + 1};
      FillRect(dc, &r, GetSysColorBrush(COLOR_GRAYTEXT));
      new_line();
      continue;
    }
    for (const dialogs::HtmlRun& run : line.runs) {
      if (run.image >= 0) {
        // Wraps only when something is already on the line, so an item wider than the area goes on
        // a line of its own instead of leaving an empty line.
        if (x + kIconSize > area.right && x > area.left) new_line();
        DrawIconEx(dc, x, y + (line_height - kIconSize) / 2, IconFor(run.image), kIconSize, kIconSize, 0, nullptr,
                   DI_NORMAL);
        x += kIconSize + 4;
        continue;
      }
      SelectObject(dc, run.bold && fonts.bold ? fonts.bold : fonts.normal);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      const std::wstring text = Utf16(run.text);
      // Word by word, so that a long message wraps at the right edge.
      size_t start = 0;
      while (start < text.size()) {
        size_t end = text.find(L' ', start);
        // Each word keeps its trailing space, so the measured extent moves x past the gap as well.
        end = end == std::wstring::npos ? text.size() : end + 1;
        const std::wstring word = text.substr(start, end - start);
        SIZE extent{};
        GetTextExtentPoint32W(dc, word.c_str(), static_cast<int>(word.size()), &extent);
        if (x + extent.cx > area.right && x > area.left) new_line();
        TextOutW(dc, x, y, word.c_str(), static_cast<int>(word.size()));
        x += extent.cx;
        start = end;
      }
    }
    // Each line, wrapped or not, adds one line height, so the returned height is the number of
    // drawn lines times line_height.
    new_line();
  }
  // The old font is put back before the Fonts destructor deletes the bold one, so the bold font is
  // not selected into the DC when it is deleted.
  SelectObject(dc, old_font);
  return y - area.top;
}

}  // namespace tallyx::addin
