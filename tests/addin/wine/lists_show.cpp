// The finder filtered on "smith" (a row is then selected) and the retrieve window on the G/L page (GO then
// writes the accounts into the in-memory workbook); see lists_show.h.
#include "lists_show.h"

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "addin/windows/account_finder_window.h"
#include "addin/windows/retrieve_accounts_window.h"
#include "btrieve/engine.h"
#include "checks.h"
#include "dataset/builder.h"
#include "host/memory_workbook.h"
#include "pastel/openers.h"
#include "platform/path.h"
#include "platform/settings.h"

namespace {

using nlohmann::json;
using tallyx::addin::TfrmLoadAccount;
using tallyx::addin::TPastelFinder08;
namespace lists = tallyx::lists;
namespace pastel = tallyx::pastel;

// A scratch data set, removed at the end.
class Company {
 public:
  // Builds the data set in the temp folder under a name made from the process id, so that runs in
  // different processes never share one.
  Company() {
    dir_ = std::filesystem::temp_directory_path() / ("tallyx-lists-" + std::to_string(GetCurrentProcessId()));
    // Clears a folder left by an earlier process with the same id, so only the data below is in
    // it.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    json periods_start = json::array(), periods_end = json::array();
    // Twelve periods of 2024, each from the 1st to the 28th: m = 0 gives "2024-01-01" to
    // "2024-01-28". The 28th exists in every month, February included.
    for (int m = 0; m < 12; ++m) {
      char start[16], end[16];
      std::snprintf(start, sizeof start, "2024-%02d-01", m + 1);
      std::snprintf(end, sizeof end, "2024-%02d-28", m + 1);
      periods_start.push_back(start);
      periods_end.push_back(end);
    }
    // The customers are set up for the finder checks: SMITH1's name and C002's delivery contact
    // both contain "smith", and "000123" contains neither. The checks expect two rows and C002
    // handed back.
    const json description = {
        {"version", 20},
        {"files",
         {{"accprmgl.dat",
           {{{"CompanyName", "Demo Trading"}, {"ThisYearStart", periods_start}, {"ThisYearEnd", periods_end}}}},
          {"accmas.dat",
           {{{"AccountCode", "1000000"}, {"Description", "Sales"}, {"FinCategory", 90}},
            {{"AccountCode", "1000010"}, {"Description", "-Discount"}, {"FinCategory", 90}},
            {{"AccountCode", "2000000"}, {"Description", "Bank"}, {"FinCategory", 5}}}},
          {"accfcat.dat",
           {{{"Number", 5}, {"Description", "Fixed assets"}}, {{"Number", 90}, {"Description", "Other income"}}}},
          {"accmasd.dat",
           {{{"CustomerCode", "000123"}, {"Name", "Zero Padded"}},
            {{"CustomerCode", "C002"}, {"Name", "Blue Crane"}, {"CategoryNo", 2}},
            {{"CustomerCode", "SMITH1"}, {"Name", "John Smith & Sons"}, {"CategoryNo", 1}}}},
          {"accdeliv.dat",
           {{{"CustomerCode", "C002"}, {"DeliveryCode", ""}, {"Contact", "Mary Smithers"}, {"Telephone", "021 555"}}}},
          {"accdcat.dat", {{{"Number", 1}, {"Description", "Trade"}}, {{"Number", 2}, {"Description", "Export"}}}},
          {"accprmdc.dat", {{{"UserFieldName", {"Region"}}}}}}}};
    tallyx::dataset::BuildDataSet(&tallyx::btrieve::EngineBtrCall, dir_.string(), description);
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  ~Company() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // The finder below appends "layouts" straight onto this text.
  std::string path() const { return tallyx::platform::NormaliseCompanyPath(dir_.string()); }

 private:
  std::filesystem::path dir_;
};

// Messages are printed, never shown: nobody is there to press OK.
class PrintingUi final : public lists::RetrieveUi {
 public:
  // Counts the messages the window asked to show; ShowRetrieveWindow expects none.
  int messages = 0;
  tallyx::dialogs::MessageResult ShowMessage(const tallyx::dialogs::MessageRequest& request) noexcept override {
    std::printf("message: %s\n", request.text.c_str());
    ++messages;
    return tallyx::dialogs::MessageResult::kOk;
  }
  // Hands back no code, so asking for a finder from the retrieve window picks nothing.
  std::string RunFinder(lists::FinderKind) override { return {}; }
};

}  // namespace

bool ShowFinderWindow(const std::function<void(HWND)>& watch) {
  Company company;
  pastel::Session session(&tallyx::btrieve::EngineBtrCall);
  session.company_path = company.path();
  session.version = 20;
  std::string code;
  {
    // The guard's files stay open only for this block, the life of the finder.
    pastel::FileGuard files(session);
    // Opens every file the customer finder reads before the finder is made.
    for (pastel::FileId id : lists::FinderFiles(lists::FinderKind::kCustomers)) files.Open(id);
    const lists::FinderLayouts layouts(company.path() + "layouts");
    // The customer finder starts with "smith" as its search text; the window keeps the text there.
    lists::FinderSearchTexts searches{{lists::FinderKind::kCustomers, "smith"}};
    TPastelFinder08 finder(session, lists::FinderKind::kCustomers, &layouts, &searches);
    // Polls every 100 ms, up to 300 times (about 30 s), for the finder to be made and visible. It
    // then posts a Find click, so it never waits on the window's thread, and hands the window to
    // `watch`.
    std::thread watcher([&] {
      HWND window = nullptr;
      for (int i = 0; i < 300 && !window; ++i) {
        Sleep(100);
        window = finder.hwnd() && IsWindowVisible(finder.hwnd()) ? finder.hwnd() : nullptr;
      }
      if (!window) return;
      PostMessageW(window, WM_COMMAND, MAKEWPARAM(TPastelFinder08::kFindId, BN_CLICKED), 0);
      watch(window);
    });
    // Runs the window's message loop on this thread until it closes, and returns the chosen code.
    code = finder.ShowModal(nullptr);
    // Joined before the checks so that `watch` has finished.
    watcher.join();
    // Checked while the finder still exists, since its model lives with it.
    CHECK_EQ_TEXT(std::to_string(finder.model().grid().RowCount()), "2", "rows shown for smith");
    CHECK_EQ_TEXT(searches[lists::FinderKind::kCustomers], "smith", "the search text kept");
    CHECK(std::filesystem::exists(layouts.PathOf(lists::FinderKind::kCustomers)));
  }
  CHECK_EQ_TEXT(code, "C002", "the code selected");
  // Compares the whole program's failure count with zero, so one failure in an earlier test makes
  // this false too.
  return g_failures == 0;
}

bool ShowRetrieveWindow(const std::function<void(HWND)>& watch) {
  Company company;
  pastel::Session session(&tallyx::btrieve::EngineBtrCall);
  tallyx::host::MemoryWorkbook book;
  // Cells are {row, column}, so {3, 2} is B3, the same cell as the "$B$3" passed to the window.
  book.SelectCell({3, 2});
  tallyx::platform::MemorySettings settings;
  settings.WriteText(tallyx::platform::kSettingImportData, company.path());
  settings.WriteDword(tallyx::platform::kSettingImportMaster, 3);  // G/L Accounts
  PrintingUi ui;
  {
    TfrmLoadAccount window(session, book, settings, ui, "$B$3");
    std::thread watcher([&] {
      HWND shown = nullptr;
      for (int i = 0; i < 300 && !shown; ++i) {
        Sleep(100);
        shown = window.hwnd() && IsWindowVisible(window.hwnd()) ? window.hwnd() : nullptr;
      }
      // Only waits; `watch` itself must drive the window and close it, or ShowModal does not
      // return.
      if (shown) watch(shown);
    });
    window.ShowModal(nullptr);
    watcher.join();
    CHECK(window.model().closed());
  }
  using tallyx::platform::Variant;
  // GO writes from B3 down: codes in column B and descriptions in column C. The sub-account
  // 1000010 puts only "-Discount" in C4. The active cell ends at B6, the row just below the last
  // one written.
  CHECK(book.Value({3, 2}) == Variant::Text("1000000"));
  CHECK(book.Value({3, 3}) == Variant::Text("Sales"));
  CHECK(book.Value({4, 3}) == Variant::Text("-Discount"));
  CHECK(book.Value({5, 2}) == Variant::Text("2000000"));
  CHECK(book.ActiveCell() == (tallyx::host::Cell{6, 2}));
  CHECK(book.GetCalculation() == tallyx::host::Calculation::kAutomatic);
  // The page chosen at the start is still stored after the window closes.
  CHECK(settings.ReadDword(tallyx::platform::kSettingImportMaster, 0) == 3);
  CHECK(ui.messages == 0);
  return g_failures == 0;
}
