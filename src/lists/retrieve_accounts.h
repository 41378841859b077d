// Retrieve accounts: copies one master list of a data set into the active worksheet, the code of each record
// that passes the chosen filter in the active cell and its description beside it, moving one row down each
// time. Users build the left-hand columns of a report with it. The window draws this model: the company
// folder, the thirteen lists, a filter page per list kind with code fields (each with the account finder
// behind it) and category drop-downs, GO and Cancel.
//
// Texts go to the sheet behind an apostrophe, so that Excel keeps "0010", "-Discount" or "1-2" as they are;
// numbers stay numbers. Excel's calculation stays manual while the window is open and gets its mode back on
// every way out.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/message_box.h"
#include "host/spreadsheet_host.h"
#include "lists/account_finder.h"
#include "lists/list_messages.h"
#include "pastel/session.h"
#include "platform/settings.h"

namespace tallyx::lists {

enum class FilterPage { kCustomer, kSupplier, kGeneralLedger, kInventory, kBlank };

struct MasterList {
  int value;            // what the settings store and GO dispatches on
  const char* caption;  // as the window lists it
  FilterPage page;
};
inline constexpr size_t kMasterListCount = 13;
// The lists in their order on the window.
const std::array<MasterList, kMasterListCount>& MasterLists();
// The position of the list with `value`; none for an unknown value.
std::optional<size_t> MasterPosition(int value);

// "B84" for financial category 84, "I05" for 85, "I11" for 91.
std::string FinancialCategoryLabel(int number);

enum class CodeFieldId {
  kMainStart,
  kMainEnd,
  kSubStart,
  kSubEnd,
  kAccountStart,
  kAccountEnd,
  kSupplierStart,
  kSupplierEnd,
  kItemStart,
  kItemEnd,
};

struct CodeField {
  std::string text;
  size_t max_length = 0;
  bool upper_case = false;
};

// A drop-down entry: the text shown and the category it stands for, by number (GL and customer
// categories) or by code (inventory categories and groups).
struct ChoiceEntry {
  std::string text;
  int number = 0;
  std::string code;
};

struct ChoiceList {
  std::vector<ChoiceEntry> entries;
  std::optional<size_t> chosen;
  const ChoiceEntry* Chosen() const { return chosen && *chosen < entries.size() ? &entries[*chosen] : nullptr; }
};

enum class ChoiceId {
  kFinancialStart,
  kFinancialEnd,
  kCustomerCategoryStart,
  kCustomerCategoryEnd,
  kItemCategoryStart,
  kItemCategoryEnd,
};

// The user-facing side of the window: messages, and the account finder shown over the files the model
// opened for it. RunFinder returns the code chosen, or an empty text when the user cancelled.
class RetrieveUi : public dialogs::Ui {
 public:
  virtual std::string RunFinder(FinderKind kind) = 0;
};

inline constexpr char kNoInventoryCategoriesMessage[] = "Inventory Categories are not available in Pastel version 5.2";

class RetrieveAccounts {
 public:
  RetrieveAccounts(pastel::Session& session, host::SpreadsheetHost& sheet, platform::SettingsStore& settings,
                   RetrieveUi& ui);
  ~RetrieveAccounts();  // closes when the window did not
  RetrieveAccounts(const RetrieveAccounts&) = delete;
  RetrieveAccounts& operator=(const RetrieveAccounts&) = delete;

  // The first paint: the stored list and folder, calculation set to manual, the page of the list prepared.
  void Open();
  // Cancel, Esc, the close box and the end of a load: stores the list and the folder and gives Excel its
  // calculation mode back. Runs once.
  void Close();
  bool closed() const { return closed_; }

  // The cell the rows start at, as the window shows it: "$B$3"; empty with no active cell.
  std::string TargetAddress();

  const std::string& directory() const { return directory_; }
  void SetDirectory(std::string text) { directory_ = std::move(text); }
  // Leaving the folder field: the data set's version code and path become the current ones, and the page of
  // the chosen list is prepared afresh.
  void LeaveDirectory();

  size_t master_position() const { return master_; }
  const MasterList& master() const { return MasterLists()[master_]; }
  void ChooseMaster(size_t position);
  FilterPage page() const { return master().page; }

  const CodeField& field(CodeFieldId id) const { return fields_[static_cast<size_t>(id)]; }
  // Typing: cut to the field's length and upper-cased where the field asks for it.
  void SetField(CodeFieldId id, std::string text);
  // Leaving a field: an empty range field takes its default.
  void LeaveField(CodeFieldId id);
  const ChoiceList& choice(ChoiceId id) const { return choices_[static_cast<size_t>(id)]; }
  void Choose(ChoiceId id, size_t index);
  // The finder button (or F5) of a code field.
  void PressFinder(CodeFieldId id);

  // GO. True when the window closes (after any load); false when it stays open (no folder, no active cell,
  // not a data set).
  bool Go();
  int rows_written() const { return rows_written_; }

 private:
  CodeField& mutable_field(CodeFieldId id) { return fields_[static_cast<size_t>(id)]; }
  ChoiceList& mutable_choice(ChoiceId id) { return choices_[static_cast<size_t>(id)]; }
  bool HasDirectory() const;
  void DetectAndKeep();
  void DirectoryExit();
  void PreparePage();
  void PrepareGeneralLedger();
  void PrepareCustomers();
  void PrepareSuppliers();
  void PrepareInventory();
  size_t MainLength() const { return field(CodeFieldId::kMainStart).max_length; }
  void ShowMessage(const std::string& text);
  void Load();

  pastel::Session& session_;
  host::SpreadsheetHost& sheet_;
  platform::SettingsStore& settings_;
  RetrieveUi& ui_;

  std::string directory_;
  size_t master_ = 0;
  int16_t version_ = 0;
  std::array<CodeField, 10> fields_;
  std::array<ChoiceList, 6> choices_;
  std::optional<host::Calculation> calculation_;
  bool opened_ = false;
  bool closed_ = false;
  int rows_written_ = 0;
};

}  // namespace tallyx::lists
