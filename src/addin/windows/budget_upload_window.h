// The budget upload window TfrmBudget: the GL budgets of the selection shown in a grid, written into the
// company's GL master ("Update &Budget") or into Pastel's budget import file ("Create as Import File...",
// after the budget set is picked). The work is the budget upload model's.
#pragma once

#include "addin/windows/writeback_window.h"
#include "pastel/session.h"
#include "platform/settings.h"
#include "writeback/budget_upload.h"

namespace tallyx::addin {

class TfrmBudget final : public WriteBackWindow {
 public:
  TfrmBudget(host::SpreadsheetHost& host, pastel::Session& session, platform::SettingsStore& settings);
  ~TfrmBudget() override;

  writeback::BudgetUploadModel& model() override { return model_; }

 private:
  void OnShow() override { Refresh(); }
  void OnButton(int index) override;
  void Refresh();

  writeback::BudgetUploadModel model_;
};

}  // namespace tallyx::addin
