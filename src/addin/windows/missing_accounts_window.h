// The "Missing Accounts" window TfrmCheckAct: draws lists::MissingAccounts (the company folder, the account type,
// the financial-category range, the blocked check box, the grid of what was found) and forwards the user's
// changes and its three buttons to it. Shown modally by the ribbon's "Missing accounts..." over the selection
// made before opening it; several searches can run before it is closed.
#pragma once

#include <windows.h>

#include "addin/kits/folder_field.h"
#include "addin/kits/grid_view.h"
#include "addin/kits/window.h"
#include "lists/missing_accounts.h"

namespace tallyx::addin {

class TfrmCheckAct final : public Window {
 public:
  // The model must outlive the window.
  explicit TfrmCheckAct(lists::MissingAccounts& model);
  ~TfrmCheckAct() override;

  // Makes the window, runs it modally over `owner` and returns when it is closed (the settings are then
  // stored).
  int ShowModal(HWND owner);

  // For tests that drive the window: the controls by id.
  enum ControlId : int {
    kHeading = 100,
    kIntro,
    kHint,
    kPathLabel,
    kPath,
    kAccountLabel,
    kAccount,
    kFinStartLabel,
    kFinStart,
    kFinEndLabel,
    kFinEnd,
    kBlockedLabel,
    kExcludeBlocked,
    kStartSearch,
    kCopyAll,
    kClose,
    kGrid,
  };
  static constexpr int kClientWidth = 554, kClientHeight = 663;
  kits::GridView& grid() { return grid_; }
  kits::FolderField& folder() { return folder_; }
  lists::MissingAccounts& model() { return model_; }

 protected:
  bool OnCreate() override;
  LRESULT OnMessage(UINT message, WPARAM w, LPARAM l) override;
  bool OnCommand(int id, int code, HWND control) override;
  void OnClose() override;

 private:
  bool Make();
  void FirstShow();
  void ShowModel();  // every control from the model
  void FillCategories();
  void StartSearch();
  void Finish();

  lists::MissingAccounts& model_;
  kits::GridView grid_;
  kits::FolderField folder_;
  HFONT heading_font_ = nullptr;
  HBRUSH white_ = nullptr;
  bool shown_once_ = false;
};

}  // namespace tallyx::addin
