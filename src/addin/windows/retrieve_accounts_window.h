// The retrieve-accounts window TfrmLoadAccount ("Retrieve Accounts"): the company folder, the thirteen lists,
// the filter page of the chosen list and GO. It draws lists::RetrieveAccounts and forwards the user's actions;
// the account finder opens behind the code fields' "..." buttons.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "addin/kits/folder_field.h"
#include "addin/kits/window.h"
#include "addin/windows/account_finder_window.h"
#include "lists/retrieve_accounts.h"

namespace tallyx::addin {

// The window's side of the model: messages through the message box, the finder as a window of its own.
class RetrieveWindowUi final : public lists::RetrieveUi {
 public:
  RetrieveWindowUi(dialogs::Ui& messages, pastel::Session& session, lists::FinderSearchTexts* search_texts)
      : messages_(messages), session_(session), search_texts_(search_texts) {}
  dialogs::MessageResult ShowMessage(const dialogs::MessageRequest& request) noexcept override {
    return messages_.ShowMessage(request);
  }
  std::string RunFinder(lists::FinderKind kind) override;

 private:
  dialogs::Ui& messages_;
  pastel::Session& session_;
  lists::FinderSearchTexts* search_texts_;
};

class TfrmLoadAccount final : public Window {
 public:
  TfrmLoadAccount(pastel::Session& session, host::SpreadsheetHost& sheet, platform::SettingsStore& settings,
                  lists::RetrieveUi& ui, std::string target_address);
  ~TfrmLoadAccount() override;

  // Shows the window modally until GO has loaded a list or the user closed it.
  void ShowModal(HWND owner);
  lists::RetrieveAccounts& model() { return model_; }

  static constexpr int kFolderId = 10, kTargetId = 11, kGoId = 12, kCancelId = 13, kMasterFirstId = 300;
  static constexpr int kFieldFirstId = 200, kFinderFirstId = 220, kLabelFirstId = 240, kChoiceFirstId = 260;
  static constexpr int kChoiceLabelFirstId = 270, kBlankFirstId = 280;

 private:
  bool Make();
  bool OnCommand(int id, int code, HWND control) override;
  void OnPaint(HDC dc, const PAINTSTRUCT& paint) override;
  void OnDestroy() override;
  void ReadFields();  // the texts of the code fields into the model
  void Refresh();     // the model's state into the controls
  void Go();

  lists::RetrieveAccounts model_;
  std::string target_address_;
  kits::FolderField folder_;
  HFONT bold_ = nullptr;
  HFONT heading_ = nullptr;
};

}  // namespace tallyx::addin
