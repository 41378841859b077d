// The account finder window TPastelFinder08: the search field and its buttons over the grid of one list kind.
// It draws lists::AccountFinder and forwards the user's actions to it; the caller opens the list's files
// before and closes them after.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "addin/kits/grid_view.h"
#include "addin/kits/window.h"
#include "lists/account_finder.h"

namespace tallyx::addin {

class TPastelFinder08 final : public Window {
 public:
  TPastelFinder08(pastel::Session& session, lists::FinderKind kind, const lists::FinderLayouts* layouts,
                  lists::FinderSearchTexts* search_texts);
  ~TPastelFinder08() override;

  // Loads the list and shows the window modally; the code chosen, or "" (also when the list's files are not
  // open: the window then does not appear). `on_shown`, for tests, runs once the window is on screen.
  std::string ShowModal(HWND owner);

  lists::AccountFinder& model() { return model_; }
  kits::GridView& grid() { return grid_; }
  static constexpr int kSearchId = 10, kFindId = 11, kClearId = 12, kSelectId = 13, kResetId = 14, kGridId = 15;

 private:
  bool Make();
  bool OnCommand(int id, int code, HWND control) override;
  void OnSize(int width, int height) override;
  void Find();
  void Select();
  void Finish(int result);

  lists::AccountFinder model_;
  kits::GridView grid_;
};

// The folder that holds the finder's layout files: Orvane\Finder under the all-users application data
// folder, or under the user's roaming one in a remote desktop session.
std::wstring FinderLayoutFolder();

}  // namespace tallyx::addin
