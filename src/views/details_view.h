// The account details view's model: the master records behind the figure in a worksheet cell. It builds the
// list of entries the formula names (split and expanded as the worksheet functions read them, or a
// category's members), marks the entries that do not exist, and for the selected entry fills the page of the
// function code as plain data: sections of labelled values, check marks and choices, grids, a picture and
// the store box. The window draws the page with one renderer; the command line prints it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dialogs/grid_model.h"
#include "dialogs/message_box.h"
#include "formula/drill_down.h"
#include "pastel/session.h"

namespace tallyx::views {

enum class ItemKind {
  kText,    // a labelled value
  kCheck,   // a check box: `checked`
  kChoice,  // radio buttons: `options`, the selected one in `value` ("" when the stored value names none)
};

struct DetailItem {
  std::string label;
  std::string value;
  ItemKind kind = ItemKind::kText;
  bool checked = false;
  std::vector<std::string> options;
};

struct DetailSection {
  std::string caption;  // a tab or group caption; "" for the page's head
  std::vector<DetailItem> items;
};

struct DetailGrid {
  std::string name;  // GridBalance, PeriodGrid, ...
  std::string caption;
  dialogs::GridModel grid;
};

struct DetailsPage {
  std::string name;  // cxCatTab, cx_GLTab, cx_Company, cx_Currency, cxCustomer, cxSupplier, cxStore, cxGroup,
                     // cxInventory, cxSalesCode; "" for codes without a page
  std::vector<DetailSection> sections;
  std::vector<DetailGrid> grids;
  // The picture to show: a file inside the company's Images folder. Empty: the picture is cleared.
  std::string picture;
  // The inventory page's store box: store codes, and their texts (code, " - ", name); empty when hidden.
  std::vector<std::string> store_codes;
  std::vector<std::string> store_texts;
  size_t store_index = 0;

  // The value of the first item with this label, or "" (for tests and the command line).
  std::string Value(const std::string& label) const;
  const DetailItem* Find(const std::string& label) const;
  const DetailGrid* Grid(const std::string& grid_name) const;
};

struct DetailsEntry {
  std::string code;
  bool marked = false;  // the account does not exist
};

// The title of a function code ("General Ledger Details", ...); "" for codes without one.
std::string DetailsTitle(int function_code);
// The page of a function code ("cx_GLTab", ...); "" for codes without one.
std::string DetailsPageName(int function_code);

// The path of a stored picture name inside `company`'s Images folder: its last path component only; nothing
// when that is empty or not a plain file name.
std::optional<std::string> ImagePath(const std::string& company, const std::string& stored_name);

class DetailsView {
 public:
  DetailsView(pastel::Session& session, formula::DetailsInputs inputs, dialogs::Ui& ui);

  const std::string& title() const { return title_; }
  const std::vector<DetailsEntry>& entries() const { return entries_; }
  const DetailsPage& page() const { return page_; }

  // Builds the entry list and shows the first entry. False when the list was refused (the user was told;
  // the window closes).
  bool Load();
  // Shows entry `index` on the page of the function code.
  void Show(size_t index);
  // The inventory page's store box: shows the item again for store `index`.
  void SelectStore(size_t index);

 private:
  bool BuildEntries();
  void Fill(const std::string& entry);
  void FillCategory(const std::string& entry);
  void FillGL(const std::string& entry);
  void FillCompany();
  void FillCurrency(const std::string& entry);
  void FillCustomer(const std::string& entry);
  void FillSupplier(const std::string& entry);
  void FillStore(const std::string& entry);
  void FillGroup(const std::string& entry);
  void FillItem(const std::string& entry);
  void FillSalesCode(const std::string& entry);

  pastel::Session& session_;
  formula::DetailsInputs inputs_;
  dialogs::Ui& ui_;
  std::string title_;
  std::string company_;  // normalised
  int code_width_ = 7;
  std::vector<DetailsEntry> entries_;
  std::optional<size_t> shown_;
  DetailsPage page_;
};

}  // namespace tallyx::views
