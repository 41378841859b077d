// The About window TfrmAbout: the build's version and the add-in's common folder (double-click opens it).
// Made once at start-up and kept until shutdown; About shows it modally.
#pragma once

#include <windows.h>

#include <string>

namespace tallyx::addin {

class TfrmAbout {
 public:
  // Sets the application title to "Tallyx". The window itself is made when it is first shown.
  explicit TfrmAbout(std::wstring common_folder);
  ~TfrmAbout();
  TfrmAbout(const TfrmAbout&) = delete;
  TfrmAbout& operator=(const TfrmAbout&) = delete;

  void ShowModal();
  HWND window() const { return window_; }
  const std::wstring& common_folder() const { return common_folder_; }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l);
  bool Create();

  std::wstring common_folder_;
  HWND window_ = nullptr;
  bool done_ = false;
};

}  // namespace tallyx::addin
