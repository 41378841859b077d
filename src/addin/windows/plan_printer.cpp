// GDI drawing of print plans; see plan_printer.h.
#include "addin/windows/plan_printer.h"

#include <winspool.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/win32/wide_text.h"

namespace tallyx::addin {
namespace {

// std::lround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
int Round(double v) { return static_cast<int>(std::lround(v)); }

// Lets OwnedDc call DeleteDC on every return path, including the early error returns.
struct DcDeleter {
  void operator()(HDC dc) const { DeleteDC(dc); }
};
using OwnedDc = std::unique_ptr<std::remove_pointer_t<HDC>, DcDeleter>;

// GetLastError is read before any other call can overwrite it; if the system has no text for the
// code, the result is just `what`.
std::wstring LastErrorText(const wchar_t* what) {
  const DWORD code = GetLastError();
  wchar_t* text = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring out = what;
  if (text != nullptr) {
    out += L": ";
    out += text;
    LocalFree(text);
  }
  return out;
}

}  // namespace

// Draws one page scaled from millimetres to device units and shifted by left and top; a page past
// the end draws nothing. SaveDC and RestoreDC undo the background mode and colour set here.
void DrawPlanPage(HDC dc, const views::PrintPlan& plan, size_t page, double dots_per_mm_x, double dots_per_mm_y,
                  int left, int top) {
  if (page >= plan.pages.size()) return;
  const std::wstring face = platform::Utf16(plan.font);
  const int saved = SaveDC(dc);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  for (const views::PlanText& t : plan.pages[page].texts) {
    // Points to device units: a point is 25.4 / 72 mm.
    const int height = -Round(t.font_size * 25.4 / 72 * dots_per_mm_y);
    HFONT font = CreateFontW(height, 0, 0, 0, t.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face.c_str());
    HGDIOBJ old = SelectObject(dc, font);
    // The right edge is pulled in by 1 mm to keep a gap between neighbouring cells. With x 20,
    // width 30 and 10 dots per mm, the box runs from 200 to 500 - 10 = 490.
    RECT box = {left + Round(t.x * dots_per_mm_x), top + Round(t.y * dots_per_mm_y),
                left + Round((t.x + t.width) * dots_per_mm_x) - Round(dots_per_mm_x),
                top + Round((t.y + t.height) * dots_per_mm_y)};
    UINT format = DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER;
    format |= t.align == dialogs::CellAlign::kRight    ? DT_RIGHT
              : t.align == dialogs::CellAlign::kCenter ? DT_CENTER
                                                       : DT_LEFT;
    const std::wstring text = platform::Utf16(t.text);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, format);  // DrawText clips to the box
    SelectObject(dc, old);
    DeleteObject(font);
  }
  // The rule pen is 0.2 mm wide but never under one device unit; on a 96-dpi bitmap that is 0.76,
  // which rounds to 1.
  HPEN pen = CreatePen(PS_SOLID, std::max(1, Round(0.2 * dots_per_mm_y)), RGB(0, 0, 0));
  HGDIOBJ old_pen = SelectObject(dc, pen);
  // Every rule is horizontal at its own y, running from x1 to x2.
  for (const views::PlanRule& r : plan.pages[page].rules) {
    MoveToEx(dc, left + Round(r.x1 * dots_per_mm_x), top + Round(r.y * dots_per_mm_y), nullptr);
    LineTo(dc, left + Round(r.x2 * dots_per_mm_x), top + Round(r.y * dots_per_mm_y));
  }
  SelectObject(dc, old_pen);
  DeleteObject(pen);
  RestoreDC(dc, saved);
}

