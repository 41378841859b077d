// Missing accounts: the accounts of a data set that a report does not mention. The user selects the cells that
// hold the report's accounts (plain codes, or worksheet-function calls whose second argument is the account);
// a search walks one master file and lists every record whose code the selection does not name.
//
// The selection is read in bulk: only the used part of each selected area, in one host call per area, since a
// column or sheet selection means millions of cells. Codes are normalised as the worksheet functions' lookups
// normalise them, and ranges ("1000000..1999999") are kept as intervals and never expanded, since
// "0000000..9999999" would otherwise be ten million entries.
//
// The window (addin/missing_accounts_window) only draws this model: the company folder, the account type, the
// category range, the blocked check box, the grid of results and the three buttons.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "dialogs/grid_model.h"
#include "dialogs/message_box.h"
#include "host/spreadsheet_host.h"
#include "lists/list_messages.h"
#include "pastel/session.h"
#include "platform/settings.h"

namespace tallyx::lists {

enum class AccountType { kGeneralLedger = 0, kCustomers, kSuppliers, kInventory, kStores };
inline constexpr int kAccountTypeCount = 5;
// The drop-down's entries, in the order of AccountType.
const std::vector<std::string>& AccountTypeNames();

inline constexpr char kNoCompanyMessage[] = "Please enter or select Pastel data to check against";
inline constexpr char kNotARangeMessage[] =
    "You should ensure that you have selected the range containing your accounts.";

// The codes a selection names. GL texts are matched as the GL functions look them up (trimmed, zero-padded on
// the left to the account-code width); other codes trimmed and upper-cased. Ranges are intervals.
class SelectedCodes {
 public:
  enum class Kind { kGeneralLedger, kCodes };
  // `width`: the GL account-code width, or 6 for the code kinds (the width ranges are read at).
  SelectedCodes(Kind kind, int width) : kind_(kind), width_(width) {}

  // One cell's account text, upper-cased: a list split by the comma-text rule when `list` is set or the text
  // holds a comma, else the trimmed text as one code (an item code may hold blanks); ranges taken out as
  // intervals.
  void AddText(std::string_view text, bool list = false);
  // Whether a record's code is named, whatever its letter case.
  bool Contains(std::string_view code) const;

  size_t code_count() const { return codes_.size(); }
  size_t range_count() const { return intervals_.size(); }

 private:
  void AddInterval(int64_t first, int64_t last);
  std::optional<int64_t> RangeMember(std::string_view code) const;

  Kind kind_;
  int width_;
  std::unordered_set<std::string> codes_;
  std::vector<std::pair<int64_t, int64_t>> intervals_;  // sorted by start, merged where they touch
};

// Gathers the account text of every non-blank cell of the current selection into `codes`: a formula with at
// least two arguments gives its second, read by the formula reader; any other cell its own text. False when
// the selection is not a range of cells. HostError passes through.
bool GatherSelection(host::SpreadsheetHost& host, SelectedCodes& codes);

class MissingAccounts {
 public:
  // Grid columns, in order.
  enum Column : size_t { kMainCode = 0, kMainDetails, kSubCode, kSubDetails };

  MissingAccounts(pastel::Session& session, host::SpreadsheetHost& host, platform::SettingsStore& settings,
                  dialogs::Ui& ui);

  // The window's first paint: the first account type, then the stored folder, type and blocked setting; a
  // folder that is not blank is taken as if the user had left the folder field.
  void Open();
  // Closing: the folder, the type and the blocked setting are stored.
  void Close();

  const std::string& company() const { return company_; }
  void SetCompany(std::string company) { company_ = std::move(company); }
  // Leaving the folder field: detects the version code, makes folder and code the session's current ones,
  // and fills both category lists from the financial categories (left empty when the file does not open).
  void LeaveCompany();
  int16_t version() const { return version_; }

  std::optional<AccountType> account_type() const { return account_type_; }
  void SetAccountType(std::optional<AccountType> type) { account_type_ = type; }
  bool CategoriesEnabled() const { return account_type_ == AccountType::kGeneralLedger; }

  // "005=Fixed assets", ...: the same entries in both lists; the chosen start and end are positions.
  const std::vector<std::string>& categories() const { return categories_; }
  std::optional<size_t> category_start() const { return category_start_; }
  std::optional<size_t> category_end() const { return category_end_; }
  void SetCategoryStart(std::optional<size_t> position) { category_start_ = position; }
  void SetCategoryEnd(std::optional<size_t> position) { category_end_ = position; }

  bool exclude_blocked() const { return exclude_blocked_; }
  void SetExcludeBlocked(bool exclude) { exclude_blocked_ = exclude; }

  // Start Search. Messages go to the Ui; the grid holds what was found.
  void StartSearch();

  dialogs::GridModel& grid() { return grid_; }
  const dialogs::GridModel& grid() const { return grid_; }
  // Every row of the grid, headings first, tab-separated, whatever is selected.
  std::string CopyAllText();

 private:
  struct Found {
    std::string code;
    std::string description;
  };
  void Search(AccountType type);
  void SearchGeneralLedger();
  void SearchCodes(AccountType type);
  bool Gather(SelectedCodes& codes);
  std::string Walk(SelectedCodes& codes, pastel::FileId id,
                   const std::function<void(const pastel::PastelFile&)>& visit);
  void ResetGrid(bool sub_columns);
  void Message(const std::string& text);
  std::pair<int, int> CategoryRange() const;

  pastel::Session& session_;
  host::SpreadsheetHost& host_;
  platform::SettingsStore& settings_;
  dialogs::Ui& ui_;

  std::string company_;
  int16_t version_ = 0;
  std::optional<AccountType> account_type_;
  std::vector<std::string> categories_;
  std::optional<size_t> category_start_, category_end_;
  bool exclude_blocked_ = false;
  bool searching_ = false;
  dialogs::GridModel grid_;
};

}  // namespace tallyx::lists
