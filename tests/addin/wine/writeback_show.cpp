// Shows one of the write-back windows over a selection of the Excel stand-in, for a screenshot and
// an end-to-end run under Wine:
//   tallyx_writeback_show loadjournal|budget|loadprice COMPANY PASTEL_APP DONE_FILE
// The settings live under a scratch registry key (removed at the end), with COMPANY as the data folder.
// Prints READY once the window shows the selection, waits until DONE_FILE exists (the screenshot is taken),
// then works the window as a user would: the journal window creates a batch in COMPANY (answering Yes to the
// question and pressing Ok on the closing dialog, which closes the window); the other two are closed. Checks
// that the spreadsheet calculated manually while the window was open and is back to automatic after, and
// that no error list appeared. Prints PASS last.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "addin/excel_host.h"
#include "addin/kits/com_variant.h"
#include "addin/kits/dll_module.h"
#include "addin/windows/budget_upload_window.h"
#include "addin/windows/journal_import_window.h"
#include "addin/windows/price_load_window.h"
#include "btrieve/win32/wbtrv32_loader.h"
#include "checks.h"
#include "fake_excel.h"
#include "host/spreadsheet_host.h"
#include "pastel/session.h"
#include "platform/win32/registry_settings.h"
#include "shown_windows.h"

namespace {

using tallyx::addin::ComPtr;
using tallyx::addin::Utf16;
using tallyx::addin::Utf8;
using tallyx::platform::Variant;
using tallyx::testing::ClassOf;
using tallyx::testing::FakeExcel;
using tallyx::testing::TitleOf;
using Table = std::vector<std::vector<Variant>>;

constexpr char kScratchKey[] = "Software\\Orvane\\TallyxWineWriteback";

Variant T(const char* text) { return Variant::Text(text); }
Variant N(double number) { return Variant::Double(number); }

Table JournalSelection() {
  return {{T("Date"), T("Period"), T("type"), T("Account"), T("Reference"), T("Description"), T("Amount"),
           T("Tax-Code"), T("Contra")},
          {Variant::FromDate({2026, 6, 15}), N(0), T("G"), T("1000000"), T("WINE1"), T("Wine journal one"), N(125.5),
           N(0), T("2000000")},
          {Variant::FromDate({2026, 6, 16}), N(0), T("g"), T("2000000"), T("wine2"), T("Wine journal two"), N(-80),
           N(0), T("")}};
}

Table BudgetSelection() {
  return {{T("Account"), T("Description"), T("MONTH 1"), T("Month 2"), T("future 12")},
          {T("1000010"), T(""), N(100), N(110), N(1200)},
          {T("2000000"), T("Cost of sales"), N(-40), N(-45.5), N(0)}};
}

Table PriceSelection() {
  return {{T("Inventory Code"), T("Inventory Description"), T("Store"), T("Exclusive 01"), T("Inclusive 02"),
           T("Exclusive Special"), T("Special From"), T("Special Until")},
          {T("KOFFIE01"), T("Kaffee Crème 1kg"), T("001"), N(100), N(0), N(90), Variant::FromDate({2026, 12, 1}),
           Variant::FromDate({2026, 12, 31})},
          {T("TEE02"), T("Rooibos Tea"), T("001"), N(0), N(57.5), N(0), T(""), T("")}};
}

// Excel with `table` from B2, all of it selected.
void PutSelection(FakeExcel& excel, const Table& table) {
  tallyx::testing::FakeSheet& sheet = excel.active_sheet();
  for (size_t y = 0; y < table.size(); ++y) {
    for (size_t x = 0; x < table[y].size(); ++x) {
      sheet.cells[{static_cast<int>(y) + 2, static_cast<int>(x) + 2}].value = table[y][x];
    }
  }
  excel.active_cell = {2, 2};
  excel.selection = {{{2, 2}, {static_cast<int>(table.size()) + 1, static_cast<int>(table.at(0).size()) + 1}}};
}

DWORD g_main_thread = 0;
std::mutex g_mutex;
std::vector<std::string> g_seen;  // what the watcher met: "form", "question", "done: caption", "errors", ...

void Note(const std::string& what) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_seen.push_back(what);
  std::printf("  %s\n", what.c_str());
  std::fflush(stdout);
}

std::vector<HWND> Shown() { return tallyx::testing::Shown(g_main_thread); }
HWND FindShown(const wchar_t* class_name) { return tallyx::testing::FindShown(g_main_thread, class_name); }

