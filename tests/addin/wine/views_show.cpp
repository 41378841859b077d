// Shows a drill-down window for a screenshot, under Wine and a virtual X display:
//   tallyx_views_show details-gl|details-item|transactions|document-page|layout-dialog|print|ribbon COMPANY DONE_FILE
// builds the view's model over the data set COMPANY as the ribbon commands do, shows the window, prints READY
// once it has loaded and painted, checks the window against its model, waits until DONE_FILE exists (the
// screenshot is taken), then closes it as a user would: the details window with "&Close", the transactions
// window with Escape. "ribbon" loads the add-in DLL beside the program, connects it to a scripted stand-in for
// Excel whose active cell holds a GLBalance formula, presses the two ribbon buttons and checks that each opens
// its window (closed again at once), and that a cell without a Tallyx formula opens nothing. "document-page"
// double-clicks the first transaction and shows its document, then checks that Escape and closing return to
// the list. "layout-dialog" shows the report layout dialog over a layout file that is not ours and saves it,
// which keeps that file as a backup. "print" presses "Print Transactions" on a machine without a printer
// (the error message must come) and draws page 1 of the print through the same GDI code into print.bmp
// beside DONE_FILE. "export" writes the transactions listing to the workbook named in place of DONE_FILE, with
// no window. Prints PASS last.
#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "addin/addin_session.h"
#include "addin/extensibility.h"
#include "addin/kits/dll_module.h"
#include "addin/windows/details_window.h"
#include "addin/windows/layout_editor_window.h"
#include "addin/windows/plan_printer.h"
#include "addin/windows/transactions_commands.h"
#include "addin/windows/transactions_window.h"
#include "fake_excel.h"
#include "formula/function_codes.h"
#include "platform/win32/wide_text.h"
#include "script_object.h"
#include "tallyx_h.h"
#include "views/export.h"
#include "views/print_job.h"

