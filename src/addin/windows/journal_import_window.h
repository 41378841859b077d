// The journal import window TfrmLoadJournal: the journal of the selection shown in a grid of the 17 journal
// columns, the Pastel program and data folders, the entry type and the user whose batches receive it, and the
// date for rows without one; "Create &Batch" writes the journal into a Pastel batch, "Create as Import
// File..." into Pastel's journal import file. The work is the journal import model's.
#pragma once

#include "addin/windows/writeback_window.h"
#include "pastel/session.h"
#include "platform/settings.h"
#include "writeback/journal_model.h"

namespace tallyx::addin {

class TfrmLoadJournal final : public WriteBackWindow {
 public:
  TfrmLoadJournal(host::SpreadsheetHost& host, pastel::Session& session, platform::SettingsStore& settings);
  ~TfrmLoadJournal() override;

  writeback::JournalImportModel& model() override { return model_; }

  static constexpr int kPastelAppId = 220, kEntryTypeId = 221, kUsersId = 222, kPostDateId = 223;

 private:
  void OnShow() override;
  void OnButton(int index) override;
  void OnFolderChanged() override { FillLists(); }
  void ReadControls(bool for_command) override;
  void FillLists();
  void Refresh();

  writeback::JournalImportModel model_;
  kits::FolderField pastel_app_;
};

}  // namespace tallyx::addin
