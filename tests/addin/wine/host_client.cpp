// The add-in as Excel's host sees it, run under Wine after registration:
//   tallyx_host_client DLL_PATH WORK_DIR
// start-up and its common folder, the "Failed to create folder" message, the version label from version
// files served by a loopback HTTP server (and the download's limits), the ribbon and its callbacks through
// the registered COM class, the error handler, the automation flag, the manifest resource, and the Excel
// host over a scripted stand-in for Excel's Application. Prints PASS last when every check held.
#include <winsock2.h>
#include <windows.h>
#include <oleauto.h>
#include <ws2tcpip.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "addin/addin_module.h"
#include "addin/excel_host.h"
#include "addin/extensibility.h"
#include "addin/kits/com.h"
#include "addin/kits/com_variant.h"
#include "addin/kits/command_error.h"
#include "addin/kits/modal_window.h"
#include "addin/kits/record_manager_note.h"
#include "addin/ribbon.h"
#include "addin/version_reader.h"
#include "checks.h"
#include "fake_excel.h"
#include "formula/drill_down.h"
#include "formula/formula_reader.h"
#include "script_object.h"
#include "tallyx_h.h"

namespace {

using tallyx::addin::ComPtr;
using tallyx::addin::Utf16;
using tallyx::addin::Utf8;
using tallyx::platform::Variant;
using tallyx::testing::FakeExcel;
using tallyx::testing::ScriptObject;

// True only when the path exists and carries the directory attribute. A plain file of that name
// gives false.
bool IsFolder(const std::wstring& path) {
  const DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// --- A loopback HTTP server: one canned answer per connection, and the requests it saw. -----------------

class LoopbackServer {
 public:
  // kVersion answers 200 with the body given to Set. kNotFound answers 404 with a body that still
  // holds a version line, so only the status can make the reader refuse it. kHuge answers 200 with
  // more than 200 KiB. kStall announces 1000 bytes, sends 17, then holds the connection open.
  enum class Mode { kVersion, kNotFound, kHuge, kStall };

  // Binding to port 0 lets the system pick a free loopback port, which getsockname reads back into
  // port_. The serving thread starts last, after port_ is already set.
  LoopbackServer() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 8);
    int length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  // Closing the listener makes the blocked accept in Serve fail, which ends its loop so join can
  // return. WSACleanup waits until the thread is done with sockets.
  ~LoopbackServer() {
    closesocket(listener_);
    thread_.join();
    WSACleanup();
  }
  std::wstring Url(const char* path) const { return L"http://127.0.0.1:" + std::to_wstring(port_) + Utf16(path); }
  // The new mode and body are taken by the next accepted connection. A connection already being
  // answered keeps the copy it took under the lock.
  void Set(Mode mode, std::string body = {}) {
    std::lock_guard<std::mutex> lock(mutex_);
    mode_ = mode;
    body_ = std::move(body);
  }
  // Returns a copy of the headers of the most recent connection, taken under the lock because the
  // serving thread writes them.
  std::string LastRequest() {
    std::lock_guard<std::mutex> lock(mutex_);
    return last_request_;
  }

 private:
  // Handles one connection at a time. A client arriving during the kStall sleep waits in the
  // listen backlog of 8 until the sleep ends. Only the headers are read; a request body is never
  // awaited.
  void Serve() {
    for (;;) {
      SOCKET client = accept(listener_, nullptr, nullptr);
      if (client == INVALID_SOCKET) return;
      std::string request;
      char buffer[2048];
      // A request split over several recv calls is appended until the blank line ending the
      // headers arrives. A closed or failed read stops early with what came.
      while (request.find("\r\n\r\n") == std::string::npos) {
        const int n = recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, n);
      }
      Mode mode;
      std::string body;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        last_request_ = request;
        mode = mode_;
        body = body_;
      }
      std::string answer;
      if (mode == Mode::kNotFound) {
        body = "Tallyx=99.9.9.9\r\n";  // an error page, whatever it says
        answer = "HTTP/1.1 404 Not Found\r\nContent-Length: " + std::to_string(body.size()) +
                 "\r\nConnection: close\r\n\r\n" + body;
      } else if (mode == Mode::kHuge) {
        body = "Tallyx=19.0.0.6\r\n" + std::string(200 * 1024, 'x');
        answer = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
                 body;
      } else if (mode == Mode::kStall) {
        // Only 17 of the announced 1000 body bytes follow. The client is left waiting for the
        // rest, which never comes.
        answer = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\nTallyx=19.0.0.6\r\n";
      } else {
        answer = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
                 body;
      }
      send(client, answer.data(), static_cast<int>(answer.size()), 0);
      if (mode == Mode::kStall) Sleep(6000);  // longer than the fetch may wait
      // Ending the send side before closing lets the client read the whole answer and then see the
      // end of the stream.
      shutdown(client, SD_SEND);
      closesocket(client);
    }
  }

  // listener_ and port_ are set before the thread starts. mode_, body_ and last_request_ are
  // shared with the serving thread and touched only under mutex_.
  SOCKET listener_ = INVALID_SOCKET;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  Mode mode_ = Mode::kVersion;
  std::string body_;
  std::string last_request_;
};

