// The document page's drawing; see document_page_window.h.
#include "addin/windows/document_page_window.h"

#include <string>

#include "platform/win32/wide_text.h"

namespace tallyx::addin {
namespace {

constexpr wchar_t kClassName[] = L"TallyxDocumentPage";

// Control ids run from 201 upward in the order listed: kLines is 202, kCompany is 203, and so on.
enum : int {
  kReturn = 201,
  kLines,
  kCompany,
  kDocNo,
  kAccountNo,
  kDocDate,
  kDocType,
  kAddress,
  kYourReference,
  kSalesCode,
  kCostCode,
  kDueDate,
  kFreight,
  kShip,
  kDeliverTo,
  kOverallDiscount,
  kAmount,
  kVat,
  kTotal,
  kDiscount,
  kNetPrice,
};

// One single-line field. It holds the id of its value control, the caption drawn left of it (empty
// for the document type) and its top-left corner.
struct Field {
  int id;
  const wchar_t* caption;
  int x, y;
};

// Captions and places of the single-line fields, as the page shows them.
constexpr Field kFields[] = {
    {kCompany, L"Company Name:", 8, 8},
    {kDocNo, L"Document No: ", 8, 32},
    {kAccountNo, L"Account No: ", 8, 56},
    {kDocDate, L"Date:", 8, 80},
    {kDocType, L"", 8, 104},
    {kYourReference, L"Your Reference:", 352, 8},
    {kSalesCode, L"Sales Code:", 352, 32},
    {kCostCode, L"Cost Code:", 352, 56},
    {kDueDate, L"Due Date:", 352, 80},
    {kFreight, L"Freight Method", 352, 104},
    {kShip, L"Ship / Deliver:", 352, 128},
    {kOverallDiscount, L"Overall Discount", 8, 420},
    {kAmount, L"Excluding VAT/Tax", 8, 444},
    {kVat, L"VAT/Tax", 8, 468},
    {kTotal, L"Total", 8, 492},
    {kDiscount, L"Discount Amount: ", 352, 444},
    {kNetPrice, L"Total Net Price:", 352, 468},
};

}  // namespace

DocumentPageView::~DocumentPageView() { Destroy(); }

bool DocumentPageView::Create(HWND parent, int id, const RECT& area) {
  if (!Window::Create(WindowSpec::Child(kClassName, parent, id, area))) return false;
  for (const Field& f : kFields) {
    // Captions get id -1 since nothing reads them back. Each value sits 124 pixels right of its
    // caption, 4 past the 120-pixel caption.
    AddControl(L"STATIC", f.caption, SS_LEFT, -1, Bounds(f.x, f.y, 120, 20));
    AddControl(L"STATIC", L"", SS_LEFT | SS_NOPREFIX, f.id, Bounds(f.x + 124, f.y, 200, 20));
  }
  // The two addresses get tall statics so several lines fit.
  AddControl(L"STATIC", L"", SS_LEFT | SS_NOPREFIX, kAddress, Bounds(8, 132, 320, 110));
  AddControl(L"STATIC", L"", SS_LEFT | SS_NOPREFIX, kDeliverTo, Bounds(352, 156, 320, 90));
  const char* headings[] = {"Item Code", "Description", "Quantity",    "Unit",      "Unit Price",
                            "Disc %",    "Tax/VAT",     "Total Price", "Net Price", "Home Value"};
  for (const char* h : headings) {
    dialogs::GridColumn c;
    c.name = h;
    c.caption = h;
    // Description gets 150 pixels and every other column 62; the three text columns align left and
    // the numbers right.
    c.width = std::string(h) == "Description" ? 150 : 62;
    c.align = std::string(h) == "Item Code" || std::string(h) == "Description" || std::string(h) == "Unit"
                  ? dialogs::CellAlign::kLeft
                  : dialogs::CellAlign::kRight;
    lines_.AddColumn(std::move(c));
  }
  // The view is made over lines_ after the columns exist, so filling lines_ and reloading the view
  // is how lines reach the screen.
  grid_ = std::make_unique<kits::GridView>(lines_);
  kits::GridView::Options options;
  options.footer = false;
  // The grid spans the child's width less 8 pixels on each side; OnSize later resizes it. A failed
  // grid fails the whole Create.
  if (!grid_->Create(hwnd(), kLines, Bounds(8, 250, area.right - area.left - 16, 160), options)) return false;
  AddControl(L"BUTTON", L"&Return", WS_TABSTOP | BS_PUSHBUTTON, kReturn,
             Bounds(area.right - area.left - 96, 490, 86, 26));
  return true;
}

void DocumentPageView::Show(const views::DocumentPage& page) {
  // Each field's UTF-8 text is converted to UTF-16 for its static control.
  auto set = [&](int id, const std::string& text) { SetControlText(id, platform::Utf16(text)); };
  set(kCompany, page.company_name);
  set(kDocNo, page.doc_no);
  set(kAccountNo, page.account_no);
  set(kDocDate, page.doc_date);
  set(kDocType, page.doc_type);
  set(kYourReference, page.your_reference);
  set(kSalesCode, page.sales_code);
  set(kCostCode, page.cost_code);
  set(kDueDate, page.due_date);
  set(kFreight, page.freight_method);
  set(kShip, page.ship_deliver);
  set(kOverallDiscount, page.overall_discount);
  set(kAmount, page.amount);
  set(kVat, page.vat);
  set(kTotal, page.total);
  set(kDiscount, page.discount);
  set(kNetPrice, page.net_price);
  // Static controls break lines at CR LF.
  auto lines = [](std::string text) {
    std::string out;
    for (char c : text) {
      // Each LF gets a CR in front of it: "1 Main\nTown" becomes "1 Main\r\nTown".
      if (c == '\n') out += '\r';
      out += c;
    }
    return out;
  };
  set(kAddress, lines(page.address));
  set(kDeliverTo, lines(page.deliver_to));
  const std::vector<std::string> headings = views::DocumentLineHeadings(page);
  // Headings rename columns by position. Headings past the ten columns are ignored, and if there
  // are fewer, the later columns keep their last names.
  for (size_t c = 0; c < headings.size() && c < lines_.ColumnCount(); ++c) lines_.RenameColumn(c, headings[c]);
  // Rows are cleared first, so each Show replaces the lines rather than adding to them.
  lines_.ClearRows();
  for (const views::DocumentPageLine& l : page.lines) {
    std::vector<dialogs::GridCell> row;
    // Cells follow the column order set in Create, so this list and the headings there must stay
    // in step.
    for (const std::string* text : {&l.item_code, &l.description, &l.quantity, &l.unit, &l.unit_price, &l.discount_pct,
                                    &l.tax, &l.total_price, &l.net_price, &l.home_value}) {
      row.push_back(dialogs::GridCell::Text(*text));
    }
    lines_.AddRow(std::move(row));
  }
  // Columns are reloaded first because their names may have changed, then the rows.
  grid_->ReloadColumns();
  grid_->Reload();
}

bool DocumentPageView::OnCommand(int id, int code, HWND) {
  // on_return may be empty; the click counts as handled either way.
  if (id == kReturn && code == BN_CLICKED) {
    if (on_return) on_return();
    return true;
  }
  return false;
}

void DocumentPageView::OnSize(int width, int height) {
  // The grid keeps its top at 250 and leaves 120 pixels below for the amount boxes, with a minimum
  // height of 80. For example, a 500-pixel-high page gives 130.
  if (grid_) grid_->Move(Bounds(8, 250, width - 16, std::max(80, height - 250 - 120)));
  // Return is kept 96 pixels from the right edge and 34 from the bottom.
  MoveControl(kReturn, Bounds(width - 96, height - 34, 86, 26));
}

}  // namespace tallyx::addin
