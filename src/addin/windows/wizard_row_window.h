// Row Options (TfrmWizardRow): the dialog that edits the Details of one row of the sheet wizard. It draws
// wizard::RowOptions, the page of the row's type, and on "&OK" gives the model's text back. The two GL code
// fields of the account page each have a button that opens the GL account finder.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "addin/kits/window.h"
#include "pastel/session.h"
#include "wizard/row_options.h"

namespace tallyx::addin {

class TfrmWizardRow final : public Window {
 public:
  // `folder` is the wizard's data folder, where the page reads its category list or code length.
  TfrmWizardRow(wizard::RowOptions model, pastel::Session& session, std::string folder)
      : model_(std::move(model)), session_(session), folder_(std::move(folder)) {}
  ~TfrmWizardRow() override;

  // Shows the dialog modally over `owner`: the new Details on OK, nothing on Cancel or Esc (or for a type
  // without a dialog, which shows nothing).
  std::optional<std::string> Run(HWND owner);

  const wizard::RowOptions& model() const { return model_; }
  static constexpr int kKindId = 101, kAccountId = 102, kAccountFinderId = 103, kEndId = 104, kEndFinderId = 105,
                       kAddId = 106, kEntriesId = 107, kRemoveId = 108, kCategoryId = 109, kFirstId = 110,
                       kOperatorId = 112, kSecondId = 113, kRowsId = 115, kEndingId = 117, kOkId = 120, kCancelId = 121;

 private:
  bool Make(HWND owner);
  bool OnCommand(int id, int code, HWND control) override;
  void Accept();  // the controls into the model
  void ShowAccounts();
  void FindAccount(bool end);

  wizard::RowOptions model_;
  pastel::Session& session_;
  std::string folder_;
};

}  // namespace tallyx::addin
