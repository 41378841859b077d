// The add-in module: start-up, the common folder, the version label and the commands behind the ribbon.
#include "addin/addin_module.h"

#include <shlobj.h>

#include <cwctype>

#include "addin/addin_session.h"
#include "addin/excel_host.h"
#include "addin/kits/com.h"
#include "addin/kits/com_variant.h"
#include "addin/kits/modal_window.h"
#include "addin/kits/task_dialog.h"
#include "addin/windows/details_window.h"
#include "addin/windows/missing_accounts_window.h"
#include "addin/windows/retrieve_accounts_window.h"
#include "addin/windows/transactions_commands.h"
#include "addin/windows/transactions_window.h"
#include "formula/drill_down.h"
#include "lists/missing_accounts.h"
#include "platform/text.h"
#include "platform/win32/registry_settings.h"
#include "ribbon/version_file.h"
#include "views/print_layout.h"

namespace tallyx::addin {
namespace {

// Set by NoteProcessCommandLine and returned by ProcessStartedByAutomation.
bool g_started_by_automation = false;

std::wstring CommonAppData() {
  wchar_t path[MAX_PATH] = L"";
  // On failure the result is empty, and CommonFolderUnder then gives the relative path
  // "Orvane\Tallyx\".
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
  return path;
}

// Creates `folder` with every missing parent; true when it exists afterwards.
bool MakeFolders(const std::wstring& folder) {
  if (folder.empty()) return false;
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  // An existing path counts only when it is a directory; a file of that name makes this fail
  // rather than being replaced.
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  std::wstring path = folder;
  while (!path.empty() && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  const int result = SHCreateDirectoryExW(nullptr, path.c_str(), nullptr);
  // Already-exists results pass here; the attribute check that follows decides the outcome.
  if (result != ERROR_SUCCESS && result != ERROR_ALREADY_EXISTS && result != ERROR_FILE_EXISTS) return false;
  const DWORD made = GetFileAttributesW(folder.c_str());
  return made != INVALID_FILE_ATTRIBUTES && (made & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Asks the ribbon to read the label again (late bound: IRibbonUI.InvalidateControl("TallyxVersionLabel")).
// A ribbon that cannot be asked keeps its old label; nothing else depends on it.
void InvalidateVersionLabel(IDispatch* ribbon_ui) {
  // Null before RibbonLoaded has run; the label is then asked for again when the ribbon arrives.
  if (!ribbon_ui) return;
  CallByName(ribbon_ui, L"InvalidateControl", DISPATCH_METHOD, {ScopedVariant::Text(L"TallyxVersionLabel").get()},
             nullptr);
}

}  // namespace

std::wstring CommonFolderUnder(std::wstring appdata) {
  // Example: "C:\ProgramData" gives "C:\ProgramData\Orvane\Tallyx\"; a folder that already ends in
  // a backslash gets no second one.
  if (!appdata.empty() && appdata.back() != L'\\') appdata += L'\\';
  return appdata + L"Orvane\\Tallyx\\";
}

// Example: for `"C:\x\EXCEL.EXE" /automation -Embedding` the quoted name is skipped and the first
// argument reads "/AUTOMATION", which matches. Only the first argument is examined.
bool StartedByAutomation(const wchar_t* command_line) {
  if (!command_line) return false;
  const wchar_t* p = command_line;
  // The program's name, quoted or not, then the first argument.
  if (*p == L'"') {
    ++p;
    while (*p && *p != L'"') ++p;
    // With an unclosed quote p stops at the end, the argument stays empty and the result is false.
    if (*p) ++p;
  } else {
    while (*p && *p != L' ' && *p != L'\t') ++p;
  }
  while (*p == L' ' || *p == L'\t') ++p;
  std::wstring argument;
  bool quoted = false;
  for (; *p; ++p) {
    // Quotes only toggle the state and are dropped, so `"/a b"` reads as the single argument "/A
    // B".
    if (*p == L'"') {
      quoted = !quoted;
    } else if (!quoted && (*p == L' ' || *p == L'\t')) {
      break;
    } else {
      // Upper-casing makes the match case-insensitive.
      argument += static_cast<wchar_t>(std::towupper(*p));
    }
  }
  return argument.find(L"AUTOMATION") != std::wstring::npos || argument.find(L"/S") != std::wstring::npos;
}

void NoteProcessCommandLine() { g_started_by_automation = StartedByAutomation(GetCommandLineW()); }
bool ProcessStartedByAutomation() { return g_started_by_automation; }

TAddInModule::TAddInModule(AddInServices services) : services_(std::move(services)) {}

TAddInModule::~TAddInModule() { Shutdown(); }

// The folder is made before the About window, because the window copies the folder path when it is
// constructed.
void TAddInModule::Startup(IDispatch* application) noexcept {
  try {
    // A null application keeps the one already held, so a repeated call at start-up complete does
    // not lose it.
    if (application) application_ = ComPtr<IDispatch>::Retain(application);
    MakeCommonFolder();
    // Made only once; a repeated Startup keeps the first window and the folder text it was given.
    if (!about_) about_ = std::make_unique<TfrmAbout>(common_folder_);
    FillVersionLabel();
  } catch (...) {
    // Start-up goes on in any case: a failure here must not stop Excel loading the add-in.
  }
}

void TAddInModule::MakeCommonFolder() {
  // A folder supplied through the services takes precedence over the shell's folder.
  common_folder_ = CommonFolderUnder(services_.common_appdata.empty() ? CommonAppData() : services_.common_appdata);
  // The message appears only when the folder cannot be made, the run is not automation and a
  // message box was supplied.
  if (MakeFolders(common_folder_) || services_.started_by_automation || !services_.ui) return;
  dialogs::MessageRequest request;
  request.heading = "Failed to create folder";
  request.text = Utf8(common_folder_) + "\r\rTallyx may not be installed correctly\ror you do not have sufficient " +
                 "rights to create folders";
  request.icon = dialogs::MessageIcon::kInformation;
  request.buttons = dialogs::MessageButtons::kOk;
  services_.ui->ShowMessage(request);
}

void TAddInModule::FillVersionLabel() {
  // The flag is set before the download, so a failure or throw there is not retried on the next
  // Startup.
  if (version_label_filled_) return;
  version_label_filled_ = true;
  if (!services_.fetcher) return;
  const std::wstring url = services_.version_url.empty() ? VersionFileUrl() : services_.version_url;
  const ribbon::VersionInfo info = ReadVersionFile(*services_.fetcher, url, "Tallyx");
  // The label is shown only when the file's version is newer than the installed one.
  label_visible_ = ribbon::IsNewerVersion(info.version);
  label_caption_ = Utf16(ribbon::VersionLabelCaption(info.version));
  InvalidateVersionLabel(ribbon_ui_.get());
}

void TAddInModule::RibbonLoaded(IDispatch* ribbon_ui) noexcept {
  try {
    // Replaces any IRibbonUI held before.
    ribbon_ui_ = ComPtr<IDispatch>::Retain(ribbon_ui);
    // The label may have been filled before the ribbon was there.
    if (version_label_filled_) InvalidateVersionLabel(ribbon_ui_.get());
  } catch (...) {
    // The label keeps its text: the ribbon works without it.
  }
}

void TAddInModule::About() {
  if (about_) about_->ShowModal();
}

void TAddInModule::MissingAccounts() {
  // Each command builds its model over a fresh ExcelHost and registry settings, shares
  // AddinSession(), and shows its window modally under DialogOwner().
  ExcelHost host(application_.get());
  platform::RegistrySettings settings;
  WindowsUi ui;
  lists::MissingAccounts model(AddinSession(), host, settings, ui);
  TfrmCheckAct window(model);
  window.ShowModal(DialogOwner());
}

void TAddInModule::RetrieveAccounts() {
  if (!application_) return;
  ExcelHost sheet(application_.get());
  std::string address;
  try {
    // With no active cell the address stays empty.
    if (const auto cell = sheet.ActiveCell()) address = host::CellAddress(*cell);
  } catch (const host::HostError&) {
    address.clear();  // no workbook: the window still opens; GO then does nothing
  }
  WindowsUi fallback;
  platform::RegistrySettings settings;
  // The supplied message box is preferred when there is one. The search texts live in the module,
  // so they last from one showing to the next.
  RetrieveWindowUi ui(services_.ui ? *services_.ui : fallback, AddinSession(), &finder_search_texts_);
  TfrmLoadAccount window(AddinSession(), sheet, settings, ui, address);
  window.ShowModal(DialogOwner());
}

void TAddInModule::ViewDetails() noexcept {
  try {
    if (!application_) return;
    ExcelHost host(application_.get());
    // No inputs means the active cell holds no formula the view can read; the command then returns
    // without a message.
    const auto inputs = formula::ReadDetailsInputs(host);
    if (!inputs) return;
    WindowsUi ui;
    views::DetailsView model(AddinSession(), *inputs, ui);
    TfrmDetails window(model);
    window.ShowModal(DialogOwner());
  } catch (...) {
    // Silent by design: the command does nothing when it cannot show the view.
  }
}

void TAddInModule::ViewTransactions() noexcept {
  try {
    if (!application_) return;
    ExcelHost host(application_.get());
    const auto inputs = formula::ReadTransactionsInputs(host);
    if (!inputs) return;
    WindowsUi ui;
    views::TransactionsView model(AddinSession(), *inputs, ui);
    TfrmTransact window(model);
    // The print layout file is looked for in the common folder.
    WireTransactCommands(window, AddinSession(), ui, Utf8(common_folder_) + views::kPrintLayoutFileName);
    window.ShowModal(DialogOwner());
  } catch (...) {
    // Silent by design, as ViewDetails.
  }
}

void TAddInModule::Shutdown() noexcept {
  // The About window goes before the application reference is released.
  about_.reset();
  application_.Reset();
}

}  // namespace tallyx::addin
