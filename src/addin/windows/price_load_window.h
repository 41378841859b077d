// The price load window TfrmLoadPrice: the inventory prices of the selection shown in a grid, written into the
// company's item records ("Import Pricing...") or into Pastel's price import file ("Create as Import
// File..."). The work is the price load model's.
#pragma once

#include "addin/windows/writeback_window.h"
#include "btrieve/btrieve.h"
#include "platform/settings.h"
#include "writeback/price_load.h"

namespace tallyx::addin {

class TfrmLoadPrice final : public WriteBackWindow {
 public:
  TfrmLoadPrice(host::SpreadsheetHost& host, btrieve::BtrCallFn btrcall, platform::SettingsStore& settings);
  ~TfrmLoadPrice() override;

  // Loads the selection and, when it holds a table, shows the window modally over `owner`.
  void ShowModal(HWND owner);
  writeback::PriceLoadModel& model() { return model_; }

 private:
  void OnButton(int index) override;
  void OnFolderChanged() override;

  writeback::PriceLoadModel model_;
};

}  // namespace tallyx::addin
