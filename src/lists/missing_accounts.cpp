// The missing-accounts model; see missing_accounts.h.
#include "lists/missing_accounts.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "formula/account_list.h"
#include "formula/formula_reader.h"
#include "formula/function_codes.h"
#include "pastel/customers.h"
#include "pastel/data_set.h"
#include "pastel/gl.h"
#include "pastel/inventory.h"
#include "pastel/openers.h"
#include "platform/path.h"
#include "platform/text.h"

namespace tallyx::lists {
namespace {

using dialogs::GridCell;
using pastel::FileId;
using pastel::PastelFile;

// Every record in key-0 order; the status that ended the walk (kEndOfFile when it went through).
int16_t WalkAll(PastelFile* file, const std::function<void(const PastelFile&)>& visit) {
  file->SetKeyNumber(0);
  int16_t status = file->GetFirst();
  for (; status == 0; status = file->GetNext()) visit(*file);
  return status;
}

std::string ReadErrorMessage(std::string_view where, int status) {
  return "ERROR: Reading Pastel Table " + std::string(where) + "\r\rError No " + std::to_string(status) + " " +
         pastel::StatusText(status);
}

// "005=Fixed assets": the number written with at least three digits, as the category range reads it back.
std::string CategoryEntry(int number, const std::string& description) {
  std::string digits = std::to_string(number);
  if (number >= 0 && digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return digits + "=" + description;
}

// The number in the first three characters of an entry; 0 when they are not one.
int CategoryNumber(std::string_view entry) {
  const std::string head = platform::TrimBlanks(entry.substr(0, 3));
  if (head.empty() || !std::all_of(head.begin(), head.end(), [](char c) { return c >= '0' && c <= '9'; })) return 0;
  return std::stoi(head);
}

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

const std::vector<std::string>& AccountTypeNames() {
  static const std::vector<std::string> names = {"General Ledger Accounts", "Customer Accounts", "Supplier Accounts",
                                                 "Inventory Codes", "Store Codes"};
  return names;
}

// ---- SelectedCodes.

void SelectedCodes::AddText(std::string_view text, bool as_list) {
  const std::string upper = platform::UpperAscii(text);
  formula::AccountList list(as_list || upper.find(',') != std::string::npos
                                ? formula::SplitCommaText(upper)
                                : std::vector<std::string>{platform::TrimBlanks(upper)});
  if (kind_ == Kind::kGeneralLedger) {
    list.ExpandGLRanges(width_);
  } else {
    list.ExpandCodeRanges(width_);
  }
  for (const std::string& entry : list.entries()) {
    if (formula::IsInertEntry(entry) || platform::IsBlankText(entry)) continue;
    codes_.insert(kind_ == Kind::kGeneralLedger ? formula::GLLookupCode(entry, width_) : platform::TrimBlanks(entry));
  }
  for (const formula::AccountList::Range& range : list.ranges()) {
    if (range.last > range.first) {
      AddInterval(range.first, range.last);
    } else {  // a range written backwards names just its two ends
      AddInterval(range.first, range.first);
      AddInterval(range.last, range.last);
    }
  }
}

void SelectedCodes::AddInterval(int64_t first, int64_t last) {
  const auto at = std::lower_bound(intervals_.begin(), intervals_.end(), std::make_pair(first, last));
  intervals_.insert(at, {first, last});
  // Merge overlapping and touching neighbours, so that a lookup needs one binary search.
  std::vector<std::pair<int64_t, int64_t>> merged;
  merged.reserve(intervals_.size());
  for (const auto& interval : intervals_) {
    if (!merged.empty() && interval.first <= merged.back().second + 1) {
      merged.back().second = std::max(merged.back().second, interval.second);
    } else {
      merged.push_back(interval);
    }
  }
  intervals_ = std::move(merged);
}

// The number a range would have written as this code: for GL ranges exactly `width` digits (zero-padded); for
// code ranges the plain decimal text, since their members are padded with blanks, not zeros.
std::optional<int64_t> SelectedCodes::RangeMember(std::string_view code) const {
  if (kind_ == Kind::kGeneralLedger) {
    if (!formula::IsRangeMember(code, width_)) return std::nullopt;
  } else if (!AllDigits(code) || code.size() > 18 || (code.size() > 1 && code.front() == '0')) {
    return std::nullopt;
  }
  return std::stoll(std::string(code));
}

bool SelectedCodes::Contains(std::string_view code) const {
  const std::string key = platform::UpperAscii(platform::TrimBlanks(code));
  if (codes_.count(key)) return true;
  if (intervals_.empty()) return false;
  const std::optional<int64_t> number = RangeMember(key);
  if (!number) return false;
  auto after =
      std::upper_bound(intervals_.begin(), intervals_.end(), *number,
                       [](int64_t n, const std::pair<int64_t, int64_t>& interval) { return n < interval.first; });
  return after != intervals_.begin() && std::prev(after)->second >= *number;
}

bool GatherSelection(host::SpreadsheetHost& host, SelectedCodes& codes) {
  const std::vector<host::Range> areas = host.SelectionAreas();
  if (areas.empty()) return false;
  const host::Range used = host.UsedRange();
  for (const host::Range& area : areas) {
    const std::optional<host::Range> part = host::Intersect(area, used);
    if (!part) continue;
    for (const auto& row : host.Formulas(*part)) {
      for (const std::string& cell : row) {
        const std::string text = formula::TrimFormulaText(cell);
        if (text.empty()) continue;
        if (text.front() != '=') {  // a constant: its own text, without asking the spreadsheet anything
          codes.AddText(text);
          continue;
        }
        // The code argument is read as the formula's function reads it: a list or one code.
        const formula::FormulaArgs args = formula::ReadFormulaArguments(text, host);
        if (args.size() >= 2) {
          codes.AddText(args.Get(2), formula::ReadsAccountList(formula::GetFormulaFunctionCode(text)));
        } else {
          codes.AddText(text);
        }
      }
    }
  }
  return true;
}

// ---- MissingAccounts.

MissingAccounts::MissingAccounts(pastel::Session& session, host::SpreadsheetHost& host,
                                 platform::SettingsStore& settings, dialogs::Ui& ui)
    : session_(session), host_(host), settings_(settings), ui_(ui) {
  const struct {
    const char* name;
    const char* caption;
    int width;
  } columns[] = {{"MainAccount", "Main Account", 71},
                 {"MainDetails", "Details", 180},
                 {"SubAccount", "Sub Accounts", 68},
                 {"SubDetails", "Details", 205}};
  for (const auto& c : columns) {
    dialogs::GridColumn column;
    column.name = c.name;
    column.caption = c.caption;
    column.width = c.width;
    grid_.AddColumn(std::move(column));
  }
  grid_.AddRow({});
}

void MissingAccounts::Open() {
  account_type_ = AccountType::kGeneralLedger;
  company_ = settings_.ReadText(platform::kSettingImportData, company_);
  const int32_t type = settings_.ReadInteger(platform::kSettingCheckAccount, 0);
  if (type >= 0 && type < kAccountTypeCount) account_type_ = static_cast<AccountType>(type);
  exclude_blocked_ = settings_.ReadBool(platform::kSettingBlockedAccount, exclude_blocked_);
  if (!platform::IsBlankText(company_)) LeaveCompany();
}

void MissingAccounts::Close() {
  settings_.WriteInteger(platform::kSettingCheckAccount, account_type_ ? static_cast<int32_t>(*account_type_) : -1);
  settings_.WriteText(platform::kSettingImportData, company_);
  settings_.WriteBool(platform::kSettingBlockedAccount, exclude_blocked_);
}

void MissingAccounts::LeaveCompany() {
  const std::string path = platform::NormaliseCompanyPath(company_);
  version_ = pastel::DetectVersion(session_.btrcall(), path, &session_.directories).version;
  session_.version = version_;
  session_.company_path = path;
  if (searching_) return;  // a search keeps the categories the user chose
  categories_.clear();
  category_start_.reset();
  category_end_.reset();
  pastel::FileGuard guard(session_);
  if (!guard.Open(FileId::kAccfcat)) return;
  WalkAll(session_.Loaded(FileId::kAccfcat), [&](const PastelFile& file) {
    const pastel::Category category(file);
    categories_.push_back(CategoryEntry(category.Number(), platform::TrimBlanks(category.Description())));
  });
  if (!categories_.empty()) {
    category_start_ = 0;
    category_end_ = categories_.size() - 1;
  }
}

void MissingAccounts::Message(const std::string& text) {
  dialogs::MessageRequest request;
  request.text = text;
  request.icon = dialogs::MessageIcon::kInformation;
  ui_.ShowMessage(request);
}

void MissingAccounts::StartSearch() {
  if (!account_type_ || searching_) return;
  if (platform::IsBlankText(company_)) {
    Message(kNoCompanyMessage);
    return;
  }
  struct Running {
    bool& flag;
    explicit Running(bool& f) : flag(f) { flag = true; }
    ~Running() { flag = false; }
  } running(searching_);
  LeaveCompany();
  Search(*account_type_);
}

void MissingAccounts::ResetGrid(bool sub_columns) {
  grid_.ClearRows();
  grid_.SetColumnVisible(kSubCode, sub_columns);
  grid_.SetColumnVisible(kSubDetails, sub_columns);
}

bool MissingAccounts::Gather(SelectedCodes& codes) {
  try {
    if (GatherSelection(host_, codes)) return true;
    Message(kNotARangeMessage);
  } catch (const host::HostError& e) {
    Message(std::string(kNotARangeMessage) + "\r\r" + e.what());
  }
  return false;
}

// With no categories to choose from (no financial-category file), every category counts.
std::pair<int, int> MissingAccounts::CategoryRange() const {
  if (!category_start_ && !category_end_) return {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
  const auto number = [&](std::optional<size_t> position) {
    return position && *position < categories_.size() ? CategoryNumber(categories_[*position]) : 0;
  };
  return {number(category_start_), number(category_end_)};
}

void MissingAccounts::Search(AccountType type) {
  if (type == AccountType::kGeneralLedger) {
    SearchGeneralLedger();
  } else {
    SearchCodes(type);
  }
}

// Gathers the selection, then walks the master file. The message to show when the file does not open or a read
// fails (the records visited so far stay found); empty when all went through or the selection was refused.
std::string MissingAccounts::Walk(SelectedCodes& codes, pastel::FileId id,
                                  const std::function<void(const pastel::PastelFile&)>& visit) {
  if (!Gather(codes)) return {};
  pastel::FileGuard guard(session_);
  if (!guard.Open(id)) return OpenErrorMessage(session_.company_path, session_.last_open_status);
  const int16_t status = WalkAll(session_.Loaded(id), visit);
  return status == btrieve::status::kEndOfFile ? std::string() : ReadErrorMessage(session_.company_path, status);
}

void MissingAccounts::SearchGeneralLedger() {
  ResetGrid(true);
  const auto [low, high] = CategoryRange();
  if (version_ == pastel::kVersionUnreadable) {
    grid_.AddRow({});
    Message(kInvalidPathMessage);
    return;
  }
  SelectedCodes codes(SelectedCodes::Kind::kGeneralLedger, pastel::AccountCodeLength(version_));
  std::vector<Found> main, sub;
  const std::string failure = Walk(codes, FileId::kAccmas, [&](const PastelFile& file) {
    const pastel::Accmas account(file);
    const int category = account.FinCategory();
    if (category < low || category > high) return;
    const std::string code = platform::TrimBlanks(account.AccountCode());
    if (codes.Contains(code)) return;
    if (exclude_blocked_ && account.Blocked()) return;
    const bool is_main = code.size() >= 3 && code.compare(code.size() - 3, 3, "000") == 0;
    (is_main ? main : sub).push_back({code, platform::TrimBlanks(account.Description())});
  });
  // Main and sub-accounts fill their own column pairs from the top; the grid has as many rows as the longer.
  const size_t rows = std::max({main.size(), sub.size(), size_t{1}});
  for (size_t i = 0; i < rows; ++i) {
    std::vector<GridCell> cells(4);
    if (i < main.size()) {
      cells[kMainCode] = GridCell::Text(main[i].code);
      cells[kMainDetails] = GridCell::Text(main[i].description);
    }
    if (i < sub.size()) {
      cells[kSubCode] = GridCell::Text(sub[i].code);
      cells[kSubDetails] = GridCell::Text(sub[i].description);
    }
    grid_.AddRow(std::move(cells));
  }
  if (!failure.empty()) Message(failure);
}

void MissingAccounts::SearchCodes(AccountType type) {
  ResetGrid(false);
  if (version_ == pastel::kVersionUnreadable) {
    grid_.AddRow({});
    Message(kInvalidPathMessage);
    return;
  }
  if (type == AccountType::kStores && version_ == 1) {  // no stores before version 2: nothing to say
    grid_.AddRow({});
    return;
  }
  const FileId id = type == AccountType::kCustomers   ? FileId::kAccmasd
                    : type == AccountType::kSuppliers ? FileId::kAccmasc
                    : type == AccountType::kInventory ? FileId::kAccprd
                                                      : FileId::kAccstore;
  SelectedCodes codes(SelectedCodes::Kind::kCodes, 6);
  std::vector<Found> found;
  const std::string failure = Walk(codes, id, [&](const PastelFile& file) {
    std::string code, description;
    bool blocked = false;
    switch (type) {
      case AccountType::kCustomers: {
        const pastel::Accmasd customer(file);
        code = customer.CustomerCode(), description = customer.Name(), blocked = customer.Blocked();
        break;
      }
      case AccountType::kSuppliers: {
        const pastel::Accmasc supplier(file);
        code = supplier.SupplierCode(), description = supplier.Name(), blocked = supplier.Blocked();
        break;
      }
      case AccountType::kInventory: {
        const pastel::Accprd item(file);
        code = item.ItemCode(), description = item.Description(), blocked = item.Blocked();
        break;
      }
      default: {
        const pastel::Accstore store(file);
        code = store.StoreCode(), description = store.Name(), blocked = store.Blocked();
        break;
      }
    }
    code = platform::TrimBlanks(code);
    if (codes.Contains(code) || (exclude_blocked_ && blocked)) return;
    found.push_back({code, platform::TrimBlanks(description)});
  });
  for (const Found& f : found) grid_.AddRow({GridCell::Text(f.code), GridCell::Text(f.description)});
  // Customers keep one empty row at the end; the other lists have just their rows (one empty row for none).
  if (type == AccountType::kCustomers || found.empty()) grid_.AddRow({});
  if (!failure.empty()) Message(failure);
}

std::string MissingAccounts::CopyAllText() {
  const std::vector<dialogs::RowId> selected = grid_.SelectedShownRows();
  grid_.ClearSelection();
  std::string text = grid_.CopyText();
  for (dialogs::RowId row : selected) grid_.Select(row, true);
  return text;
}

}  // namespace tallyx::lists
