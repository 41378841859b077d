// The price load window over its model: see price_load_window.h.
#include "addin/windows/price_load_window.h"

#include "addin/kits/com_variant.h"
#include "platform/text.h"

namespace tallyx::addin {
namespace {

constexpr wchar_t kClassName[] = L"TallyxLoadPriceWindow";

}  // namespace

TfrmLoadPrice::TfrmLoadPrice(host::SpreadsheetHost& host, pastel::Session& session, platform::SettingsStore& settings)
    : WriteBackWindow(host, {kClassName,
                             writeback::kPriceCaption,
                             writeback::kPriceCaption,
                             "Location of your Pastel company data:",
                             {"Import Pricing...", "Create as Import File..."}}),
      model_(session, ui_, settings) {}

TfrmLoadPrice::~TfrmLoadPrice() { Destroy(); }

void TfrmLoadPrice::OnShow() { ShowRows(model_.grid().titles, model_.grid().rows, writeback::kPriceFixedColumns); }

// Button 0 is "Import Pricing...", the first caption given to the base window; any other index is
// "Create as Import File...". Both outcomes go to Finish with false.
void TfrmLoadPrice::OnButton(int index) {
  if (index == 0) {
    Finish(model_.ImportPricing(), false);
    return;
  }
  std::string path;
  // With no data folder set, no save dialog appears and an empty path goes to CreateImportFile. A
  // cancelled dialog returns without calling the model at all.
  if (!platform::IsBlankText(model_.data_folder)) {
    path = AskSavePath("Select Inventory Price File name", model_.data_folder, "InventoryPrice.txt",
                       "Text Files|*.txt|All Files|*.*");
    if (path.empty()) return;
  }
  Finish(model_.CreateImportFile(path), false);
}

}  // namespace tallyx::addin
