// What the three write-back windows (journal import, budget upload, price load) share: a banner, the company
// data folder field, a grid showing the rows taken from the selection, a status line, a progress bar and a row
// of buttons; the spreadsheet calculating manually while the window is open; the message box for the models'
// questions; and the end of a command: the success dialog, or the error list when anything went wrong.
// The windows stay thin: the models hold the rows, the settings and the commands; WriteBackWindow runs any of
// them.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "addin/kits/folder_field.h"
#include "addin/kits/grid_view.h"
#include "addin/kits/progress_bar.h"
#include "addin/kits/task_dialog.h"
#include "addin/kits/wait_cursor.h"
#include "addin/kits/window.h"
#include "dialogs/grid_model.h"
#include "dialogs/message_box.h"
#include "host/manual_calculation.h"
#include "host/spreadsheet_host.h"
#include "writeback/writeback_model.h"

namespace tallyx::addin {

// The message box of the windows, remembering the single messages it showed, so that a command's error that
// was shown already as a message box is not shown a second time in the error list.
class RecordingUi final : public dialogs::Ui {
 public:
  dialogs::MessageResult ShowMessage(const dialogs::MessageRequest& request) noexcept override;
  std::vector<std::string> informed;

 private:
  WindowsUi ui_;
};

// The frame of a write-back window over its model: it loads the selection into the model, shows the window
// modally, keeps the model's data folder and settings up to date and ends each command with its outcome. A
// window adds its own controls, its grid and its button handlers.
class WriteBackWindow : public Window {
 public:
  // What a window shows of the frame: its window class, caption and banner, the folder field's label, the
  // buttons before "&Close", and the tops of the folder field and of the grid.
  struct Frame {
    const wchar_t* class_name = nullptr;
    std::string caption;
    std::string banner;
    std::string folder_label;
    std::vector<std::string> buttons;
    int folder_top = 52;
    int grid_top = 90;
  };

  WriteBackWindow(host::SpreadsheetHost& host, Frame frame) : host_(host), frame_(std::move(frame)) {}
  ~WriteBackWindow() override;

  // Loads the settings and the selection into the model and, when the selection holds a table, shows the
  // window modally over `owner`; the settings are saved when it closes.
  void ShowModal(HWND owner);

 protected:
  static constexpr int kBannerId = 200, kFolderLabelId = 201, kFolderId = 202, kGridId = 203, kStatusId = 204,
                       kProgressId = 205, kFirstButtonId = 210, kCloseId = IDCANCEL;
  static constexpr int kWidth = 900, kHeight = 600;
  static constexpr int kTextColumn = -2;

  virtual writeback::WriteBackModel& model() = 0;
  // Once the frame is made and the folder field filled: the window's own controls and its grid.
  virtual void OnShow() = 0;
  // The controls into the model: the data folder, and what the window adds. Before each command
  // (`for_command`), when the folder changed and when the window closes.
  virtual void ReadControls(bool for_command);
  // After the user changed the data folder: the settings saved.
  virtual void OnFolderChanged();

  // The grid shows `titles` and `rows` as text; columns from `first_number` on are right-aligned and show a
  // cell that reads as a number with `decimals` decimals (2 when not given), but those whose decimals are
  // kTextColumn.
  // Returns the grid's row ids, in the order of `rows`.
  std::vector<dialogs::RowId> ShowRows(const std::vector<std::string>& titles,
                                       const std::vector<std::vector<std::string>>& rows, size_t first_number,
                                       const std::vector<int>& decimals = {});

  // After a command: the success dialog (and the window closed when `close_on_success`) when it went well;
  // otherwise the error list of its errors less what was shown already as a message box. A command cancelled
  // shows nothing.
  void Finish(const writeback::Outcome& outcome, bool close_on_success);

  // The save dialog of "Create as Import File...": empty when cancelled.
  std::string AskSavePath(const std::string& title, const std::string& folder, const std::string& file_name,
                          const std::string& filter);

  std::string FolderText() const;

  host::SpreadsheetHost& host_;
  RecordingUi ui_;
  kits::FolderField folder_;
  dialogs::GridModel grid_model_;
  kits::GridView grid_{grid_model_};
  kits::ProgressBar progress_;

 private:
  bool OnCommand(int id, int code, HWND control) override;
  virtual void OnButton(int index) = 0;  // the buttons before "&Close", from 0

  // The frame, the banner and the folder field with its label; the grid down to the status line; the status,
  // progress bar and the buttons (the last is "&Close") at the bottom.
  bool CreateFrame();
  void SetStatus(std::string_view text);
  void SetProgress(int position, int maximum);
  void EndProgress();
  // The error list of `errors`, modal.
  void ShowErrors(const std::vector<std::string>& errors);

  Frame frame_;
  // Manual calculation while the window is open: the mode found is restored, errors ignored.
  std::optional<host::ManualCalculation> calculation_;
  std::optional<kits::WaitCursor> wait_;  // from the first status or progress of a command to its end
  HFONT banner_font_ = nullptr;
  int progress_maximum_ = -1;
};

}  // namespace tallyx::addin