// --- Stand-ins for the module's services. ---------------------------------------------------------------

class RecordingUi final : public tallyx::dialogs::Ui {
 public:
  // Records every request and always answers kOk, so a module that shows a message never waits on
  // a real dialog.
  tallyx::dialogs::MessageResult ShowMessage(const tallyx::dialogs::MessageRequest& request) noexcept override {
    shown.push_back(request);
    return tallyx::dialogs::MessageResult::kOk;
  }
  std::vector<tallyx::dialogs::MessageRequest> shown;
};

// Returns the same canned body for any URL; nullopt plays a failed download. calls counts fetches,
// so a test can check how often the version file was read.
class CannedFetcher final : public tallyx::addin::HttpFetcher {
 public:
  std::optional<std::string> Fetch(const std::wstring&) noexcept override {
    ++calls;
    return body;
  }
  std::optional<std::string> body;
  int calls = 0;
};

// Runs the module against a data root under WORK_DIR, with canned services, so start-up can be
// checked without a host or network.
void TestStartup(const std::wstring& work) {
  const std::wstring appdata = work + L"\\appdata";
  CreateDirectoryW(appdata.c_str(), nullptr);
  RecordingUi ui;
  CannedFetcher fetcher;
  fetcher.body = "Tallyx=19.0.0.6\r\nTallyx_web=https://example.test/get\r\n";
  {
    // The last argument is the automation flag. It is false here and true in the last block, where
    // no message appears.
    tallyx::addin::TAddInModule module({&ui, &fetcher, appdata, L"https://example.test/v", false});
    module.Startup(nullptr);
    module.Startup(nullptr);  // start-up complete: everything again, but the label only once
    // The common folder is two levels below the data root and ends in a backslash.
    CHECK(module.common_folder() == appdata + L"\\Orvane\\Tallyx\\");
    CHECK(IsFolder(module.common_folder()));
    CHECK(ui.shown.empty());
    CHECK(fetcher.calls == 1);
    CHECK(module.version_label_visible());
    CHECK(module.version_label_caption() == L"** The current version is: 19.0.0.6.\r\nYou are running: 19.0.0.5. **");
    CHECK(module.about_window() != nullptr);
    // Shutdown releases the about window that start-up made.
    module.Shutdown();
    CHECK(module.about_window() == nullptr);
  }
  struct LabelCase {
    std::optional<std::string> body;
    bool visible;
  } labels[] = {{"Tallyx=19.0.0.5", false},
                {"Tallyx=19.0.0.10", false},
                {std::nullopt, false},
                {"Other=1", true}};  // "Version not available" sorts after "19.0.0.5"
  // Each case gets its own module and fetcher, so neither fetch counts nor labels carry over
  // between cases.
  for (const LabelCase& c : labels) {
    CannedFetcher canned;
    canned.body = c.body;
    tallyx::addin::TAddInModule module({&ui, &canned, appdata, L"https://example.test/v", false});
    module.Startup(nullptr);
    CHECK(module.version_label_visible() == c.visible);
  }

  // A file where the folder should be: the message, once per start-up call, unless started by automation.
  const std::wstring blocked = work + L"\\blocked";
  CreateDirectoryW(blocked.c_str(), nullptr);
  // An empty file named like the first folder level blocks creating the common folder beneath it.
  // Only its existence matters, so the handle is closed at once.
  HANDLE file = CreateFileW((blocked + L"\\Orvane").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  CloseHandle(file);
  {
    RecordingUi blocked_ui;
    tallyx::addin::TAddInModule module({&blocked_ui, &fetcher, blocked, L"https://example.test/v", false});
    module.Startup(nullptr);
    module.Startup(nullptr);
    // Two start-up calls give two messages. The failure is reported on every call, unlike the
    // version fetch, which happens only once.
    CHECK(blocked_ui.shown.size() == 2);
    if (!blocked_ui.shown.empty()) {
      const auto& m = blocked_ui.shown[0];
      CHECK(m.heading == "Failed to create folder");
      // The path comes first, then a blank line made by "\r\r". The remaining lines are split by a
      // lone "\r".
      CHECK(m.text == Utf8(blocked) +
                          "\\Orvane\\Tallyx\\\r\rTallyx may not be installed correctly\r"
                          "or you do not have sufficient rights to create folders");
      CHECK(m.icon == tallyx::dialogs::MessageIcon::kInformation);
      CHECK(m.buttons == tallyx::dialogs::MessageButtons::kOk);
    }
    CHECK(module.about_window() != nullptr);  // start-up went on
  }
  {
    RecordingUi automation_ui;
    // With the automation flag set, the same blocked folder raises no message.
    tallyx::addin::TAddInModule module({&automation_ui, &fetcher, blocked, L"https://example.test/v", true});
    module.Startup(nullptr);
    CHECK(automation_ui.shown.empty());
  }
}

// Uses the real fetcher with a 1 s receive timeout and a 2 s overall limit. Both are far below the
// server's 6 s stall, so the stall case shows the fetcher's own limit at work.
void TestFetcher(LoopbackServer& server) {
  tallyx::addin::FetchLimits limits;
  limits.receive_timeout_ms = 1000;
  limits.total_ms = 2000;
  tallyx::addin::WinInetFetcher fetcher(limits);

  server.Set(LoopbackServer::Mode::kVersion, "Tallyx=19.0.0.6\r\nTallyx_web=https://example.test/get\r\n");
  // The value under the key passed ("Tallyx") becomes the version, and the "Tallyx_web" line
  // becomes the download address.
  const auto info = tallyx::addin::ReadVersionFile(fetcher, server.Url("/version.txt"), "Tallyx");
  CHECK(info.version == "19.0.0.6");
  CHECK(info.download_address == "https://example.test/get");
  const std::string request = server.LastRequest();
  // The request line must open the request. The no-cache headers ask any cache on the way for a
  // fresh copy of the version file.
  CHECK(request.find("GET /version.txt") == 0);
  CHECK(request.find("User-Agent: Orvane\r\n") != std::string::npos);
  CHECK(request.find("Cache-Control: no-cache\r\n") != std::string::npos);
  CHECK(request.find("Pragma: no-cache\r\n") != std::string::npos);

  server.Set(LoopbackServer::Mode::kNotFound);
  // The 404 body does carry a version line, so an empty version shows the status decided.
  CHECK(tallyx::addin::ReadVersionFile(fetcher, server.Url("/version.txt"), "Tallyx").version.empty());
  server.Set(LoopbackServer::Mode::kHuge);
  // The oversized body yields no value at all, not a cut-off one.
  CHECK(!fetcher.Fetch(server.Url("/huge.txt")).has_value());
  server.Set(LoopbackServer::Mode::kStall);
  const ULONGLONG start = GetTickCount64();
  CHECK(!fetcher.Fetch(server.Url("/stall.txt")).has_value());
  const ULONGLONG waited = GetTickCount64() - start;
  std::printf("    a stalled download gave up after %llu ms\n", waited);
  // Staying under 5000 ms, below the server's 6000 ms sleep, shows the fetch gave up by itself
  // rather than when the server closed.
  CHECK(waited < 5000);
  // Plain http to another host is refused before anything is sent.
  CHECK(!fetcher.Fetch(L"http://example.invalid/version.txt").has_value());
}

// --- The registered COM class as Excel drives it. --------------------------------------------------------

VARIANT Call(IDispatch* object, const wchar_t* name, IDispatch* argument, HRESULT* hr_out = nullptr) {
  // Resolves the member's DISPID by name, then invokes it as a method with one VT_DISPATCH
  // argument, the way the ribbon calls a callback with its control. The result starts as VT_EMPTY,
  // so a failed lookup still returns something clearable. hr_out gets whichever HRESULT came last.
  std::wstring member = name;
  // GetIDsOfNames takes non-const names, so the name is copied into a modifiable string.
  LPOLESTR names[] = {member.data()};
  DISPID id = 0;
  VARIANT result;
  VariantInit(&result);
  HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (SUCCEEDED(hr)) {
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_DISPATCH;
    // The argument is lent without AddRef, and arg is never cleared, so no Release follows either.
    arg.pdispVal = argument;
    // One positional argument and no named ones; arguments sit in the array in reverse order,
    // which does not matter with one.
    DISPPARAMS params{&arg, nullptr, 1, 0};
    hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
  }
  if (hr_out) *hr_out = hr;
  return result;
}

// Drives the registered DLL through COM as its host would: create it by CLSID, connect with an
// Application whose Name is "Microsoft Excel", complete start-up, read the ribbon XML, then call
// the ribbon callbacks by name.
void TestConnection(LoopbackServer& server) {
  server.Set(LoopbackServer::Mode::kVersion, "Tallyx=19.0.0.6\r\n");
  // Points the module's version URL at the loopback server before the object exists. The last
  // check of this test shows the request did reach it.
  SetEnvironmentVariableW(L"TALLYX_VERSION_URL", server.Url("/version.txt").c_str());
  wchar_t appdata[MAX_PATH];
  GetEnvironmentVariableW(L"ProgramData", appdata, MAX_PATH);
  const std::wstring common = std::wstring(appdata) + L"\\Orvane\\Tallyx\\";
  // RemoveDirectoryW removes only an empty folder. If it succeeds here, the IsFolder check after
  // start-up shows the add-in made the folder again.
  RemoveDirectoryW(common.c_str());

  ComPtr<IDispatch> addin;
  // The in-process class loads the registered DLL into this process, so registration must already
  // have happened.
  HRESULT hr = CoCreateInstance(CLSID_Tallyx10, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, addin.ReceiveVoid());
  CHECK(SUCCEEDED(hr));
  if (FAILED(hr)) return;
  // As queries the object for the given IID; it is empty when the object does not implement that
  // interface.
  const auto connection = addin.As<tallyx::addin::IDTExtensibility2>(tallyx::addin::kIidExtensibility2);
  const auto ribbon = addin.As<tallyx::addin::IRibbonExtensibility>(tallyx::addin::kIidRibbonExtensibility);
  CHECK(connection && ribbon);
  if (!connection || !ribbon) return;

  // Adopt takes over the new object's first reference without adding another.
  const auto application = ComPtr<ScriptObject>::Adopt(new ScriptObject());
  application->On(L"Name", [](WORD, const std::vector<VARIANT*>&, VARIANT* r) {
    r->vt = VT_BSTR;
    r->bstrVal = SysAllocString(L"Microsoft Excel");
    return S_OK;
  });
  // Connect mode 0, with the add-in itself passed as the add-in instance.
  CHECK(connection->OnConnection(application.get(), 0, addin.get(), nullptr) == S_OK);
  CHECK(connection->OnStartupComplete(nullptr) == S_OK);
  CHECK(IsFolder(common));

  BSTR xml = nullptr;
  // The XML comes back as a BSTR the caller frees. The checks look for captions and for the onLoad
  // and onAction callback names the ribbon will call.
  CHECK(ribbon->GetCustomUI(nullptr, &xml) == S_OK);
  const std::string ribbon_xml = xml ? Utf8(xml) : "";
  SysFreeString(xml);
  for (const char* part : {"label=\"Orvane\"", "label=\"Tallyx the Excel link from Orvane\"",
                           "label=\"About Tallyx...\"", "label=\"Current Version:\"", "onLoad=\"TallyxRibbonLoad\"",
                           "label=\"Missing accounts...\" screentip=\"Locate missing accounts within selected range\"",
                           "onAction=\"TallyxMissingAccounts\""}) {
    CHECK(ribbon_xml.find(part) != std::string::npos);
  }

  std::vector<std::wstring> invalidated;
  const auto ribbon_ui = ComPtr<ScriptObject>::Adopt(new ScriptObject());
  // Records every control id the add-in invalidates. Loading the ribbon is expected to invalidate
  // just the version label, once.
  ribbon_ui->On(L"InvalidateControl", [&invalidated](WORD, const std::vector<VARIANT*>& args, VARIANT*) {
    if (args.size() == 1 && args[0]->vt == VT_BSTR) invalidated.emplace_back(args[0]->bstrVal);
    return S_OK;
  });
  const auto control = ComPtr<ScriptObject>::Adopt(new ScriptObject());
  VARIANT loaded = Call(addin.get(), L"TallyxRibbonLoad", ribbon_ui.get(), &hr);
  CHECK(SUCCEEDED(hr));
  VariantClear(&loaded);
  CHECK(invalidated.size() == 1 && invalidated[0] == L"TallyxVersionLabel");
  VARIANT visible = Call(addin.get(), L"TallyxVersionVisible", control.get());
  CHECK(visible.vt == VT_BOOL && visible.boolVal == VARIANT_TRUE);
  VARIANT label = Call(addin.get(), L"TallyxVersionLabel", control.get());
  CHECK(label.vt == VT_BSTR &&
        std::wstring(label.bstrVal) == L"** The current version is: 19.0.0.6.\r\nYou are running: 19.0.0.5. **");
  VariantClear(&label);
  CHECK(server.LastRequest().find("GET /version.txt") == 0);

  // Disconnect mode 0, after which the object is released when addin goes out of scope.
  CHECK(connection->OnDisconnection(0, nullptr) == S_OK);
}

// --- The Excel host over the Excel stand-in. -----------------------------------------------------------

void TestExcelHost() {
  using tallyx::host::Calculation;
  using tallyx::host::Cell;
  // Cells are {row, column}: {3, 2} is B3. The host reads and writes only through the fake's
  // Application object.
  FakeExcel excel;
  tallyx::addin::ExcelHost host(excel.application());
  excel.active_cell = {3, 2};
  // Two areas: Selection reports only the first, while SelectionAreas reports both in order.
  excel.selection = {{{3, 2}, {7, 4}}, {{2, 6}, {4, 6}}};
  CHECK(host.ActiveCell() == (Cell{3, 2}));
  CHECK(host.Selection() == (tallyx::host::Range{{3, 2}, {7, 4}}));
  CHECK(host.SelectionAreas() == (std::vector<tallyx::host::Range>{{{3, 2}, {7, 4}}, {{2, 6}, {4, 6}}}));
  const auto selected = excel.selection;
  excel.selection.clear();  // a chart
  CHECK(!host.Selection().has_value());
  CHECK(host.SelectionAreas().empty());
  excel.selection = selected;
  excel.active_sheet().used_range = tallyx::host::Range{{2, 2}, {9, 6}};
  CHECK(host.UsedRange() == (tallyx::host::Range{{2, 2}, {9, 6}}));
  // Reset so that later checks do not see a used range.
  excel.active_sheet().used_range.reset();
  // The formulas of a range come in one call, row by row; a one-cell range gives its formula alone.
  excel.active_sheet().At("B3").formula = L"=GLBalance(A1,\"1000000\")";
  excel.active_sheet().At("C4").value = Variant::Text("2000000");
  // {{3,2},{4,4}} is B3:D4, two rows of three cells. B3 gives its formula, C4 gives its plain
  // value as text, and empty cells give "". The whole range takes one formula-array read.
  CHECK(host.Formulas({{3, 2}, {4, 4}}) ==
        (std::vector<std::vector<std::string>>{{"=GLBalance(A1,\"1000000\")", "", ""}, {"", "2000000", ""}}));
  CHECK(excel.formula_array_reads == 1);
  // {4,3} is C4, whose value holds no formula.
  CHECK(host.Formulas({{4, 3}, {4, 3}}) == (std::vector<std::vector<std::string>>{{"2000000"}}));
  excel.active_sheet().cells.clear();
  excel.selection.clear();

  host.SetValue({1, 1}, Variant::Text("C:\\Pastel\\Demo"));
  host.SetValue({2, 1}, Variant::Double(12.5));
  CHECK(excel.active_sheet().At("A1").value == Variant::Text("C:\\Pastel\\Demo"));
  CHECK(host.Value({2, 1}) == Variant::Double(12.5));
  // A raw text goes in behind an apostrophe, so that Excel takes it as it stands.
  host.SetText({1, 2}, "-Discount");
  CHECK(excel.active_sheet().At("B1").value == Variant::Text("-Discount") && excel.active_sheet().At("B1").quoted);
  host.SelectCell({6, 2});
  CHECK(excel.active_cell == (Cell{6, 2}));
  host.SetFormula({4, 3}, "=GLBalance($A$1,\"1000000\")");
  CHECK(excel.active_sheet().At("C4").formula == L"=GLBalance($A$1,\"1000000\")");
  CHECK(host.Formula({4, 3}) == "=GLBalance($A$1,\"1000000\")");

  excel.active_workbook().names.emplace_back(L"Company", L"=Sheet1!$A$1");
  // The workbook name refers to Sheet1!$A$1, so evaluating it gives A1's text. An unknown name
  // gives an error variant rather than an exception.
  CHECK(host.Evaluate("Company") == Variant::Text("C:\\Pastel\\Demo"));
  CHECK(host.Evaluate("NoSuchName") == Variant::Error(2029));
  // A reference comes back as a Range, read through its value; a range of cells is no single value.
  CHECK(host.Evaluate("A1") == Variant::Text("C:\\Pastel\\Demo"));
  // A leading "=" and absolute references are accepted; A2 holds 12.5.
  CHECK(host.Evaluate("=$A$2") == Variant::Double(12.5));
  CHECK(host.Evaluate("A1:A1") == Variant::Text("C:\\Pastel\\Demo"));
  bool several = false;
  try {
    // A1:B2 spans four cells, so Evaluate throws HostError instead of choosing one of them.
    host.Evaluate("A1:B2");
  } catch (const tallyx::host::HostError&) {
    several = true;
  }
  CHECK(several);

  // The formula reader and the drill-down inputs over Excel's host.
  host.SetValue({1, 2}, Variant::Text("month 3"));
  // Tracing the expectations: A1 gives its text, A1:B2 gives "" because it is no single value, the
  // literal stays, Company gives A1's text, and +B1 gives "month 3".
  const auto args = tallyx::formula::ReadFormulaArguments("=GLBalance(A1,A1:B2,\"1000000\",Company,+B1)", host);
  CHECK(args.values() == (std::vector<std::string>{"C:\\Pastel\\Demo", "", "1000000", "C:\\Pastel\\Demo", "month 3"}));
  excel.active_cell = {4, 3};
  excel.selection = {{{4, 3}, {4, 3}}};
  excel.active_sheet().At("C4").formula = L"=UnpostItem($A$1,B1,\"abc\")";
  excel.active_sheet().At("C4").value = Variant::Double(250.5);
  // The active cell is C4 alone, holding an UnpostItem formula whose value is 250.5. The details
  // take the company from $A$1, the account from the literal and the qualifier from B1.
  const auto details = tallyx::formula::ReadDetailsInputs(host);
  CHECK(details && details->FunctionType == 50 && details->CompanyPath == "C:\\Pastel\\Demo" &&
        details->AccountText == "abc" && details->Qualifier == "month 3");
  const auto transactions = tallyx::formula::ReadTransactionsInputs(host);
  // For transactions, B1's text becomes the account, the cell's value the result, and the literal
  // comes back upper-cased.
  CHECK(transactions && transactions->AccountText == "month 3" && transactions->FormulaResult == 250.5 &&
        transactions->Param3 == "ABC");
  excel.active_sheet().At("C4").formula = L"=GetVersion($A$1)";
  // A GetVersion formula gives no details inputs.
  CHECK(!tallyx::formula::ReadDetailsInputs(host));
  excel.selection = selected;
  CHECK(!tallyx::formula::ReadDetailsInputs(host));  // several cells

  // The fake starts in automatic calculation.
  CHECK(host.GetCalculation() == Calculation::kAutomatic);
  host.SetCalculation(Calculation::kManual);
  CHECK(excel.calculation == tallyx::testing::kXlManual);
  CHECK(host.GetCalculation() == Calculation::kManual);
  host.CalculateFull();
  CHECK(excel.full_calculations == 1);
  host.NewWorkbook();
  // NewWorkbook adds a second workbook and makes it the active one, index 1.
  CHECK(excel.workbooks_added == 1 && excel.workbooks.size() == 2 && excel.active == 1);
  // A handle on an added workbook writes into that workbook's first sheet whatever workbook is active, texts
  // as texts and formulas through Formula; a refused formula leaves its cell and says why.
  excel.added_sheet_name = L"Feuil 1";
  // Switching back to workbook 0 after AddWorkbook shows that the handle writes into its own
  // workbook, not the active one.
  const auto added = host.AddWorkbook();
  const size_t index = excel.workbooks.size() - 1;
  const size_t other_cells = excel.workbooks[0].sheets.front().cells.size();
  excel.Activate(0);
  CHECK(added->SheetName() == "Feuil 1");
  // A text starting with "=" is stored as text, with no formula made from it.
  added->SetText({1, 2}, "=HYPERLINK(\"http://x/\")");
  // Stored behind an apostrophe, so the leading zeros stay.
  added->SetText({2, 2}, "0010");
  added->SetNumber({1, 6}, 12);
  added->SetFormula({3, 2}, "=CompanyDetails(Company,\"Name\")");
  added->SetBold({3, 2}, true);
  added->SetNumberFormat({4, 5}, "0.00");
  added->AddName("Company", "='Feuil 1'!$C$1");
  // Columns 2 to 16 become the single range "B:P".
  added->AutoFitColumns(2, 16);
  added->Calculate();
  bool formula_refused = false;
  try {
    // The missing ")" is refused with the message passed through unchanged, and B5 is never
    // created.
    added->SetFormula({5, 2}, "=SUM(C1:C4");
  } catch (const tallyx::host::FormulaRefused& e) {
    formula_refused = std::string(e.what()) == "The stand-in refused";
  }
  CHECK(formula_refused);
  tallyx::testing::FakeSheet& sheet = excel.workbooks[index].sheets.front();
  CHECK(sheet.At("B1").value == Variant::Text("=HYPERLINK(\"http://x/\")") && sheet.At("B1").formula.empty());
  CHECK(sheet.At("B2").value == Variant::Text("0010") && sheet.At("B2").quoted);
  CHECK(sheet.At("F1").value == Variant::Double(12));
  CHECK(sheet.At("B3").formula == L"=CompanyDetails(Company,\"Name\")" && sheet.At("B3").bold);
  CHECK(sheet.At("E4").number_format == L"0.00");
  CHECK(sheet.Find("B5") == nullptr);
  CHECK(excel.workbooks[index].names.size() == 1 && excel.workbooks[index].names[0].second == L"='Feuil 1'!$C$1");
  CHECK(sheet.autofitted == std::vector<std::wstring>{L"B:P"} && sheet.calculations == 1);
  // The added workbook's writes left workbook 0 untouched, and it is still the active one.
  CHECK(excel.active == 0 && excel.workbooks[0].sheets.front().cells.size() == other_cells);
  added->Activate();
  CHECK(excel.active == index);

  // The host hands the search text, the replacement and a third argument "2" to the Application's
  // replace call.
  host.Replace("'C:\\Addin\\tallyx32.dll'!", "");
  CHECK(excel.replace_args == (std::vector<std::wstring>{L"'C:\\Addin\\tallyx32.dll'!", L"", L"2"}));

  bool refused = false;
  try {
    host.Value({0, 1});  // no such cell: the stand-in refuses, as Excel does
  } catch (const tallyx::host::HostError& e) {
    refused = std::string(e.what()).find("The stand-in refused") != std::string::npos;
  }
  CHECK(refused);
}

// Covers functions that need no host: command-line parsing, the error filter, the record-manager
// reason, and the manifest in the built DLL.
void TestFlagsAndResources(const std::wstring& dll) {
  using tallyx::addin::StartedByAutomation;
  struct Case {
    const wchar_t* line;
    bool automation;
  } cases[] = {
      {L"\"C:\\Program Files\\Microsoft Office\\EXCEL.EXE\" /automation -Embedding", true},
      {L"EXCEL.EXE /s", true},
      {L"EXCEL.EXE \"C:\\Books\\Report.xlsx\"", false},
      {L"\"C:\\Office\\EXCEL.EXE\"", false},
      {L"EXCEL.EXE /e /automation", false},  // only the first argument counts
  };
  // Only the first argument after the executable decides. "/automation" and "/s" mean automation;
  // a file or no argument does not; and "/e /automation" does not, because "/e" comes first.
  for (const Case& c : cases) CHECK(StartedByAutomation(c.line) == c.automation);
  // The index-out-of-bounds message counts as handled; an access violation does not.
  CHECK(tallyx::addin::ErrorHandled("List index out of bounds: Invalid index (3)"));
  CHECK(!tallyx::addin::ErrorHandled("Access violation"));
  // The message box says why the record manager did not load, only under a message reporting it inactive.
  const std::string reason = "WBTRV32.DLL, or a DLL it needs, was not found (is the record manager installed?)";
  const std::string inactive =
      "ERROR: Opening Pastel Table ACCMAS\r\rError No 20 The MicroKernel or Btrieve Requester is inactive";
  const std::string not_found =
      "ERROR: Opening Pastel Table ACCMAS\r\rError No 12 The MicroKernel cannot find the "
      "specified file";
  const std::string loaded;  // the loader's line is empty for none of its outcomes; an empty one adds nothing
  // The reason follows after a blank line only under the inactive message. The not-found message
  // is left as it is, and so is any message when the reason is empty.
  CHECK(tallyx::addin::WithRecordManagerReason(inactive, &reason) == inactive + "\r\r" + reason);
  CHECK(tallyx::addin::WithRecordManagerReason(not_found, &reason) == not_found);
  CHECK(tallyx::addin::WithRecordManagerReason(inactive, &loaded) == inactive);

  // Maps the DLL only to read its resources, without running its code.
  HMODULE module = LoadLibraryExW(dll.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  CHECK(module != nullptr);
  HRSRC manifest = FindResourceW(module, tallyx::addin::SystemResource(2), tallyx::addin::SystemResource(24));
  CHECK(manifest != nullptr);
  if (manifest) {
    const char* text = static_cast<const char*>(LockResource(LoadResource(module, manifest)));
    // Resource text has no terminating zero, so its length comes from SizeofResource.
    const std::string xml(text, SizeofResource(module, manifest));
    CHECK(xml.find("Microsoft.Windows.Common-Controls") != std::string::npos);
    CHECK(xml.find("version=\"6.0.0.0\"") != std::string::npos);
  }
  if (module) FreeLibrary(module);
}

}  // namespace

// argv[1] is the registered DLL, argv[2] a writable work folder. The exit code is 2 for bad usage,
// 1 when any check failed, and 0 after printing PASS.
int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::printf("usage: tallyx_host_client DLL_PATH WORK_DIR\n");
    return 2;
  }
  // A single-threaded apartment, in which the COM object is created and its callbacks run.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  {
    // One server serves both the fetcher and connection tests, and it is destroyed before COM is
    // uninitialized. TestConnection sets its own mode, so the stall left by TestFetcher does not
    // carry over.
    LoopbackServer server;
    TestFlagsAndResources(argv[1]);
    TestStartup(argv[2]);
    TestFetcher(server);
    TestConnection(server);
    TestExcelHost();
  }
  CoUninitialize();
  // g_failures counts the CHECKs that failed across every test.
  if (g_failures) {
    std::printf("%d checks failed\n", g_failures);
    return 1;
  }
  std::printf("PASS\n");
  return 0;
}