// Returns nothing on success, otherwise the message to show.
std::optional<std::wstring> PrintPlanOnDefaultPrinter(const views::PrintPlan& plan, const std::wstring& document) {
  DWORD size = 0;
  // The first call only asks for the buffer size in characters; a size of 0 means there is no
  // default printer.
  GetDefaultPrinterW(nullptr, &size);
  if (size == 0) return std::wstring(L"There is no default printer.");
  std::wstring printer(size, L'\0');
  if (!GetDefaultPrinterW(printer.data(), &size)) return std::wstring(L"There is no default printer.");
  // The string is cut at its terminator so that it holds only the name.
  printer.resize(wcslen(printer.c_str()));

  // The plan's orientation goes into the printer's own settings for this job.
  HANDLE handle = nullptr;
  std::vector<BYTE> mode_buffer;
  DEVMODEW* mode = nullptr;
  // If the printer cannot be opened or its settings cannot be read, mode stays or becomes null,
  // and CreateDCW then uses the driver's defaults without the plan's orientation.
  if (OpenPrinterW(printer.data(), &handle, nullptr)) {
    // Called with no buffer, DocumentPropertiesW returns the number of bytes the full DEVMODE
    // needs.
    const LONG bytes = DocumentPropertiesW(nullptr, handle, printer.data(), nullptr, nullptr, 0);
    if (bytes > 0) {
      mode_buffer.resize(static_cast<size_t>(bytes));
      mode = reinterpret_cast<DEVMODEW*>(mode_buffer.data());
      if (DocumentPropertiesW(nullptr, handle, printer.data(), mode, nullptr, DM_OUT_BUFFER) == IDOK) {
        mode->dmFields |= DM_ORIENTATION;
        mode->dmOrientation = plan.landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
      } else {
        mode = nullptr;
      }
    }
    ClosePrinter(handle);
  }
  OwnedDc dc(CreateDCW(L"WINSPOOL", printer.c_str(), nullptr, mode));
  if (!dc) return LastErrorText(L"The printer cannot be opened");
  // Device dots per inch divided by 25.4 gives dots per millimetre, the scale DrawPlanPage
  // expects.
  const double x = GetDeviceCaps(dc.get(), LOGPIXELSX) / 25.4, y = GetDeviceCaps(dc.get(), LOGPIXELSY) / 25.4;
  // Plan positions are from the paper's corner; the device's origin is its printable area's.
  const int left = -GetDeviceCaps(dc.get(), PHYSICALOFFSETX), top = -GetDeviceCaps(dc.get(), PHYSICALOFFSETY);
  DOCINFOW info = {};
  info.cbSize = sizeof info;
  info.lpszDocName = document.c_str();
  // A page failure aborts the whole job so that no partial document is left in the spooler.
  if (StartDocW(dc.get(), &info) <= 0) return LastErrorText(L"Printing could not start");
  for (size_t p = 0; p < plan.pages.size(); ++p) {
    if (StartPage(dc.get()) <= 0) {
      AbortDoc(dc.get());
      return LastErrorText(L"Printing failed");
    }
    DrawPlanPage(dc.get(), plan, p, x, y, left, top);
    if (EndPage(dc.get()) <= 0) {
      AbortDoc(dc.get());
      return LastErrorText(L"Printing failed");
    }
  }
  if (EndDoc(dc.get()) <= 0) return LastErrorText(L"Printing failed");
  return std::nullopt;
}

// Renders one page into a 24-bit bitmap the size of the paper and writes it to `path` as a BMP
// file; the result is false if any step fails.
bool SavePlanPageAsBitmap(const views::PrintPlan& plan, size_t page, int dots_per_inch, const std::wstring& path) {
  const double dpmm = dots_per_inch / 25.4;
  // An A4 width of 210 mm at 96 dpi is 210 × 3.7795 = 793.7, which rounds to 794 pixels.
  const int width = Round(plan.paper_width * dpmm), height = Round(plan.paper_height * dpmm);
  BITMAPINFO bmi = {};
  bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
  bmi.bmiHeader.biWidth = width;
  bmi.bmiHeader.biHeight = -height;  // top-down
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 24;
  bmi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  OwnedDc dc(CreateCompatibleDC(nullptr));
  if (!dc) return false;
  HBITMAP bitmap = CreateDIBSection(dc.get(), &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) return false;
  HGDIOBJ old = SelectObject(dc.get(), bitmap);
  RECT all = {0, 0, width, height};
  // Fills the bitmap white first so that the page shows black on white.
  FillRect(dc.get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DrawPlanPage(dc.get(), plan, page, dpmm, dpmm, 0, 0);
  // Flushes GDI's queued drawing so the pixel memory is complete before it is written out.
  GdiFlush();
  // BMP rows are padded to a multiple of 4 bytes: 794 pixels × 3 = 2382 bytes, padded to 2384.
  const DWORD stride = static_cast<DWORD>((width * 3 + 3) & ~3);
  BITMAPFILEHEADER file = {};
  file.bfType = 0x4D42;
  // The pixels follow straight after the two headers, since a 24-bit image has no colour table.
  file.bfOffBits = sizeof file + sizeof bmi.bmiHeader;
  file.bfSize = file.bfOffBits + stride * static_cast<DWORD>(height);
  BITMAPINFOHEADER header = bmi.bmiHeader;
  bool ok = false;
  {
    std::ofstream out(path.c_str(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(static_cast<const char*>(bits), static_cast<std::streamsize>(stride) * height);
    // The stream's state after the three writes decides the result; the file closes when the block
    // ends.
    ok = static_cast<bool>(out);
  }
  // The bitmap is deselected from the DC before it is deleted.
  SelectObject(dc.get(), old);
  DeleteObject(bitmap);
  return ok;
}

}  // namespace tallyx::addin