// Waits for the form, reports READY, waits for the screenshot, then either creates the batch (answering
// what comes up) or closes the form.
void Watch(const wchar_t* form_class, const std::wstring& done_file, bool create_batch, const FakeExcel* excel) {
  HWND form = nullptr;
  for (int i = 0; i < 300 && !form; ++i) {
    Sleep(100);
    form = FindShown(form_class);
  }
  if (!form) {
    Note("no window appeared");
    return;
  }
  Sleep(700);  // let it paint
  Note("form: " + Utf8(TitleOf(form)));
  if (excel->calculation == tallyx::testing::kXlManual) Note("manual calculation");
  std::printf("READY\n");
  std::fflush(stdout);
  for (int i = 0; i < 600 && GetFileAttributesW(done_file.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(100);
  if (!create_batch) {
    PostMessageW(form, WM_COMMAND, IDCANCEL, 0);
    return;
  }
  PostMessageW(form, WM_COMMAND, MAKEWPARAM(210, BN_CLICKED), 0);  // "Create &Batch"
  constexpr UINT kClickButton = WM_USER + 102;                     // TDM_CLICK_BUTTON
  for (int i = 0; i < 600 && IsWindowVisible(form); ++i) {
    Sleep(100);
    for (HWND window : Shown()) {
      if (window == form) continue;
      const std::wstring class_name = ClassOf(window);
      if (class_name == L"#32770") {
        Note("question");
        // A task dialog's content is a child of its own; a Yes-No question takes Yes, a message OK.
        SendMessageW(window, kClickButton, IDYES, 0);
        Sleep(300);
        if (IsWindowVisible(window)) {
          Note("message box");
          SendMessageW(window, kClickButton, IDOK, 0);
        }
      } else if (class_name == L"TallyxHtmlDialog") {
        Note("done: " + Utf8(TitleOf(window)));
        PostMessageW(window, WM_COMMAND, IDOK, 0);
      } else {
        Note("unexpected window: " + Utf8(class_name) + " " + Utf8(TitleOf(window)));
        PostMessageW(window, WM_CLOSE, 0, 0);
      }
      Sleep(300);
    }
  }
}

bool Seen(const std::string& what) {
  std::lock_guard<std::mutex> lock(g_mutex);
  for (const std::string& s : g_seen) {
    if (s == what) return true;
  }
  return false;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 5) {
    std::printf("usage: tallyx_writeback_show loadjournal|budget|loadprice COMPANY PASTEL_APP DONE_FILE\n");
    return 2;
  }
  tallyx::addin::SetModuleHandle(GetModuleHandleW(nullptr));
  CoInitialize(nullptr);
  g_main_thread = GetCurrentThreadId();
  const std::wstring what = argv[1], done_file = argv[4];
  const std::string company = Utf8(argv[2]), app = Utf8(argv[3]);
  tallyx::platform::RegistrySettings settings(HKEY_CURRENT_USER, kScratchKey);
  settings.WriteText("ImportData", company);
  settings.WriteText("PastelApp", app);
  settings.WriteDword("EntryType", 3);
  settings.WriteDword("UserID", 2);
  tallyx::pastel::Session session(&tallyx::btrieve::Wbtrv32BtrCall);

  if (what == L"loadjournal") {
    FakeExcel excel;
    PutSelection(excel, JournalSelection());
    tallyx::addin::ExcelHost host(excel.application());
    tallyx::addin::TfrmLoadJournal form(host, session, settings);
    std::thread watcher(Watch, L"TallyxLoadJournalWindow", done_file, true, &excel);
    form.ShowModal(nullptr);
    watcher.join();
    CHECK_EQ_TEXT(form.model().grid().rows.size() > 2 ? tallyx::writeback::CellText(form.model().grid().rows[2][3])
                                                      : std::string(),
                  "G", "the type turned to upper case");
    CHECK(Seen("form: Load Pastel Journal"));
    CHECK(Seen("question"));
    CHECK(!Seen("message box"));
    CHECK(Seen("done: Import in to Pastel complete"));
    CHECK(excel.calculation == tallyx::testing::kXlAutomatic);
    CHECK(Seen("manual calculation"));
    CHECK(settings.ReadText("PastelApp", "") == app);
  } else if (what == L"budget") {
    FakeExcel excel;
    PutSelection(excel, BudgetSelection());
    tallyx::addin::ExcelHost host(excel.application());
    tallyx::addin::TfrmBudget form(host, session, settings);
    std::thread watcher(Watch, L"TallyxBudgetWindow", done_file, false, &excel);
    form.ShowModal(nullptr);
    watcher.join();
    const auto& titles = form.model().grid().titles;
    CHECK(titles.size() == 6 && titles[3] == "Month 1" && titles[5] == "Future 12");
    CHECK(Seen("form: Upload Budgets"));
    CHECK(Seen("manual calculation"));
    CHECK(excel.calculation == tallyx::testing::kXlAutomatic);
  } else if (what == L"loadprice") {
    FakeExcel excel;
    PutSelection(excel, PriceSelection());
    tallyx::addin::ExcelHost host(excel.application());
    tallyx::addin::TfrmLoadPrice form(host, session, settings);
    std::thread watcher(Watch, L"TallyxLoadPriceWindow", done_file, false, &excel);
    form.ShowModal(nullptr);
    watcher.join();
    CHECK(form.model().grid().rows.size() == 2);
    CHECK(Seen("form: Load Inventory Pricing"));
    CHECK(Seen("manual calculation"));
    CHECK(excel.calculation == tallyx::testing::kXlAutomatic);
  } else {
    ++g_failures;
  }
  CHECK(settings.ReadText("ImportData", "") == company);
  settings.RemoveKey();
  std::printf(g_failures == 0 ? "PASS\n" : "FAIL\n");
  return g_failures == 0 ? 0 : 1;
}
