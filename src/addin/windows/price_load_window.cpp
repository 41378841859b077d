// The price load window over its model: see load_price_window.h.
#include "addin/windows/price_load_window.h"

#include "addin/kits/com_variant.h"
#include "platform/text.h"

namespace tallyx::addin {
namespace {

constexpr wchar_t kClassName[] = L"TallyxLoadPriceWindow";

}  // namespace

TfrmLoadPrice::TfrmLoadPrice(host::SpreadsheetHost& host, btrieve::BtrCallFn btrcall, platform::SettingsStore& settings)
    : WriteBackWindow(host), model_(btrcall, ui_, settings) {
  model_.progress = ProgressSink();
}

TfrmLoadPrice::~TfrmLoadPrice() { Destroy(); }

void TfrmLoadPrice::ShowModal(HWND owner) {
  model_.LoadSettings();
  HoldCalculation();
  if (!model_.LoadSelection(host_)) {
    ShowErrors(model_.error_list().messages());
    ReleaseCalculation();
    return;
  }
  if (CreateFrame(kClassName, writeback::kPriceCaption, writeback::kPriceCaption,
                  "Location of your Pastel company data:", 52, 90, {"Import Pricing...", "Create as Import File..."})) {
    folder_.SetText(Utf16(model_.data_folder));
    ShowRows(model_.grid().titles, model_.grid().rows, writeback::kPriceFixedColumns);
    WriteBackWindow::ShowModal(owner);
  }
  model_.data_folder = FolderText();
  model_.SaveSettings();
  ReleaseCalculation();
}

void TfrmLoadPrice::OnFolderChanged() {
  model_.data_folder = FolderText();
  model_.SaveSettings();
}

void TfrmLoadPrice::OnButton(int index) {
  model_.data_folder = FolderText();
  writeback::UpdateOutcome outcome;
  if (index == 0) {
    outcome = model_.ImportPricing();
  } else {
    std::string path;
    if (!platform::IsBlankText(model_.data_folder)) {
      path = AskSavePath("Select Inventory Price File name", model_.data_folder, "InventoryPrice.txt",
                         L"Text Files\0*.txt\0All Files\0*.*\0");
      if (path.empty()) return;
    }
    outcome = model_.CreateImportFile(path);
  }
  Finish(outcome.ok, outcome.cancelled, outcome.errors, outcome.caption, outcome.text, false);
}

}  // namespace tallyx::addin
