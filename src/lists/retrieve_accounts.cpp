// Retrieve accounts; see retrieve_accounts.h.
#include "lists/retrieve_accounts.h"

#include "pastel/bfile.h"
#include "pastel/currencies.h"
#include "pastel/customers.h"
#include "pastel/data_set.h"
#include "pastel/gl.h"
#include "pastel/inventory.h"
#include "pastel/lookup.h"
#include "pastel/openers.h"
#include "pastel/sales_codes.h"
#include "platform/path.h"
#include "platform/text.h"

namespace tallyx::lists {
namespace {

using pastel::FileId;
using platform::TrimBlanks;
using platform::Variant;

// Upper default for the customer and supplier end fields: since Between compares byte by byte, six
// capitals sort at or above any six-character code made of digits and capital letters.
constexpr char kSixZ[] = "ZZZZZZ";
// The same upper default for the item end field, as wide as an item code.
const std::string kFifteenZ(pastel::kItemCodeWidth, 'Z');

// A text as the sheet must keep it: behind an apostrophe, so that Excel neither reads "-Discount" as a
// formula nor "1-2" as a date nor drops the zeros of "0010".
Variant SheetText(const std::string& text) { return Variant::Text("'" + text); }

// The first `count` characters of `text` from `start` (fewer when it is shorter).
std::string Part(const std::string& text, size_t start, size_t count) {
  // A start past the end gives an empty text where substr would throw std::out_of_range; e.g.
  // Part("1000", 5, 3) is "".
  return start >= text.size() ? std::string() : text.substr(start, count);
}

// Ordinal comparison, both ends inclusive.
bool Between(const std::string& value, const std::string& low, const std::string& high) {
  // Byte-wise std::string comparison, not numeric: "10" sorts below "9", and an empty low bound
  // lets every code pass.
  return value >= low && value <= high;
}

// Left-pads the decimal digits: ZeroPadded(5, 3) is "005", while ZeroPadded(123, 2) stays "123".
std::string ZeroPadded(int number, size_t width) {
  std::string digits = std::to_string(number);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

// One sheet line: the code goes to the active column and the description to the column on its
// right; code is a Variant so currencies and numbered categories can go as numbers.
struct Row {
  Variant code;
  std::string description;
};

// Both parts trimmed; the code is written behind the apostrophe.
Row TextRow(const std::string& code, const std::string& description) {
  return Row{SheetText(TrimBlanks(code)), TrimBlanks(description)};
}

// The filter page as GO reads it. A category range filters only when its drop-down has entries.
struct NumberRange {
  bool used = false;
  int low = 0, high = 0;
  bool Passes(int number) const { return !used || (number >= low && number <= high); }
};
struct CodeRange {
  std::string from, to;
  bool Passes(const std::string& code) const { return Between(code, from, to); }
};
// Built fresh by FilterOf from the page's fields and drop-downs at each load.
struct Filter {
  NumberRange customer_categories, financial_categories;
  CodeRange customers, suppliers, main_accounts, sub_accounts, items;
  // Where an account code splits into main and sub part; FilterOf takes it from the main field's
  // width, 3 or 4.
  size_t main_length = 4;
  std::optional<CodeRange> item_categories;  // both ends chosen
};

using RowTaker = std::optional<Row> (*)(const pastel::PastelFile& file, const Filter& filter);

// Category is tested before the code; the code is trimmed first so its padding plays no part in
// the comparison.
std::optional<Row> TakeCustomer(const pastel::PastelFile& file, const Filter& filter) {
  const pastel::Accmasd customer(file);
  if (!filter.customer_categories.Passes(customer.CategoryNo())) return std::nullopt;
  const std::string code = TrimBlanks(customer.CustomerCode());
  if (!filter.customers.Passes(code)) return std::nullopt;
  return TextRow(code, customer.Name());
}

std::optional<Row> TakeSupplier(const pastel::PastelFile& file, const Filter& filter) {
  const pastel::Accmasc supplier(file);
  const std::string code = TrimBlanks(supplier.SupplierCode());
  if (!filter.suppliers.Passes(code)) return std::nullopt;
  return TextRow(code, supplier.Name());
}

// The account code is split untrimmed: with main_length 4, "1000010" gives main "1000" and sub
// "010", each tested against its own range.
std::optional<Row> TakeAccount(const pastel::PastelFile& file, const Filter& filter) {
  const pastel::Accmas account(file);
  const int category = account.FinCategory();
  // Categories are members of a set of 0 to 255: one outside it never passes.
  if (filter.financial_categories.used && (category < 0 || category > 255)) return std::nullopt;
  if (!filter.financial_categories.Passes(category)) return std::nullopt;
  const std::string code = account.AccountCode();
  if (!filter.main_accounts.Passes(Part(code, 0, filter.main_length))) return std::nullopt;
  if (!filter.sub_accounts.Passes(Part(code, filter.main_length, 3))) return std::nullopt;
  return TextRow(code, account.Description());
}

// A blank item category counts as "000", the code of the "000=No Category" entry PrepareInventory
// offers, so such items pass a range that starts there.
std::optional<Row> TakeItem(const pastel::PastelFile& file, const Filter& filter) {
  const pastel::Accprd item(file);
  const std::string code = TrimBlanks(item.ItemCode());
  if (!filter.items.Passes(code)) return std::nullopt;
  std::string category = TrimBlanks(item.CategoryCode());
  if (category.empty()) category = "000";
  if (filter.item_categories && !filter.item_categories->Passes(category)) return std::nullopt;
  return TextRow(code, item.Description());
}

// Currencies with a blank description are passed over; the number goes to the sheet as an integer.
std::optional<Row> TakeCurrency(const pastel::PastelFile& file, const Filter&) {
  const pastel::Accfcurr currency(file);
  const std::string description = TrimBlanks(currency.Description());
  if (description.empty()) return std::nullopt;
  return Row{Variant::Integer(currency.CurrencyNo()), description};
}

// The number is written as its label text, e.g. 5 as "B5", so it is not read as a number.
std::optional<Row> TakeFinancialCategory(const pastel::PastelFile& file, const Filter&) {
  const pastel::Category category(file);
  return Row{SheetText(FinancialCategoryLabel(category.Number())), TrimBlanks(category.Description())};
}

// Report and customer categories go to the sheet as plain integers.
std::optional<Row> TakeNumberedCategory(const pastel::PastelFile& file, const Filter&) {
  const pastel::Category category(file);
  return Row{Variant::Integer(category.Number()), TrimBlanks(category.Description())};
}

// A record whose code and description go to the sheet as texts, unfiltered.
template <typename Record, auto code, auto description>
std::optional<Row> TakeCoded(const pastel::PastelFile& file, const Filter&) {
  // The member-function pointers given as template arguments let this one body serve each record
  // type that has a code and a description.
  const Record record(file);
  return TextRow((record.*code)(), (record.*description)());
}

// What GO copies for each list: the file it walks and the row each record gives (none: passed over).
struct ListSource {
  // Matched against MasterList::value, not against a position in either table.
  int value;  // MasterList::value
  FileId file;
  RowTaker take;
};

// Looked up by value through SourceOf, so the order here matters only to the reader; a list value
// with no entry makes Load return without writing.
constexpr ListSource kListSources[] = {
    {7, FileId::kAccmasd, TakeCustomer},
    {2, FileId::kAccmasc, TakeSupplier},
    {3, FileId::kAccmas, TakeAccount},
    {4, FileId::kAccprd, TakeItem},
    {5, FileId::kAccstore, TakeCoded<pastel::Accstore, &pastel::Accstore::StoreCode, &pastel::Accstore::Name>},
    {6, FileId::kAccfcurr, TakeCurrency},
    {9, FileId::kAccfcat, TakeFinancialCategory},
    {8, FileId::kAccrcat, TakeNumberedCategory},
    {10, FileId::kAccdcat, TakeNumberedCategory},
    {11, FileId::kAccsale, TakeCoded<pastel::Accsale, &pastel::Accsale::SalesCode, &pastel::Accsale::Name>},
    {12, FileId::kAccjcode, TakeCoded<pastel::JobCode, &pastel::JobCode::Code, &pastel::JobCode::Description>},
    {13, FileId::kAccgaap, TakeCoded<pastel::Gaap, &pastel::Gaap::GaapCode, &pastel::Gaap::Description>},
    {14, FileId::kAccicat, TakeCoded<pastel::Accicat, &pastel::Accicat::CategoryCode, &pastel::Accicat::Description>},
};

const ListSource* SourceOf(int value) {
  for (const ListSource& source : kListSources) {
    if (source.value == value) return &source;
  }
  return nullptr;
}

// The range counts as used only when the start drop-down has entries; an end with nothing chosen
// gives 0.
NumberRange NumberRangeOf(const ChoiceList& start, const ChoiceList& end) {
  const auto number_of = [](const ChoiceList& list) {
    const ChoiceEntry* entry = list.Chosen();
    return entry ? entry->number : 0;
  };
  // E.g. customer categories "00", "01", "02" chosen first to last give used, low 0, high 2.
  return NumberRange{!start.entries.empty(), number_of(start), number_of(end)};
}

Filter FilterOf(const RetrieveAccounts& model) {
  const auto range = [&](CodeFieldId from, CodeFieldId to) {
    return CodeRange{model.field(from).text, model.field(to).text};
  };
  Filter filter;
  filter.customer_categories =
      NumberRangeOf(model.choice(ChoiceId::kCustomerCategoryStart), model.choice(ChoiceId::kCustomerCategoryEnd));
  filter.financial_categories =
      NumberRangeOf(model.choice(ChoiceId::kFinancialStart), model.choice(ChoiceId::kFinancialEnd));
  filter.customers = range(CodeFieldId::kAccountStart, CodeFieldId::kAccountEnd);
  filter.suppliers = range(CodeFieldId::kSupplierStart, CodeFieldId::kSupplierEnd);
  filter.main_accounts = range(CodeFieldId::kMainStart, CodeFieldId::kMainEnd);
  filter.sub_accounts = range(CodeFieldId::kSubStart, CodeFieldId::kSubEnd);
  filter.items = range(CodeFieldId::kItemStart, CodeFieldId::kItemEnd);
  // The split point follows the main field's width, which PrepareGeneralLedger sets to 3 or 4 from
  // the version.
  filter.main_length = model.field(CodeFieldId::kMainStart).max_length;
  const ChoiceEntry* low = model.choice(ChoiceId::kItemCategoryStart).Chosen();
  const ChoiceEntry* high = model.choice(ChoiceId::kItemCategoryEnd).Chosen();
  // An item category range filters only when both ends are chosen; otherwise every category
  // passes.
  if (low && high) filter.item_categories = CodeRange{low->code, high->code};
  return filter;
}

}  // namespace

// Built once on first call; MasterPosition and Open index into it by position.
const std::array<MasterList, kMasterListCount>& MasterLists() {
  static const std::array<MasterList, kMasterListCount> lists = {{
      {7, "Customer Accounts", FilterPage::kCustomer},
      {2, "Supplier Accounts", FilterPage::kSupplier},
      {3, "G/L Accounts", FilterPage::kGeneralLedger},
      {4, "Inventory Codes", FilterPage::kInventory},
      {5, "Stores", FilterPage::kBlank},
      {6, "Currency Details", FilterPage::kBlank},
      {9, "Financial Categories", FilterPage::kBlank},
      {8, "Report Categories", FilterPage::kBlank},
      {10, "Customer Categories", FilterPage::kBlank},
      {11, "Sales Analysis Code", FilterPage::kBlank},
      {12, "Cost Codes", FilterPage::kBlank},
      {13, "GAAP Codes", FilterPage::kBlank},
      {14, "Inventory Category", FilterPage::kBlank},
  }};
  return lists;
}

// A stored value that names no list gives nullopt, and Open then falls back to position 0.
std::optional<size_t> MasterPosition(int value) {
  for (size_t i = 0; i < kMasterListCount; ++i) {
    if (MasterLists()[i].value == value) return i;
  }
  return std::nullopt;
}

// E.g. 5 gives "B5", 85 gives "I05", 95 gives "I15".
std::string FinancialCategoryLabel(int number) {
  if (number < 85) return "B" + std::to_string(number);
  if (number < 90) return "I0" + std::to_string(number - 80);
  return "I" + std::to_string(number - 80);
}

RetrieveAccounts::RetrieveAccounts(pastel::Session& session, host::SpreadsheetHost& sheet,
                                   platform::SettingsStore& settings, RetrieveUi& ui)
    : session_(session), sheet_(sheet), settings_(settings), ui_(ui) {
  // Main and sub fields keep the user's case; customer, supplier and item fields are upper-cased
  // by SetField.
  auto set = [&](CodeFieldId id, size_t length, bool upper) {
    mutable_field(id).max_length = length;
    mutable_field(id).upper_case = upper;
  };
  set(CodeFieldId::kMainStart, 4, false);
  set(CodeFieldId::kMainEnd, 4, false);
  set(CodeFieldId::kSubStart, 3, false);
  set(CodeFieldId::kSubEnd, 3, false);
  set(CodeFieldId::kAccountStart, 6, true);
  set(CodeFieldId::kAccountEnd, 6, true);
  set(CodeFieldId::kSupplierStart, 6, true);
  set(CodeFieldId::kSupplierEnd, 6, true);
  set(CodeFieldId::kItemStart, pastel::kItemCodeWidth, true);
  set(CodeFieldId::kItemEnd, pastel::kItemCodeWidth, true);
}

// Close guards itself with closed_, so a window closed by Go is not closed twice here.
RetrieveAccounts::~RetrieveAccounts() {
  if (opened_) Close();
}

void RetrieveAccounts::Open() {
  opened_ = true;
  // The stored list value, mapped back to a position in MasterLists.
  const auto stored = MasterPosition(static_cast<int>(settings_.ReadDword(platform::kSettingImportMaster, 0)));
  master_ = stored.value_or(0);
  // The current folder is the default when nothing is stored.
  directory_ = settings_.ReadText(platform::kSettingImportData, directory_);
  // A mode that cannot be read is left alone, so that closing never sets one the user did not have.
  try {
    calculation_ = sheet_.GetCalculation();
    sheet_.SetCalculation(host::Calculation::kManual);
  } catch (const host::HostError&) {
    calculation_.reset();
  }
  PreparePage();
}

void RetrieveAccounts::Close() {
  // Runs once, whether reached from Go or from the destructor.
  if (closed_) return;
  closed_ = true;
  settings_.WriteDword(platform::kSettingImportMaster, static_cast<uint32_t>(master().value));
  settings_.WriteText(platform::kSettingImportData, directory_);
  if (calculation_) {
    try {
      sheet_.SetCalculation(*calculation_);
    } catch (const host::HostError&) {
      // Excel refused; nothing more can be done from here.
    }
  }
}

// Empty when there is no active cell or the host refuses.
std::string RetrieveAccounts::TargetAddress() {
  try {
    const auto cell = sheet_.ActiveCell();
    return cell ? host::CellAddress(*cell) : std::string();
  } catch (const host::HostError&) {
    return {};
  }
}

bool RetrieveAccounts::HasDirectory() const { return !TrimBlanks(directory_).empty(); }

// The detected version and normalised path are put into the session, which the open-error messages
// and the file openers read.
void RetrieveAccounts::DetectAndKeep() {
  const std::string trimmed = TrimBlanks(directory_);
  version_ = pastel::DetectVersion(session_.btrcall(), trimmed, &session_.directories).version;
  session_.version = version_;
  session_.company_path = platform::NormaliseCompanyPath(trimmed);
}

void RetrieveAccounts::DirectoryExit() { DetectAndKeep(); }

// The drop-downs and defaults depend on the folder, so the page is prepared again.
void RetrieveAccounts::LeaveDirectory() {
  DirectoryExit();
  PreparePage();
}

void RetrieveAccounts::ChooseMaster(size_t position) {
  // An out-of-range position is ignored and the page left as it was.
  if (position >= kMasterListCount) return;
  master_ = position;
  PreparePage();
}

void RetrieveAccounts::PreparePage() {
  // Without a folder no file can open, so the page is left untouched.
  if (!HasDirectory()) return;
  switch (page()) {
    case FilterPage::kGeneralLedger: PrepareGeneralLedger(); break;
    case FilterPage::kCustomer: PrepareCustomers(); break;
    case FilterPage::kSupplier: PrepareSuppliers(); break;
    case FilterPage::kInventory: PrepareInventory(); break;
    case FilterPage::kBlank: break;
  }
}

void RetrieveAccounts::SetField(CodeFieldId id, std::string text) {
  CodeField& f = mutable_field(id);
  // Upper-cases first, then cuts to the field's width: "abc1234" in a six-wide customer field
  // becomes "ABC123".
  if (f.upper_case) text = platform::UpperAscii(text);
  if (text.size() > f.max_length) text.resize(f.max_length);
  f.text = std::move(text);
}

void RetrieveAccounts::LeaveField(CodeFieldId id) {
  // Only an emptied field is refilled; start fields of customers, suppliers and items stay empty,
  // an empty low bound passing every code.
  if (!field(id).text.empty()) return;
  const bool short_codes = MainLength() == 3;
  switch (id) {
    case CodeFieldId::kMainStart: SetField(id, short_codes ? "001" : "0001"); break;
    case CodeFieldId::kMainEnd: SetField(id, short_codes ? "999" : "9999"); break;
    case CodeFieldId::kSubStart: SetField(id, "000"); break;
    case CodeFieldId::kSubEnd: SetField(id, "999"); break;
    case CodeFieldId::kAccountEnd:
    case CodeFieldId::kSupplierEnd: SetField(id, kSixZ); break;
    case CodeFieldId::kItemEnd: SetField(id, kFifteenZ); break;
    default: break;
  }
}

void RetrieveAccounts::Choose(ChoiceId id, size_t index) {
  ChoiceList& list = mutable_choice(id);
  // An index outside the entries is ignored.
  if (index < list.entries.size()) list.chosen = index;
}

void RetrieveAccounts::ShowMessage(const std::string& text) {
  dialogs::MessageRequest request;
  request.text = text;
  request.icon = dialogs::MessageIcon::kInformation;
  request.buttons = dialogs::MessageButtons::kOk;
  ui_.ShowMessage(request);
}

// ---- Pages

namespace {

// Start chooses the first entry and end the last, so the whole list is selected by default; an
// empty list leaves both unchosen.
void FillBoth(ChoiceList& start, ChoiceList& end, std::vector<ChoiceEntry> entries) {
  start.entries = entries;
  end.entries = std::move(entries);
  start.chosen = start.entries.empty() ? std::nullopt : std::optional<size_t>(0);
  end.chosen = end.entries.empty() ? std::nullopt : std::optional<size_t>(end.entries.size() - 1);
}

}  // namespace

void RetrieveAccounts::PrepareGeneralLedger() {
  DetectAndKeep();
  // The drop-downs are cleared before opening, so a file that fails to open leaves them empty and
  // the financial filter unused.
  mutable_choice(ChoiceId::kFinancialStart) = {};
  mutable_choice(ChoiceId::kFinancialEnd) = {};
  DirectoryExit();
  // A six-character account code means a 3-digit main part, otherwise 4; the sub part is 3 either
  // way.
  const bool short_codes = pastel::AccountCodeLength(version_) == 6;
  mutable_field(CodeFieldId::kMainStart).max_length = short_codes ? 3 : 4;
  mutable_field(CodeFieldId::kMainEnd).max_length = short_codes ? 3 : 4;
  SetField(CodeFieldId::kMainStart, short_codes ? "001" : "0001");
  SetField(CodeFieldId::kMainEnd, short_codes ? "999" : "9999");
  SetField(CodeFieldId::kSubStart, "000");
  SetField(CodeFieldId::kSubEnd, "999");
  pastel::FileGuard guard(session_);
  if (!guard.Open(FileId::kAccfcat)) return;
  std::vector<ChoiceEntry> entries;
  pastel::WalkFile(session_.Loaded(FileId::kAccfcat), 0, [&](const pastel::PastelFile& file) {
    const pastel::Category category(file);
    const int n = category.Number();
    entries.push_back(
        {(n < 100 ? ZeroPadded(n, 3) : std::to_string(n)) + "=" + TrimBlanks(category.Description()), n, {}});
    return true;
  });
  FillBoth(mutable_choice(ChoiceId::kFinancialStart), mutable_choice(ChoiceId::kFinancialEnd), std::move(entries));
}

void RetrieveAccounts::PrepareCustomers() {
  mutable_choice(ChoiceId::kCustomerCategoryStart) = {};
  mutable_choice(ChoiceId::kCustomerCategoryEnd) = {};
  DirectoryExit();
  SetField(CodeFieldId::kAccountStart, "");
  SetField(CodeFieldId::kAccountEnd, kSixZ);
  pastel::FileGuard guard(session_);
  if (!guard.Open(FileId::kAccdcat)) {
    // Unlike the G/L page, a category file that fails to open is reported.
    ShowMessage(OpenErrorMessage(session_.company_path, session_.last_open_status));
    return;
  }
  // Category 0 is offered first as "00=No Category"; file entries follow, padded to two digits.
  std::vector<ChoiceEntry> entries = {{"00=No Category", 0, {}}};
  pastel::WalkFile(session_.Loaded(FileId::kAccdcat), 0, [&](const pastel::PastelFile& file) {
    const pastel::Category category(file);
    const int n = category.Number();
    entries.push_back({ZeroPadded(n, 2) + "=" + TrimBlanks(category.Description()), n, {}});
    return true;
  });
  FillBoth(mutable_choice(ChoiceId::kCustomerCategoryStart), mutable_choice(ChoiceId::kCustomerCategoryEnd),
           std::move(entries));
}

void RetrieveAccounts::PrepareSuppliers() {
  DirectoryExit();
  SetField(CodeFieldId::kSupplierEnd, kSixZ);
}

void RetrieveAccounts::PrepareInventory() {
  mutable_choice(ChoiceId::kItemCategoryStart) = {};
  mutable_choice(ChoiceId::kItemCategoryEnd) = {};
  DetectAndKeep();
  SetField(CodeFieldId::kItemStart, "");
  SetField(CodeFieldId::kItemEnd, kFifteenZ);
  pastel::FileGuard guard(session_);
  // Each open's status is kept at once, since the next Open overwrites last_open_status.
  const bool groups_open = guard.Open(FileId::kAccgrp);
  const int16_t groups_status = session_.last_open_status;
  const bool categories_open = guard.Open(FileId::kAccicat);
  const int16_t categories_status = session_.last_open_status;
  std::vector<ChoiceEntry> entries;
  // Version 1 lists its groups; other versions list inventory categories after a "000=No Category"
  // entry.
  if (version_ == 1) {
    pastel::WalkFile(session_.Loaded(FileId::kAccgrp), 0, [&](const pastel::PastelFile& file) {
      const pastel::Accgrp group(file);
      const std::string code = TrimBlanks(group.GroupCode());
      entries.push_back({code + "=" + TrimBlanks(group.Description()), 0, code});
      return true;
    });
  } else {
    entries.push_back({"000=No Category", 0, "000"});
    pastel::WalkFile(session_.Loaded(FileId::kAccicat), 0, [&](const pastel::PastelFile& file) {
      const pastel::Accicat category(file);
      const std::string code = TrimBlanks(category.CategoryCode());
      entries.push_back({code + "=" + TrimBlanks(category.Description()), 0, code});
      return true;
    });
  }
  FillBoth(mutable_choice(ChoiceId::kItemCategoryStart), mutable_choice(ChoiceId::kItemCategoryEnd),
           std::move(entries));
  // Only one message is shown, the groups file's failure taking precedence.
  if (!groups_open) {
    ShowMessage(OpenErrorMessage(session_.company_path, groups_status));
  } else if (!categories_open) {
    ShowMessage(OpenErrorMessage(session_.company_path, categories_status));
  }
}

// ---- Finder buttons

void RetrieveAccounts::PressFinder(CodeFieldId id) {
  FinderKind kind;
  switch (id) {
    case CodeFieldId::kMainStart:
    case CodeFieldId::kMainEnd:
    case CodeFieldId::kSubStart:
    case CodeFieldId::kSubEnd: kind = FinderKind::kGeneralLedger; break;
    case CodeFieldId::kAccountStart:
    case CodeFieldId::kAccountEnd: kind = FinderKind::kCustomers; break;
    case CodeFieldId::kSupplierStart:
    case CodeFieldId::kSupplierEnd: kind = FinderKind::kSuppliers; break;
    default: kind = FinderKind::kItems; break;
  }
  if (kind == FinderKind::kItems) {
    DetectAndKeep();
  } else {
    DirectoryExit();
  }
  std::string code;
  {
    pastel::FileGuard guard(session_);
    const std::vector<FileId> files = FinderFiles(kind);
    // The master file (and, for customers, the contact file) must open; the others only fill columns.
    const size_t needed = kind == FinderKind::kCustomers ? 2 : 1;
    for (size_t i = 0; i < files.size(); ++i) {
      if (!guard.Open(files[i]) && i < needed) {
        ShowMessage(OpenErrorMessage(session_.company_path, session_.last_open_status));
        return;
      }
    }
    // The finder runs while the guard keeps the files open; they close when the block ends.
    code = TrimBlanks(ui_.RunFinder(kind));
  }
  if (code.empty()) return;
  switch (id) {
    case CodeFieldId::kMainStart:
    // A chosen G/L account is split as TakeAccount splits it: main fields get its first
    // MainLength() characters, sub fields the next 3.
    case CodeFieldId::kMainEnd: SetField(id, Part(code, 0, MainLength())); break;
    case CodeFieldId::kSubStart:
    case CodeFieldId::kSubEnd: SetField(id, Part(code, MainLength(), 3)); break;
    default: SetField(id, code); break;
  }
}

// ---- GO and the loads

bool RetrieveAccounts::Go() {
  // False without a folder, without an active cell to write from, or when the folder's version
  // cannot be read.
  if (!HasDirectory()) return false;
  std::optional<host::Cell> active;
  try {
    active = sheet_.ActiveCell();
  } catch (const host::HostError&) {
    active.reset();
  }
  if (!active) return false;
  DetectAndKeep();
  if (version_ == pastel::kVersionUnreadable) {
    ShowMessage(kInvalidPathMessage);
    return false;
  }
  Load();
  // Close saves the settings and restores calculation; true is returned even when Load reported a
  // message.
  Close();
  return true;
}

void RetrieveAccounts::Load() {
  // Counts the rows this load wrote, for the stopping message.
  rows_written_ = 0;
  const int value = master().value;
  if (value == 5 && version_ == 1) return;  // version 1 has no stores
  if (value == 14 && version_ == 1) {
    ShowMessage(kNoInventoryCategoriesMessage);
    return;
  }
  const ListSource* source = SourceOf(value);
  if (source == nullptr) return;
  const FileId file_id = source->file;
  const Filter filter = FilterOf(*this);

  pastel::FileGuard guard(session_);
  if (!guard.Open(file_id)) {
    pastel::PastelFile* failed = session_.Loaded(file_id);
    // For inventory categories the failed file's own name is shown when it is known; otherwise the
    // company path.
    const std::string where = file_id == FileId::kAccicat && failed ? failed->GetFileName() : session_.company_path;
    ShowMessage(OpenErrorMessage(where, session_.last_open_status));
    return;
  }
  // Rows are written from the active cell downwards.
  host::Cell at = *sheet_.ActiveCell();
  std::string stopped;
  const int16_t status = pastel::WalkFile(session_.Loaded(file_id), 0, [&](const pastel::PastelFile& file) {
    const std::optional<Row> row = source->take(file, filter);
    if (!row) return true;
    try {
      // Code and description go side by side, then the selection moves down a row so the sheet
      // follows the writing.
      sheet_.SetValue(at, row->code);
      sheet_.SetValue(host::Cell{at.row, at.column + 1}, SheetText(row->description));
      sheet_.SelectCell(host::Cell{at.row + 1, at.column});
    } catch (const host::HostError& e) {
      stopped = e.what();
      // A host error stops the walk; at then still names the row that failed.
      return false;
    }
    ++at.row;
    ++rows_written_;
    return true;
  });
  // End of file and status 0 are normal ends; any other status is reported with its text.
  if (stopped.empty() && status != btrieve::status::kEndOfFile && status != 0) {
    stopped = "Error No " + std::to_string(status) + " " + pastel::StatusText(status);
  }
  if (!stopped.empty()) {
    // Tells where writing stopped and how many rows were written before it.
    ShowMessage("The list stopped at cell " + host::CellAddress(at) + " after " + std::to_string(rows_written_) +
                " rows.\r\r" + stopped);
  }
}

}  // namespace tallyx::lists
