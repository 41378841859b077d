// The account finder: every record of one master file of the open data set (customers, suppliers, inventory
// items or GL accounts) in a grid with a free-text search, handing back the code of the record the user
// picks. The retrieve-accounts window and the sheet wizard show it behind their code fields. It never opens
// a data file: the caller opens the files of FinderFiles, shows it and closes them again.
//
// Column layouts are kept per list kind in files of their own, shared by every caller; the search text is
// remembered per kind for the life of the program.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/grid_model.h"
#include "pastel/file_id.h"
#include "pastel/session.h"

namespace tallyx::lists {

// The list kinds, by the values the callers pass.
enum class FinderKind { kCustomers = 1, kSuppliers = 6, kItems = 7, kGeneralLedger = 13 };

inline constexpr char kFinderCaption[] = "Zuva Rozaza Rara";
inline constexpr char kFinderFolder[] = "Orvane\\Finder";  // under the application-data folder

// "customers", "suppliers", "items", "gl": the names the command line takes; none for anything else.
std::optional<FinderKind> FinderKindNamed(std::string_view name);
// "crmFinderAct.lyt", "crmFinderSup.lyt", "crmFinderPrd.lyt", "crmFinderGL.lyt".
const char* LayoutFileName(FinderKind kind);
// The files a caller opens before showing the finder: the first (two, for customers) are needed, the rest
// fill the category, user-field heading and item-category columns.
std::vector<pastel::FileId> FinderFiles(FinderKind kind);
// The grid view's name: "cxGridAccount", "gridSupplier", "cxGridProduct", "cxGridNominal".
const char* FinderViewName(FinderKind kind);

// The layout files of one folder, made when first written. A file that is missing or holds no grid layout
// reads as nothing; writes go to a temporary file that then replaces the old one, so a failed write never
// leaves half a layout.
class FinderLayouts {
 public:
  explicit FinderLayouts(std::string folder) : folder_(std::move(folder)) {}
  std::string PathOf(FinderKind kind) const;
  std::optional<std::string> Read(FinderKind kind) const;
  bool Write(FinderKind kind, std::string_view layout) const;
  bool Remove(FinderKind kind) const;  // true when the file is gone afterwards

 private:
  std::string folder_;
};

// The search text of each list kind, kept by whoever outlives the finder windows (the add-in session).
using FinderSearchTexts = std::map<FinderKind, std::string>;

class AccountFinder {
 public:
  // `layouts` and `search_texts` may be null: nothing is then stored.
  AccountFinder(pastel::Session& session, FinderKind kind, const FinderLayouts* layouts,
                FinderSearchTexts* search_texts);

  // The first paint: loads the list, locks the first column, keeps the designed layout, focuses the first
  // row, applies the stored layout and puts the remembered search text in the field. False when the files
  // the list needs are not open: the window then closes at once with nothing selected.
  bool Show();

  FinderKind kind() const { return kind_; }
  dialogs::GridModel& grid() { return grid_; }
  const dialogs::GridModel& grid() const { return grid_; }

  const std::string& search_text() const { return search_text_; }
  void SetSearchText(std::string text) { search_text_ = std::move(text); }
  // Find Records: the rows in which any column contains the search text, ignoring case; "%" and "_" in it
  // are wildcards. Check boxes take no part. A focused row that is filtered out gives the focus to the first
  // row shown.
  void Find();
  // Leaving the search field finds when the text is not blank.
  void LeaveSearchField();
  // Clear Filter: every row again, and an empty search field.
  void ClearFilter();

  // Select Record (and a double click, after focusing the row): the code of the focused row, taken from the
  // code column wherever the user has moved it. The window closes afterwards, also with no row focused.
  void SelectRecord();
  // Reset Column Order: the designed layout again, and the stored one deleted.
  void ResetLayout();
  // The window closes: the layout and the search text are stored.
  void Close();

  // The code chosen; empty when nothing was.
  const std::string& selected_code() const { return selected_code_; }

 private:
  bool Load();
  void LoadCustomers();
  void LoadSuppliers();
  void LoadItems();
  void LoadGeneralLedger();

  pastel::Session& session_;
  FinderKind kind_;
  const FinderLayouts* layouts_;
  FinderSearchTexts* search_texts_;
  dialogs::GridModel grid_;
  size_t code_column_ = 0;
  std::string designed_layout_;
  std::string search_text_;
  std::string selected_code_;
};

}  // namespace tallyx::lists
