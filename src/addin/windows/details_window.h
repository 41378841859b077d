// TfrmDetails, the account details window: the list of accounts the formula names (entries that do not exist
// marked "not found"), the page of the function code drawn from the model's page data by one renderer (a tab a section
// or grid, labelled values, check boxes and choices shown read-only, grids through the grid kit), the store
// box of the inventory page and the picture through GDI+. The entries are built on the first paint under the
// hourglass; "&Close" and Escape close it.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "addin/kits/grid_view.h"
#include "addin/kits/window.h"
#include "views/details_view.h"

namespace tallyx::addin {

class TfrmDetails final : public Window {
 public:
  explicit TfrmDetails(views::DetailsView& model);
  ~TfrmDetails() override;

  void ShowModal(HWND owner);

  views::DetailsView& model() { return model_; }
  // The tab shown: its caption, and how many tabs the page has.
  int TabCount() const;
  void SelectTab(int index);
  // Whether a picture is loaded and drawn on the picture tab.
  bool HasPicture() const { return picture_ != nullptr; }

  // Selects tab WPARAM, as a click on it would (for scripted use).
  static constexpr UINT kSelectTabMessage = WM_APP + 2;
  enum : int { kTitle = 100, kAccounts = 101, kTabs = 102, kStores = 103, kClose = 104, kPageControls = 1000 };

 private:
  bool Create(HWND owner);
  void Load();
  void ShowEntry(size_t index);
  void RenderPage();  // the tabs of the page, then the current tab
  void RenderTab();
  void ClearTab();
  void LoadPicture();
  void ClearPicture();
  RECT PageArea() const;

  LRESULT OnMessage(UINT message, WPARAM w, LPARAM l) override;
  bool OnCommand(int id, int code, HWND control) override;
  bool OnNotify(int id, NMHDR* header, LRESULT* result) override;
  void OnPaint(HDC dc, const PAINTSTRUCT& paint) override;
  void OnDestroy() override;

  views::DetailsView& model_;
  std::vector<std::unique_ptr<kits::GridView>> page_grids_;
  std::vector<HWND> page_controls_;
  int tab_ = 0;
  bool load_posted_ = false;
  HBITMAP picture_ = nullptr;  // the picture, decoded by GDI+
  ULONG_PTR gdiplus_token_ = 0;
};

}  // namespace tallyx::addin
