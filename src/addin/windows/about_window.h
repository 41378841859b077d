// The About window TfrmAbout: the build's version and the add-in's common folder (double-click opens it).
// Made once at start-up and kept until shutdown; About shows it modally.
#pragma once

#include <windows.h>

#include <string>

#include "addin/kits/window.h"

namespace tallyx::addin {

class TfrmAbout final : public Window {
 public:
  // The window itself is made when it is first shown.
  explicit TfrmAbout(std::wstring common_folder);
  ~TfrmAbout() override;

  void ShowModal();
  const std::wstring& common_folder() const { return common_folder_; }

 private:
  bool Create();
  bool OnCommand(int id, int code, HWND control) override;

  std::wstring common_folder_;
};

}  // namespace tallyx::addin
