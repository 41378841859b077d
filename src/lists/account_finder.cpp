// The account finder; see account_finder.h.
#include "lists/account_finder.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "pastel/customers.h"
#include "pastel/gl.h"
#include "pastel/inventory.h"
#include "pastel/lookup.h"
#include "platform/path.h"
#include "platform/text.h"

namespace tallyx::lists {
namespace {

namespace fs = std::filesystem;
using dialogs::GridCell;
using dialogs::GridColumn;
using pastel::FileId;

struct ColumnSpec {
  const char* name;
  const char* caption;
  int width;
  bool visible = true;
  bool check = false;
};

// The designed columns of each view, in their order; the first is locked in place.
const std::vector<ColumnSpec>& Columns(FinderKind kind) {
  static const std::vector<ColumnSpec> customers = {
      {"CustomerAccountnr", "Customer Account", 110},
      {"CustomerName", "Customer Name", 200},
      {"CustomerAddress1", "Address 1", 140},
      {"CustomerAddress2", "Address 2", 140},
      {"CustomerAddress3", "Address 3", 140},
      {"CustomerAddress4", "Address 4", 140},
      {"CustomerAddress5", "Address 5", 140},
      {"CustomerEmail", "Email Address", 160},
      {"CustomerContact", "Contact", 120},
      {"CustomerTelephone", "Telephone nr", 110},
      {"CustomerOther", "Others", 100, false},
      {"Customercategory", "Customer Category", 140},
      {"CustomerUDF01", "", 120},
  };
  static const std::vector<ColumnSpec> suppliers = {
      {"SupplierAccount", "Supplier", 100}, {"SupplierName", "Name", 200},
      {"SupplierContact", "Contact", 120},  {"SupplierTelephone", "Telephone", 110},
      {"SupplierAddr1", "Address 1", 140},  {"SupplierAddr2", "Address 2", 140},
      {"SupplierAddr3", "Address 3", 140},  {"SupplierAddr4", "Address 4", 140},
      {"SupplierAddr5", "Address 5", 140},  {"SupplierBlocked", "Blocked", 60, true, true},
  };
  static const std::vector<ColumnSpec> items = {
      {"ProductSegment", "Segment", 80, false},
      {"ProductItemCode", "Item Code", 130},
      {"ProductBarcode", "Bar code", 120},
      {"ProductCategory", "Category", 150},
      {"ProductDetails", "Details", 250},
      {"ProductStockStore", "Stock at Store", 90, false},
      {"ProductStock", "Stock Level", 90, false},
      {"ProductExclPrice", "Excl Price", 90, false},
      {"ProductInclPrice", "Incl Price", 90, false},
      {"ProductBlocked", "Product Blocked", 100, true, true},
  };
  static const std::vector<ColumnSpec> gl = {
      {"GLCode", "GL Code", 100},
      {"GLDescription", "Description", 300},
      {"GLBLock", "Blocked", 60, true, true},
  };
  switch (kind) {
    case FinderKind::kCustomers: return customers;
    case FinderKind::kSuppliers: return suppliers;
    case FinderKind::kItems: return items;
    case FinderKind::kGeneralLedger: break;
  }
  return gl;
}

const char* CodeColumn(FinderKind kind) {
  switch (kind) {
    case FinderKind::kCustomers: return "CustomerAccountnr";
    case FinderKind::kSuppliers: return "SupplierAccount";
    case FinderKind::kItems: return "ProductItemCode";
    case FinderKind::kGeneralLedger: break;
  }
  return "GLCode";
}

GridCell Text(std::string text) { return text.empty() ? GridCell() : GridCell::Text(std::move(text)); }

}  // namespace

std::optional<FinderKind> FinderKindNamed(std::string_view name) {
  const std::string upper = platform::UpperAscii(platform::TrimBlanks(name));
  if (upper == "CUSTOMERS") return FinderKind::kCustomers;
  if (upper == "SUPPLIERS") return FinderKind::kSuppliers;
  if (upper == "ITEMS") return FinderKind::kItems;
  if (upper == "GL") return FinderKind::kGeneralLedger;
  return std::nullopt;
}

const char* LayoutFileName(FinderKind kind) {
  switch (kind) {
    case FinderKind::kCustomers: return "crmFinderAct.lyt";
    case FinderKind::kSuppliers: return "crmFinderSup.lyt";
    case FinderKind::kItems: return "crmFinderPrd.lyt";
    case FinderKind::kGeneralLedger: break;
  }
  return "crmFinderGL.lyt";
}

const char* FinderViewName(FinderKind kind) {
  switch (kind) {
    case FinderKind::kCustomers: return "cxGridAccount";
    case FinderKind::kSuppliers: return "gridSupplier";
    case FinderKind::kItems: return "cxGridProduct";
    case FinderKind::kGeneralLedger: break;
  }
  return "cxGridNominal";
}

std::vector<FileId> FinderFiles(FinderKind kind) {
  switch (kind) {
    case FinderKind::kCustomers: return {FileId::kAccmasd, FileId::kAccdeliv, FileId::kAccdcat, FileId::kAccprmdc};
    case FinderKind::kSuppliers: return {FileId::kAccmasc};
    case FinderKind::kItems: return {FileId::kAccprd, FileId::kAccicat};
    case FinderKind::kGeneralLedger: break;
  }
  return {FileId::kAccmas};
}

// ---- Layout files

std::string FinderLayouts::PathOf(FinderKind kind) const {
  return platform::NormaliseCompanyPath(folder_) + LayoutFileName(kind);
}

std::optional<std::string> FinderLayouts::Read(FinderKind kind) const {
  std::ifstream in(platform::NativePath(PathOf(kind)), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  // A layout is checked before it is used: GridModel::ApplyLayout refuses anything else.
  dialogs::GridModel probe;
  if (!probe.ApplyLayout(text.str())) return std::nullopt;
  return text.str();
}

bool FinderLayouts::Write(FinderKind kind, std::string_view layout) const {
  std::error_code ec;
  const fs::path target(platform::NativePath(PathOf(kind)));
  fs::create_directories(target.parent_path(), ec);
  fs::path fresh = target;
  fresh += ".new";
  {
    std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(layout.data(), static_cast<std::streamsize>(layout.size()));
    out.flush();
    if (!out) {
      out.close();
      fs::remove(fresh, ec);
      return false;
    }
  }
  fs::rename(fresh, target, ec);
  if (ec) {
    fs::remove(fresh, ec);
    return false;
  }
  return true;
}

bool FinderLayouts::Remove(FinderKind kind) const { return platform::RemoveFile(PathOf(kind)); }

// ---- The finder

AccountFinder::AccountFinder(pastel::Session& session, FinderKind kind, const FinderLayouts* layouts,
                             FinderSearchTexts* search_texts)
    : session_(session), kind_(kind), layouts_(layouts), search_texts_(search_texts) {
  const auto& specs = Columns(kind);
  for (size_t i = 0; i < specs.size(); ++i) {
    GridColumn column;
    column.name = specs[i].name;
    column.caption = specs[i].caption;
    column.width = specs[i].width;
    column.visible = specs[i].visible;
    column.movable = i != 0;
    if (specs[i].check) column.align = dialogs::CellAlign::kCenter;
    grid_.AddColumn(std::move(column));
  }
  code_column_ = *grid_.FindColumn(CodeColumn(kind));
  grid_.SetLikeWildcards(true);
  if (kind == FinderKind::kCustomers) grid_.SortBy(*grid_.FindColumn("CustomerAccountnr"), true);
  if (kind == FinderKind::kSuppliers) grid_.SortBy(*grid_.FindColumn("SupplierAccount"), true);
}

bool AccountFinder::Show() {
  if (!Load()) return false;
  designed_layout_ = grid_.SaveLayout();
  if (grid_.RowCount() > 0) grid_.SetFocused(grid_.RowAt(0));
  if (layouts_) {
    if (const auto stored = layouts_->Read(kind_)) grid_.ApplyLayout(*stored);
  }
  if (search_texts_) {
    const auto found = search_texts_->find(kind_);
    if (found != search_texts_->end()) search_text_ = found->second;
  }
  return true;
}

bool AccountFinder::Load() {
  grid_.ClearRows();
  switch (kind_) {
    case FinderKind::kCustomers:
      if (!session_.Loaded(FileId::kAccmasd) || !session_.Loaded(FileId::kAccdeliv)) return false;
      LoadCustomers();
      return true;
    case FinderKind::kSuppliers:
      if (!session_.Loaded(FileId::kAccmasc)) return false;
      LoadSuppliers();
      return true;
    case FinderKind::kItems:
      if (!session_.Loaded(FileId::kAccprd)) return false;
      LoadItems();
      return true;
    case FinderKind::kGeneralLedger:
      if (!session_.Loaded(FileId::kAccmas)) return false;
      LoadGeneralLedger();
      return true;
  }
  return false;
}

void AccountFinder::LoadCustomers() {
  pastel::PastelFile* parameters = session_.Loaded(FileId::kAccprmdc);
  if (parameters) pastel::ReadParameterRecord(parameters);
  grid_.RenameColumn(*grid_.FindColumn("CustomerUDF01"),
                     pastel::Accprmdc(session_.File(FileId::kAccprmdc)).UserFieldName(1));
  pastel::PastelFile* categories = session_.Loaded(FileId::kAccdcat);
  pastel::PastelFile* contacts = session_.Loaded(FileId::kAccdeliv);
  pastel::WalkFile(session_.Loaded(FileId::kAccmasd), 0, [&](const pastel::PastelFile& file) {
    const pastel::Accmasd customer(file);
    std::vector<GridCell> row;
    const std::string code = platform::TrimBlanks(customer.CustomerCode());
    row.push_back(Text(code));
    row.push_back(Text(customer.Name()));
    for (int line = 1; line <= pastel::kAddressLines; ++line) row.push_back(Text(customer.PostalAddress(line)));
    std::string email, contact, telephone;
    if (pastel::FindDelivery(contacts, code, "") == 0) {
      const pastel::Accdeliv delivery(*contacts);
      email = platform::TrimBlanks(delivery.Email());
      contact = platform::TrimBlanks(delivery.Contact());
      telephone = platform::TrimBlanks(delivery.Telephone());
    }
    row.push_back(Text(email));
    row.push_back(Text(contact));
    row.push_back(Text(telephone));
    row.emplace_back();  // Others
    std::string category;
    if (categories && pastel::FindCustomerCategory(categories, customer.CategoryNo()) == 0) {
      category = platform::TrimBlanks(pastel::Category(*categories).Description());
    }
    row.push_back(Text(category));
    row.push_back(Text(platform::TrimBlanks(customer.UserField(1))));
    grid_.AddRow(std::move(row));
    return true;
  });
}

void AccountFinder::LoadSuppliers() {
  pastel::WalkFile(session_.Loaded(FileId::kAccmasc), 0, [&](const pastel::PastelFile& file) {
    const pastel::Accmasc supplier(file);
    std::vector<GridCell> row = {
        Text(platform::TrimRightBlanks(supplier.SupplierCode())), Text(platform::TrimRightBlanks(supplier.Name())),
        Text(platform::TrimRightBlanks(supplier.Contact())), Text(platform::TrimRightBlanks(supplier.Telephone()))};
    for (int line = 1; line <= pastel::kAddressLines; ++line) row.push_back(Text(supplier.PostalAddress(line)));
    row.push_back(GridCell::Check(supplier.Blocked()));
    grid_.AddRow(std::move(row));
    return true;
  });
}

void AccountFinder::LoadItems() {
  pastel::PastelFile* items = session_.Loaded(FileId::kAccprd);
  pastel::PastelFile* categories = session_.Loaded(FileId::kAccicat);
  pastel::WalkFile(items, 0, [&](const pastel::PastelFile& file) {
    const pastel::Accprd item(file);
    std::string category;
    if (categories && pastel::FindInventoryCategory(categories, item.CategoryCode()) == 0) {
      category = platform::TrimBlanks(pastel::Accicat(*categories).Description());
    }
    grid_.AddRow({GridCell(), Text(platform::TrimBlanks(item.ItemCode())), Text(platform::TrimBlanks(item.Barcode())),
                  Text(category), Text(platform::TrimBlanks(item.Description())), GridCell(), GridCell(), GridCell(),
                  GridCell(), GridCell::Check(item.Blocked())});
    return true;
  });
  // Other users of the item file expect it where its opener left it.
  items->SetKeyNumber(0);
  items->GetFirst();
}

void AccountFinder::LoadGeneralLedger() {
  pastel::WalkFile(session_.Loaded(FileId::kAccmas), 0, [&](const pastel::PastelFile& file) {
    const pastel::Accmas account(file);
    grid_.AddRow({Text(platform::TrimRightBlanks(account.AccountCode())),
                  Text(platform::TrimRightBlanks(account.Description())), GridCell::Check(account.Blocked())});
    return true;
  });
}

void AccountFinder::Find() {
  grid_.SetFilter(search_text_);
  // The focus moves to the first row shown when its row was filtered out, as the grid shows it.
  const auto focused = grid_.focused();
  if (!focused || !grid_.PositionOf(*focused)) {
    grid_.SetFocused(grid_.RowCount() > 0 ? std::optional<dialogs::RowId>(grid_.RowAt(0)) : std::nullopt);
  }
}

void AccountFinder::LeaveSearchField() {
  if (!platform::TrimBlanks(search_text_).empty()) Find();
}

void AccountFinder::ClearFilter() {
  grid_.SetFilter("");
  search_text_.clear();
}

void AccountFinder::SelectRecord() {
  const auto focused = grid_.focused();
  if (!focused || !grid_.PositionOf(*focused)) return;
  selected_code_ = grid_.Cell(*focused, code_column_).text();
}

void AccountFinder::ResetLayout() {
  grid_.ApplyLayout(designed_layout_);
  if (layouts_) layouts_->Remove(kind_);
}

void AccountFinder::Close() {
  if (layouts_ && !designed_layout_.empty()) layouts_->Write(kind_, grid_.SaveLayout());
  if (search_texts_) (*search_texts_)[kind_] = search_text_;
}

}  // namespace tallyx::lists