namespace {

DWORD g_main_thread = 0;
std::atomic<bool> g_checks_ok{true};

class NoUi : public tallyx::dialogs::Ui {
 public:
  tallyx::dialogs::MessageResult ShowMessage(const tallyx::dialogs::MessageRequest&) noexcept override {
    return tallyx::dialogs::MessageResult::kNotShown;
  }
};

// Keeps the messages a command showed.
class RecordingUi : public tallyx::dialogs::Ui {
 public:
  tallyx::dialogs::MessageResult ShowMessage(const tallyx::dialogs::MessageRequest& request) noexcept override {
    texts.push_back(request.text);
    return tallyx::dialogs::MessageResult::kOk;
  }
  std::vector<std::string> texts;
};

void Check(bool ok, const char* what) {
  if (ok) return;
  std::printf("check failed: %s\n", what);
  std::fflush(stdout);
  g_checks_ok = false;
}

// Waits until `loaded` says the window is filled and it has painted, runs `check`, prints READY, waits for the
// screenshot, then runs `close`.
void Watch(const std::wstring& done_file, const std::function<bool()>& loaded, const std::function<void()>& check,
           const std::function<void()>& close) {
  bool ready = false;
  for (int i = 0; i < 300 && !ready; ++i) {
    Sleep(100);
    ready = loaded();
  }
  if (!ready) {
    std::printf("the window did not load\n");
    std::fflush(stdout);
    g_checks_ok = false;
  }
  Sleep(700);  // let it paint
  check();
  std::printf("READY\n");
  std::fflush(stdout);
  for (int i = 0; i < 600 && GetFileAttributesW(done_file.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(100);
  close();
}

// Escape as the user presses it: to the control that has the focus in the window's thread.
void PressEscape(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  HWND target = GetGUIThreadInfo(g_main_thread, &info) && info.hwndFocus ? info.hwndFocus : window;
  PostMessageW(target, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
  PostMessageW(target, WM_KEYUP, VK_ESCAPE, 0xC0010001);
}

bool ShowDetails(const std::string& company, int code, const std::string& account, const std::wstring& done_file,
                 bool item) {
  using tallyx::addin::TfrmDetails;
  tallyx::pastel::Session& session = tallyx::addin::AddinSession();
  NoUi ui;
  tallyx::views::DetailsView model(session, {code, company, account, ""}, ui);
  TfrmDetails window(model);
  std::thread watcher(
      Watch, done_file, [&] { return !model.entries().empty() && window.TabCount() > 0; },
      [&] {
        Check(model.entries().size() == 1 && model.entries()[0].code == account, "one entry");
        if (item) {
          Check(model.page().name == "cxInventory", "the inventory page");
          Check(window.HasPicture(), "the item's picture is loaded");
          // The picture tab is the last one.
          SendMessageW(window.hwnd(), TfrmDetails::kSelectTabMessage, static_cast<WPARAM>(window.TabCount() - 1), 0);
        } else {
          Check(model.page().name == "cx_GLTab" && model.page().Value("Description:") == "Sales", "the GL page");
        }
        Sleep(500);
      },
      [&] { PostMessageW(window.hwnd(), WM_COMMAND, TfrmDetails::kClose, 0); });
  window.ShowModal(nullptr);
  watcher.join();
  return true;
}

tallyx::formula::TransactionsInputs SalesInputs(const std::string& company) {
  tallyx::formula::TransactionsInputs in;
  in.FunctionType = tallyx::formula::kGLBalance;
  in.CompanyPath = company;
  in.AccountText = "1000000";
  in.FormulaResult = -3300.5;
  in.Param3 = "YEAR TO DATE";
  return in;
}

bool ShowTransactions(const std::string& company, const std::wstring& done_file) {
  using tallyx::addin::TfrmTransact;
  tallyx::pastel::Session& session = tallyx::addin::AddinSession();
  NoUi ui;
  tallyx::views::TransactionsView model(session, SalesInputs(company), ui);
  TfrmTransact window(model);
  std::thread watcher(
      Watch, done_file, [&] { return model.loaded(); },
      [&] {
        const LRESULT shown = SendMessageW(window.grid()->list(), LVM_GETITEMCOUNT, 0, 0);
        Check(model.grid().RowCount() == 3, "three transactions listed");
        Check(static_cast<size_t>(shown) == model.grid().RowCount(), "the grid shows the model's rows");
        Check(!model.opening_row(), "no opening row: the rows make the figure");
      },
      [&] { PressEscape(window.hwnd()); });
  window.ShowModal(nullptr);
  watcher.join();
  return true;
}

// Exports the transactions listing to the .xlsx workbook PATH through the export code, as "Export
// Transaction(s)..." does; the run puts PATH in a folder named outside the ANSI code page.
bool ExportTransactions(const std::string& company, const std::string& path) {
  NoUi ui;
  tallyx::views::TransactionsView model(tallyx::addin::AddinSession(), SalesInputs(company), ui);
  Check(model.Load(), "the listing loads");
  const tallyx::dialogs::MessageRequest message =
      tallyx::views::ExportGrid(model.grid(), model.title(), tallyx::views::ExportFormat::kXlsx, path);
  std::printf("%s\n", message.text.c_str());
  Check(message.text == "File has been saved to \r\r" + path, "the export reports the file saved");
  Check(GetFileAttributesW(tallyx::platform::Utf16(path).c_str()) != INVALID_FILE_ATTRIBUTES, "the workbook exists");
  return true;
}

int WindowWidth(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r.right - r.left;
}

// A double click on the list's first row, as the mouse gives it.
void DoubleClickFirstRow(HWND list) {
  RECT item{};
  item.left = LVIR_LABEL;
  SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
  const LPARAM at = MAKELPARAM(item.left + 4, (item.top + item.bottom) / 2);
  PostMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  PostMessageW(list, WM_LBUTTONUP, 0, at);
}

bool WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 50; ++i) {
    if (done()) return true;
    Sleep(100);
  }
  return false;
}

bool ShowDocumentPage(const std::string& company, const std::wstring& done_file) {
  using tallyx::addin::TfrmTransact;
  tallyx::pastel::Session& session = tallyx::addin::AddinSession();
  RecordingUi ui;
  tallyx::views::TransactionsView model(session, SalesInputs(company), ui);
  TfrmTransact window(model);
  tallyx::addin::WireTransactCommands(window, session, ui, "");
  std::thread watcher(
      Watch, done_file,
      [&] {
        if (!model.loaded()) return false;
        Sleep(500);
        DoubleClickFirstRow(window.grid()->list());
        return WaitFor([&] { return window.document_page_shown(); });
      },
      [&] {
        Check(window.document_page_shown(), "a double click shows the document page");
        Check(WindowWidth(window.hwnd()) == 700, "the document page is 700 pixels wide");
        Check(ui.texts.empty(), "the document is found");
      },
      [&] {
        PressEscape(window.hwnd());
        Check(WaitFor([&] { return !window.document_page_shown(); }), "Escape returns to the list");
        Check(WindowWidth(window.hwnd()) == 992, "the list is 992 pixels wide");
        DoubleClickFirstRow(window.grid()->list());
        Check(WaitFor([&] { return window.document_page_shown(); }), "the document page again");
        PostMessageW(window.hwnd(), WM_CLOSE, 0, 0);
        Check(WaitFor([&] { return !window.document_page_shown(); }), "closing returns to the list");
        Sleep(300);
        Check(IsWindowVisible(window.hwnd()) != FALSE, "closing the document page leaves the window open");
        PostMessageW(window.hwnd(), WM_COMMAND, TfrmTransact::kClose, 0);
      });
  window.ShowModal(nullptr);
  watcher.join();
  return true;
}

std::wstring FolderOf(const std::wstring& file) { return file.substr(0, file.find_last_of(L"\\/") + 1); }

bool ShowLayoutDialog(const std::wstring& done_file) {
  const std::wstring layout = FolderOf(done_file) + L"txTransact.fr3";
  const std::string layout8 = tallyx::platform::Utf8(layout);
  DeleteFileW((layout + L".bak").c_str());
  {
    // A report template of another program: the dialog must not lose it.
    HANDLE f = CreateFileW(layout.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    const char text[] = "<?xml version=\"1.0\"?><TfrxReport Version=\"4\"/>";
    DWORD written = 0;
    WriteFile(f, text, sizeof text - 1, &written, nullptr);
    CloseHandle(f);
  }
  const tallyx::views::LoadedLayout loaded =
      tallyx::views::LoadPrintLayout(layout8, tallyx::views::PrintTableKind::kTransactions);
  Check(loaded.foreign_file && !loaded.from_file, "the foreign file is not read");
  tallyx::addin::TfrmLayoutEditor dialog(tallyx::views::LayoutEditor(layout8, loaded.layout));
  Check(dialog.Create(nullptr), "the layout dialog is made");
  std::thread watcher(
      Watch, done_file, [&] { return IsWindowVisible(dialog.hwnd()) != FALSE; }, [] {},
      [&] { PostMessageW(dialog.hwnd(), WM_COMMAND, IDOK, 0); });
  const bool saved = dialog.ShowModal(nullptr);
  watcher.join();
  Check(saved, "Save saves the layout");
  Check(GetFileAttributesW((layout + L".bak").c_str()) != INVALID_FILE_ATTRIBUTES, "the foreign file is kept");
  Check(tallyx::views::LoadPrintLayout(layout8, tallyx::views::PrintTableKind::kTransactions).from_file,
        "the saved layout is read back");
  return true;
}

bool ShowPrint(const std::string& company, const std::wstring& done_file) {
  using tallyx::addin::TfrmTransact;
  tallyx::pastel::Session& session = tallyx::addin::AddinSession();
  RecordingUi ui;
  tallyx::views::TransactionsView model(session, SalesInputs(company), ui);
  TfrmTransact window(model);
  tallyx::addin::WireTransactCommands(window, session, ui, "");
  std::thread watcher(
      Watch, done_file, [&] { return model.loaded(); },
      [&] {
        PostMessageW(window.hwnd(), WM_COMMAND, TfrmTransact::kPrint, 0);
        Check(WaitFor([&] { return !ui.texts.empty(); }), "Print Transactions without a printer says so");
        Check(!ui.texts.empty() && ui.texts[0] == "There is no default printer.", "the no-printer message");
        const tallyx::views::PrintJob job = tallyx::views::MakePrintJob(model.grid(), model.inputs().FunctionType, "",
                                                                        session.clock.Today(), model.title());
        const tallyx::views::PrintPlan plan = tallyx::views::PlanPrintJob(job, model.grid());
        Check(plan.pages.size() == 1, "one printed page");
        Check(tallyx::addin::SavePlanPageAsBitmap(plan, 0, 96, FolderOf(done_file) + L"print.bmp"),
              "page 1 drawn into a bitmap");
      },
      [&] { PostMessageW(window.hwnd(), WM_COMMAND, TfrmTransact::kClose, 0); });
  window.ShowModal(nullptr);
  watcher.join();
  return true;
}

struct Search {
  const wchar_t* caption;
  HWND found = nullptr;
};

BOOL CALLBACK FindCaption(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  wchar_t title[128] = L"";
  GetWindowTextW(window, title, 128);
  if (IsWindowVisible(window) && std::wstring(title) == search->caption) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// Waits a few seconds for a visible window of the main thread with this caption and closes it as IDCANCEL
// does; `seen` tells whether it appeared.
void CloseWhenShown(const wchar_t* caption, std::atomic<bool>* seen, std::atomic<bool>* stop) {
  for (int i = 0; i < 100 && !*stop; ++i) {
    Sleep(100);
    Search search{caption};
    EnumThreadWindows(g_main_thread, &FindCaption, reinterpret_cast<LPARAM>(&search));
    if (search.found) {
      *seen = true;
      Sleep(1500);  // let it load
      PostMessageW(search.found, WM_COMMAND, IDCANCEL, 0);
      return;
    }
  }
}

HRESULT Press(IDispatch* addin, const wchar_t* callback) {
  DISPID id = 0;
  LPOLESTR name = const_cast<LPOLESTR>(callback);
  HRESULT hr = addin->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) return hr;
  auto* control = new tallyx::testing::ScriptObject();
  VARIANT arg;
  VariantInit(&arg);
  arg.vt = VT_DISPATCH;
  arg.pdispVal = control;
  DISPPARAMS params{&arg, nullptr, 1, 0};
  VARIANT result;
  VariantInit(&result);
  hr = addin->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
  VariantClear(&result);
  control->Release();
  return hr;
}

bool PressRibbonButtons(const std::string& company) {
  HMODULE dll = LoadLibraryW(L"tallyx64.dll");
  Check(dll != nullptr, "the add-in loads");
  if (!dll) return false;
  using GetClassObject = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);
  auto get = reinterpret_cast<GetClassObject>(reinterpret_cast<void*>(GetProcAddress(dll, "DllGetClassObject")));
  IClassFactory* factory = nullptr;
  IDispatch* addin = nullptr;
  if (!get || FAILED(get(CLSID_Tallyx10, IID_IClassFactory, reinterpret_cast<void**>(&factory))) ||
      FAILED(factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&addin)))) {
    Check(false, "the add-in object is made");
    if (factory) factory->Release();
    return false;
  }
  factory->Release();
  tallyx::addin::IDTExtensibility2* connection = nullptr;
  addin->QueryInterface(tallyx::addin::kIidExtensibility2, reinterpret_cast<void**>(&connection));
  // The active cell C4, also the selection, holds a GLBalance formula and its value.
  tallyx::testing::FakeExcel excel;
  excel.active_cell = {4, 3};
  excel.selection = {{{4, 3}, {4, 3}}};
  tallyx::testing::FakeCell& cell = excel.active_sheet().At("C4");
  cell.formula = tallyx::platform::Utf16("=GLBalance(\"" + company + "\",\"1000000\",\"YEAR TO DATE\")");
  cell.value = tallyx::platform::Variant::Double(-3300.5);
  Check(connection && connection->OnConnection(excel.application(), 0, addin, nullptr) == S_OK, "connects");
  const struct {
    const wchar_t* callback;
    const wchar_t* caption;
  } buttons[] = {{L"TallyxViewTransactions", L"Transactions"}, {L"TallyxViewDetails", L"Account Details"}};
  for (const auto& button : buttons) {
    std::atomic<bool> seen{false}, stop{false};
    std::thread watcher(CloseWhenShown, button.caption, &seen, &stop);
    Check(Press(addin, button.callback) == S_OK, "the button's callback answers");
    stop = true;
    watcher.join();
    Check(seen, "the button opens its window");
  }
  // A cell without a Tallyx formula: the commands return at once and show nothing.
  cell.formula = L"=SUM(A1:A3)";
  for (const auto& button : buttons) {
    std::atomic<bool> seen{false}, stop{false};
    std::thread watcher(CloseWhenShown, button.caption, &seen, &stop);
    Check(Press(addin, button.callback) == S_OK, "the button's callback answers");
    Sleep(500);
    stop = true;
    watcher.join();
    Check(!seen, "no window for a formula the views do not show");
  }
  if (connection) {
    connection->OnDisconnection(0, nullptr);
    connection->Release();
  }
  addin->Release();
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) {
    std::printf(
        "usage: tallyx_views_show details-gl|details-item|transactions|document-page|layout-dialog|print|ribbon "
        "COMPANY DONE_FILE\n       tallyx_views_show export COMPANY FILE.xlsx\n");
    return 2;
  }
  tallyx::addin::SetModuleHandle(GetModuleHandleW(nullptr));
  g_main_thread = GetCurrentThreadId();
  const std::wstring what = argv[1];
  const std::string company = tallyx::platform::Utf8(argv[2]);
  const std::wstring done_file = argv[3];
  bool ok = false;
  if (what == L"details-gl") ok = ShowDetails(company, tallyx::formula::kGLBalance, "1000000", done_file, false);
  if (what == L"details-item") ok = ShowDetails(company, tallyx::formula::kICItem, "KOFFIE01", done_file, true);
  if (what == L"transactions") ok = ShowTransactions(company, done_file);
  if (what == L"document-page") ok = ShowDocumentPage(company, done_file);
  if (what == L"layout-dialog") ok = ShowLayoutDialog(done_file);
  if (what == L"print") ok = ShowPrint(company, done_file);
  if (what == L"export") ok = ExportTransactions(company, tallyx::platform::Utf8(done_file));
  if (what == L"ribbon") {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ok = PressRibbonButtons(company);
    CoUninitialize();
    std::printf("READY\n");
    std::fflush(stdout);
  }
  ok = ok && g_checks_ok;
  std::printf(ok ? "PASS\n" : "FAIL\n");
  return ok ? 0 : 1;
}
