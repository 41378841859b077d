// Column Options (TfrmWizardColumn): the dialog that edits the Value X of one column of the sheet wizard. It
// draws wizard::ColumnOptions, the page of the column's type, and on "&OK" gives the model's text back.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "addin/kits/window.h"
#include "wizard/column_options.h"

namespace tallyx::addin {

class TfrmWizardColumn final : public Window {
 public:
  explicit TfrmWizardColumn(wizard::ColumnOptions model) : model_(std::move(model)) {}
  ~TfrmWizardColumn() override;

  // Shows the dialog modally over `owner`: the new Value X on OK, nothing on Cancel (or for a type without
  // a dialog, which shows nothing).
  std::optional<std::string> Run(HWND owner);

  const wizard::ColumnOptions& model() const { return model_; }
  static constexpr int kItemId = 101, kPeriodId = 102, kSetId = 103, kFirstId = 104, kSecondId = 106, kOkId = 110,
                       kCancelId = 111;

 private:
  bool Make(HWND owner);
  bool OnCommand(int id, int code, HWND control) override;
  bool Accept();  // the controls into the model

  wizard::ColumnOptions model_;
};

}  // namespace tallyx::addin
