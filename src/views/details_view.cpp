// The account details view: its entry list and the page data; the pages themselves are filled by their
// families' files (details_ledger.cpp, details_customers.cpp, details_stock.cpp).
#include "views/details_view.h"

#include <cstdio>
#include <exception>
#include <utility>

#include "formula/account_list.h"
#include "formula/function_codes.h"
#include "functions/frame.h"
#include "functions/gl_common.h"
#include "pastel/customers.h"
#include "pastel/gl.h"
#include "pastel/inventory.h"
#include "pastel/lookup.h"
#include "pastel/openers.h"
#include "pastel/sales_codes.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "views/details_parts.h"
#include "views/transactions_view.h"

namespace tallyx::views {
namespace {

using pastel::FileId;
using pastel::PastelFile;

// Inclusive at both ends: In(12, 12, 16) and In(16, 12, 16) are both true.
bool In(int code, int low, int high) { return code >= low && code <= high; }
// A linear scan over the listed codes, which is enough for the handful of codes each call passes.
bool OneOf(int code, std::initializer_list<int> codes) {
  for (int c : codes) {
    if (c == code) return true;
  }
  return false;
}

std::vector<std::string> Split(const std::string& text) { return formula::SplitCommaText(text); }

}  // namespace

// ---- Page data.

const DetailItem* DetailsPage::Find(const std::string& label) const {
  // Sections are searched in order, and items within each section in order, so a label that
  // repeats resolves to its first occurrence on the page.
  for (const auto& section : sections) {
    for (const auto& item : section.items) {
      if (item.label == label) return &item;
    }
  }
  return nullptr;
}

std::string DetailsPage::Value(const std::string& label) const {
  const DetailItem* item = Find(label);
  // A missing label and an item whose value is empty both give "", so callers cannot tell the two
  // apart from this result.
  return item ? item->value : "";
}

const DetailGrid* DetailsPage::Grid(const std::string& grid_name) const {
  // The first grid with this name wins; nullptr when the page has no such grid.
  for (const auto& g : grids) {
    if (g.name == grid_name) return &g;
  }
  return nullptr;
}

std::string DetailsTitle(int code) {
  if (code == 1) return "Financial / Report Category";
  if (code == 2) return "Cash book details";
  if (code == 3) return "Company Details";
  if (code == 4 || code == 5) return "Currency Details";
  // Code 2 is titled as a cash book here, yet DetailsPageName gives it the same cx_GLTab page as
  // the ledger codes.
  if (OneOf(code, {7, 8, 9, 52, 53})) return "General Ledger Details";
  if (OneOf(code, {10, 60, 62})) return "Financial Category";
  if (OneOf(code, {11, 61, 63})) return "Report Category";
  if (In(code, 12, 16) || code == 18 || code == 44) return "Customer Details";
  if (In(code, 19, 22)) return "Supplier Details";
  if (code == 23) return "Multi-Store Location";
  if (code == 24) return "Inventory Group";
  if (In(code, 25, 34)) return "Inventory Details";
  if (In(code, 35, 39)) return "Sales Analysis Code";
  if (code == 55 || code == 56) return "Inventory details";
  return "";
}

std::string DetailsPageName(int code) {
  if (code == 1) return "cxCatTab";
  // Codes 45, 46, 48 and 50 get a page below but have no title in DetailsTitle, so their view
  // opens with an empty title.
  if (code == 2 || In(code, 7, 11) || code == 52 || code == 53 || In(code, 60, 63)) return "cx_GLTab";
  if (code == 3) return "cx_Company";
  if (code == 4 || code == 5) return "cx_Currency";
  if (In(code, 12, 16) || code == 18 || code == 44) return "cxCustomer";
  if (In(code, 19, 22)) return "cxSupplier";
  if (code == 23 || code == 45) return "cxStore";
  if (code == 24 || code == 48) return "cxGroup";
  if (In(code, 25, 34) || code == 50 || code == 55 || code == 56) return "cxInventory";
  if (In(code, 35, 39) || code == 46) return "cxSalesCode";
  return "";
}

std::optional<std::string> ImagePath(const std::string& company, const std::string& stored_name) {
  // Only the last component survives: " C:\pics\a.jpg " is trimmed and then cut after the last
  // '\', giving "a.jpg", before PicturePath places it in the company's folder.
  std::string name = Trimmed(stored_name);
  const size_t cut = name.find_last_of("/\\:");
  if (cut != std::string::npos) name = name.substr(cut + 1);
  return pastel::PicturePath(company, name);
}

// ---- The view.

DetailsView::DetailsView(pastel::Session& session, formula::DetailsInputs inputs, dialogs::Ui& ui)
    : session_(session), inputs_(std::move(inputs)), ui_(ui), title_(DetailsTitle(inputs_.FunctionType)) {
  // The page name is fixed for the view's lifetime; Fill keeps it each time it resets the page.
  page_.name = DetailsPageName(inputs_.FunctionType);
}

bool DetailsView::Load() {
  platform::Variant company = platform::Variant::Text(inputs_.CompanyPath);
  platform::Variant early;
  // EnterCompany may rewrite the company variant, so company_ takes the text back from it rather
  // than from inputs_.
  functions::EnterCompany(session_, company, early, functions::DirectoryTest::kNone);
  company_ = platform::AsText(company);
  // The code width must be known before BuildEntries, because GL lists and lookup codes are built
  // at this width.
  code_width_ = pastel::AccountCodeLength(session_.version);
  if (!BuildEntries()) return false;
  // With no entries nothing is shown and shown_ stays empty, which makes SelectStore ignore every
  // call.
  if (!entries_.empty()) Show(0);
  return true;
}

bool DetailsView::BuildEntries() {
  const int code = inputs_.FunctionType;
  const std::string& text = inputs_.AccountText;
  entries_.clear();
  // The guard keeps the files this method opens for as long as it runs; the walks and lookups
  // below read them through session_.Loaded.
  pastel::FileGuard files(session_);
  auto add = [&](std::string entry) { entries_.push_back({std::move(entry), false}); };
  // Category lists: the members, read as the category functions read them.
  if (OneOf(code, {10, 60, 62, 11, 61, 63})) {
    // A file that will not open yields an empty list but still returns true, so the window opens
    // with nothing to show rather than refusing.
    if (!files.Open(FileId::kAccmas)) return true;
    const pastel::RecordVisitor take = [&](const PastelFile& f) {
      const pastel::Accmas a(f);
      // Main accounts are left out, so only the category's other accounts become entries.
      if (!a.IsMainAccount()) add(Trimmed(a.AccountCode()));
    };
    if (OneOf(code, {10, 60, 62})) {
      pastel::WalkFinancialCategory(session_.Loaded(FileId::kAccmas), functions::FinancialCategoryNumber(text), take);
    } else {
      pastel::WalkReportCategory(session_.Loaded(FileId::kAccmas), functions::ReportCategoryNumber(Trimmed(text)),
                                 take);
    }
    return true;
  }
  if (code == 15 || code == 16) {
    if (!files.Open(FileId::kAccmasd)) return true;
    // The category is a whole number; text that does not parse falls back to category 0.
    pastel::WalkCustomerCategory(session_.Loaded(FileId::kAccmasd), platform::ParseWholeNumber(text).value_or(0),
                                 [&](const PastelFile& f) { add(Trimmed(pastel::Accmasd(f).CustomerCode())); });
    return true;
  }
  if (code == 55 || code == 56) {
    if (!files.OpenInventoryGroup()) return true;
    pastel::WalkInventoryCategory(session_.Loaded(FileId::kAccprd), Trimmed(text),
                                  [&](const PastelFile& f) { add(Trimmed(pastel::Accprd(f).ItemCode())); });
    return true;
  }
  // Lists: GL codes as the GL functions read them, customer and supplier codes as theirs; other codes are
  // split but not expanded.
  const bool gl = code == 2 || OneOf(code, {7, 8, 9, 52, 53});
  const bool ledger = In(code, 12, 14) || code == 18 || code == 44 || In(code, 19, 22);
  std::optional<formula::AccountList> list;
  if (gl) list = formula::GLAccountList(text, code_width_);
  if (ledger) list = formula::CodeAccountList(text);
  // For other codes the text becomes a list only when it holds a comma or "..": "A,B" gives two
  // entries, while plain "A" goes to the single-entry branch below.
  if (!list && (text.find(',') != std::string::npos || text.find("..") != std::string::npos)) {
    list = formula::AccountList(Split(text));
  }
  if (list) {
    // Counting happens before anything is materialised, so an oversized range is refused without
    // building its members.
    const uint64_t count = CountAccounts(*list);
    if (count > kMaxListedAccounts) {
      dialogs::MessageRequest request;
      request.icon = dialogs::MessageIcon::kWarning;
      request.text =
          "You have selected a formula that includes a large range of accounts\rThis could result in a long period "
          "for the requested information\rto be viewed. The total number of possible accounts included in the "
          "range \ris " +
          std::to_string(count) + "\r\rReduce the account range especially if using the 1000000..4999000 type range";
      ui_.ShowMessage(request);
      // This is BuildEntries' only false result; Load passes it on so the window closes after the
      // warning.
      return false;
    }
    // The cap allows twice the listing limit plus one slot per written entry; when Materialise
    // gives nothing, no entries are added at all.
    const auto all = list->Materialise(kMaxListedAccounts * 2 + list->entries().size());
    for (const std::string& e : all.value_or(std::vector<std::string>{})) {
      if (formula::IsInertEntry(e)) continue;
      std::string entry = platform::UpperAscii(e);
      // GL entries take their lookup form at the company's code width, and ledger entries take
      // theirs trimmed, so later lookups match stored keys.
      if (gl) entry = formula::GLLookupCode(entry, code_width_);
      if (ledger) entry = Trimmed(formula::CodeLookupCode(entry));
      add(entry);
    }
  } else {
    add(platform::UpperAscii(text));
  }
  if (OneOf(code, {7, 8, 9, 52, 53}) && files.Open(FileId::kAccmas)) {
    // FindAccount returning nonzero means the account was not found, and that is what `marked`
    // records; if the file will not open, no entry is marked.
    for (auto& e : entries_) e.marked = pastel::FindAccount(session_.Loaded(FileId::kAccmas), e.code) != 0;
  }
  return true;
}

void DetailsView::Show(size_t index) {
  if (index >= entries_.size()) return;
  // The store box is cleared so each newly shown entry starts from its own store list at index 0.
  shown_ = index;
  page_.store_index = 0;
  page_.store_codes.clear();
  page_.store_texts.clear();
  Fill(entries_[index].code);
}

void DetailsView::SelectStore(size_t index) {
  // Before any entry has been shown, or when the index lies beyond the store box, nothing happens.
  if (!shown_ || index >= page_.store_codes.size()) return;
  // The box contents are copied before Fill, because a Fill routine may rebuild the store list;
  // restoring the copies afterwards keeps the box and the chosen index unchanged while the page is
  // refilled for that store.
  const auto codes = page_.store_codes;
  const auto texts = page_.store_texts;
  page_.store_index = index;
  Fill(entries_[*shown_].code);
  page_.store_codes = codes;
  page_.store_texts = texts;
  page_.store_index = index;
}

void DetailsView::Fill(const std::string& entry) {
  // Only the page name and the store box survive the reset; sections, grids and picture are
  // rebuilt from scratch for each fill.
  const std::string name = page_.name;
  const size_t store_index = page_.store_index;
  auto codes = std::move(page_.store_codes);
  auto texts = std::move(page_.store_texts);
  page_ = DetailsPage{};
  page_.name = name;
  page_.store_codes = std::move(codes);
  page_.store_texts = std::move(texts);
  page_.store_index = store_index;
  try {
    // Exactly one branch matches a known page name; an empty name fills nothing and leaves an
    // empty page.
    if (name == "cxCatTab") FillCategory(entry);
    if (name == "cx_GLTab") FillGL(entry);
    if (name == "cx_Company") FillCompany();
    if (name == "cx_Currency") FillCurrency(entry);
    if (name == "cxCustomer") FillCustomer(entry);
    if (name == "cxSupplier") FillSupplier(entry);
    if (name == "cxStore") FillStore(entry);
    if (name == "cxGroup") FillGroup(entry);
    if (name == "cxInventory") FillItem(entry);
    if (name == "cxSalesCode") FillSalesCode(entry);
  } catch (const std::exception&) {
    // A page that fails part-way shows what it read.
  }
}

}  // namespace tallyx::views
