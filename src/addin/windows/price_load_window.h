// The price load window TfrmLoadPrice: the inventory prices of the selection shown in a grid, written into the
// company's item records ("Import Pricing...") or into Pastel's price import file ("Create as Import
// File..."). The work is the price load model's.
#pragma once

#include "addin/windows/writeback_window.h"
#include "pastel/session.h"
#include "platform/settings.h"
#include "writeback/price_load.h"

namespace tallyx::addin {

class TfrmLoadPrice final : public WriteBackWindow {
 public:
  TfrmLoadPrice(host::SpreadsheetHost& host, pastel::Session& session, platform::SettingsStore& settings);
  ~TfrmLoadPrice() override;

  writeback::PriceLoadModel& model() override { return model_; }

 private:
  void OnShow() override;
  void OnButton(int index) override;

  writeback::PriceLoadModel model_;
};

}  // namespace tallyx::addin
