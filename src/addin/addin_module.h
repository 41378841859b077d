// TAddInModule, the add-in as Excel's COM add-in: it keeps the host application, runs the start-up handler
// when Excel connects it and again when Excel's start-up is complete, fills the ribbon's version label, owns
// the About window and answers the ribbon's callbacks; the shutdown handler releases the About window.
//
// What it needs from outside (the message box, the download, where the all-users application data folder
// is) comes in as AddInServices, so that tests can run it with their own.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <memory>
#include <string>

#include "addin/kits/com.h"
#include "addin/version_reader.h"
#include "addin/windows/about_window.h"
#include "dialogs/message_box.h"
#include "lists/account_finder.h"

namespace tallyx::addin {

struct AddInServices {
  dialogs::Ui* ui = nullptr;       // the message box
  HttpFetcher* fetcher = nullptr;  // the version file's download
  std::wstring common_appdata;     // empty: the shell's common application data folder
  std::wstring version_url;        // empty: VersionFileUrl()
  bool started_by_automation = false;
};

class TAddInModule {
 public:
  explicit TAddInModule(AddInServices services);
  ~TAddInModule();
  TAddInModule(const TAddInModule&) = delete;
  TAddInModule& operator=(const TAddInModule&) = delete;

  // The start-up handler; safe to repeat, never throws. `application` may be null (kept as it was).
  void Startup(IDispatch* application) noexcept;
  // The shutdown handler: releases the About window and the host application.
  void Shutdown() noexcept;

  // The ribbon: its onLoad hands over the IRibbonUI, which the label's invalidation uses.
  void RibbonLoaded(IDispatch* ribbon_ui) noexcept;
  bool version_label_visible() const { return label_visible_; }
  const std::wstring& version_label_caption() const { return label_caption_; }
  // The About command.
  void About();
  // "Missing accounts...": the missing-accounts window over Excel's current selection, shown modally.
  void MissingAccounts();
  // The Retrieve accounts command: the window over the active sheet, starting at the active cell.
  void RetrieveAccounts();
  // The drill-down commands: the account details or transactions view of the active cell's formula. Silent
  // on every failure: a cell that is not a Tallyx formula, or anything failing on the way, shows nothing.
  void ViewDetails() noexcept;
  void ViewTransactions() noexcept;

  IDispatch* application() const { return application_.get(); }
  const std::wstring& common_folder() const { return common_folder_; }
  TfrmAbout* about_window() const { return about_.get(); }

 private:
  void MakeCommonFolder();
  void FillVersionLabel();

  AddInServices services_;
  ComPtr<IDispatch> application_;
  ComPtr<IDispatch> ribbon_ui_;
  std::unique_ptr<TfrmAbout> about_;
  std::wstring common_folder_;
  lists::FinderSearchTexts finder_search_texts_;  // the finder's search text per list kind, for the session
  bool version_label_filled_ = false;
  bool label_visible_ = false;
  std::wstring label_caption_ = L"Current Version:";
};

// True when the host process's command line says it was started as an automation server: its first
// argument, in upper case, holds "AUTOMATION" or "/S".
bool StartedByAutomation(const wchar_t* command_line);
// The flag, read once when the DLL is loaded.
void NoteProcessCommandLine();
bool ProcessStartedByAutomation();

// The common folder under an application data folder: folder + "\Orvane\Tallyx\".
std::wstring CommonFolderUnder(std::wstring appdata);

}  // namespace tallyx::addin
