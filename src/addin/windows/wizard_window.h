// The sheet wizard window (TfrmTallyxWizard): six pages over wizard::WizardModel, with "<< &Prior",
// "&Next >>", "&Finish" and "&Close" under them. Page 2 holds the data folder field, whose button opens the
// "Select your Pastel Data" file dialog; pages 3 and 4 a list of the column or row definitions with, under
// it, the editor of the selected line (its type, its Value X or Details and the "..." button that opens
// Column Options or Row Options); page 6 the progress text. The window only draws the model and forwards
// the user's actions; every rule of the wizard is the model's.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "addin/kits/folder_field.h"
#include "addin/kits/grid_view.h"
#include "addin/kits/task_dialog.h"
#include "addin/kits/window.h"
#include "dialogs/grid_model.h"
#include "host/spreadsheet_host.h"
#include "pastel/session.h"
#include "wizard/wizard_model.h"

namespace tallyx::addin {

// The wizard's questions, file dialogs and error list as windows.
class WizardWindowUi final : public wizard::WizardUi {
 public:
  dialogs::MessageResult ShowMessage(const dialogs::MessageRequest& request) noexcept override;
  std::string ChooseOpenFile(const wizard::FileRequest& request) noexcept override;
  std::string ChooseSaveFile(const wizard::FileRequest& request) noexcept override;
  void ShowErrors(const dialogs::ErrorListModel& errors) noexcept override;
  HWND owner = nullptr;

 private:
  WindowsUi ui_;
};

class TfrmTallyxWizard final : public Window {
 public:
  // `target` is the workbook the command added; `common_folder` holds the templates folder.
  TfrmTallyxWizard(pastel::Session& session, host::SpreadsheetHost& host, host::AddedWorkbook& target,
                   std::string common_folder);
  ~TfrmTallyxWizard() override;

  // Shows the wizard modally over `owner` until it is closed or has built the sheet.
  void ShowModal(HWND owner);

  wizard::WizardModel& model() { return model_; }

  enum : int {
    kPriorId = 201,
    kNextId,
    kFinishId,
    kCloseId,
    kTitleId,
    kWelcomeTextId = 301,
    kWelcomeText2Id,
    kSelectLabelId,
    kGlChoiceId,
    kWelcomeWarningId,
    kFolderLabelId = 311,
    kFolderId,
    kLoadTemplateId,
    kColumnGridId = 321,
    kColumnTypeId,
    kColumnValueId,
    kColumnOptionsId,
    kAddColumnId,
    kDeleteColumnId,
    kColumnTypeLabelId,
    kColumnValueLabelId,
    kFirstPresetId,  // the four presets follow
    kRowGridId = 341,
    kRowTypeId,
    kRowDetailsId,
    kRowOptionsId,
    kAddRowId,
    kDeleteRowId,
    kRowTypeLabelId,
    kRowDetailsLabelId,
    kReadyWarningId = 351,
    kSaveTemplateId,
    kProgressId = 361,
  };

 private:
  bool Make(HWND owner);
  bool OnCommand(int id, int code, HWND control) override;
  void OnClose() override;
  void ShowPage();
  void EnableButtons();
  void FillColumns(std::optional<size_t> select);
  void FillRows(std::optional<size_t> select);
  void ShowColumnEditor();
  void ShowRowEditor();
  // The controls of the editor row of page 3 or 4.
  struct Editor {
    int type, text, options, remove;
  };
  void ShowEditor(const Editor& editor, int type, const std::string& text, bool options);
  std::optional<size_t> SelectedLine(kits::GridView& grid) const;
  void EditColumnOptions();
  void EditRowOptions();
  void ReadFolder();

  WizardWindowUi ui_;
  pastel::Session& session_;
  wizard::WizardModel model_;
  dialogs::GridModel column_lines_;
  dialogs::GridModel row_lines_;
  kits::GridView column_grid_{column_lines_};
  kits::GridView row_grid_{row_lines_};
  kits::FolderField folder_;
  HFONT title_font_ = nullptr;
  wizard::Page shown_page_ = wizard::Page::kWelcome;
  bool filling_ = false;     // the editor is being set from the model: ignore its notifications
  bool in_options_ = false;  // an option dialog is open: a focus change must not open another
};

}  // namespace tallyx::addin
