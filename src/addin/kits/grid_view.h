// The grid of the tool windows: an owner-data ListView that draws a dialogs::GridModel, with a footer row
// drawn under it, aligned to the columns. The model holds everything (rows, sort, filter, selection, check
// marks, column layout); the control only asks it for the text of the cells it paints, so a list of any
// length costs nothing to show. What the user does in the control goes back into the model: a header click
// sorts, dragging or resizing a heading changes the model's column order and widths, selection and check
// marks are kept by row identity.
//
// The grid is a child Window of its own holding the ListView, so it handles the ListView's notifications
// itself and a window using it needs no forwarding. It is WS_EX_CONTROLPARENT, so Tab enters the list.
// Keys: Ctrl+C copies the selected (or all) rows with headings, Ctrl+A selects all, Space turns the check
// marks of the selected rows, Enter or a double click activates the focused row.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "addin/kits/window.h"
#include "dialogs/grid_model.h"

namespace tallyx::addin::kits {

class GridView : public Window {
 public:
  struct Options {
    bool check_marks = false;  // a check box in front of each row
    bool footer = true;
    bool grid_lines = true;
  };

  // The model must outlive the view's window.
  explicit GridView(dialogs::GridModel& model) : model_(model) {}
  ~GridView() override;

  bool Create(HWND parent, int id, const RECT& area, Options options);
  void Move(const RECT& area);

  // After the tool changed the model: Reload for rows, sort, filter, selection and check marks; Columns for
  // columns added, shown, hidden, renamed, resized or moved.
  void Reload();
  void ReloadColumns();

  void CopyToClipboard();
  // Puts `text` (UTF-8) on the clipboard as Unicode text; false when the clipboard could not be had.
  static bool PutOnClipboard(HWND owner, const std::string& text);

  HWND list() const { return list_; }
  dialogs::GridModel& model() { return model_; }

  // Called on Enter or a double click on a row, and after the user changed check marks.
  std::function<void(dialogs::RowId)> on_activate;
  std::function<void()> on_checks_changed;
  // Called after the user changed which row is selected (not when the tool changed it).
  std::function<void()> on_selection_changed;

 protected:
  LRESULT OnMessage(UINT message, WPARAM w, LPARAM l) override;
  bool OnNotify(int id, NMHDR* header, LRESULT* result) override;
  void OnSize(int width, int height) override;
  void OnPaint(HDC dc, const PAINTSTRUCT& paint) override;
  void OnDestroy() override;

 private:
  static LRESULT CALLBACK ListProcedure(HWND window, UINT message, WPARAM w, LPARAM l, UINT_PTR id, DWORD_PTR data);
  LRESULT OnListNotify(const NMHDR* header);
  LRESULT OnCustomDraw(NMLVCUSTOMDRAW* draw);
  void OnItemChanged(const NMLISTVIEW* change);
  void OnKey(WORD key);
  void ToggleChecks(int item);
  void ReadColumnsFromControl();  // widths and order, after the user dragged or resized a heading
  void ApplyUserFormats();
  void UpdateSortArrows();
  void Layout();
  void PaintFooter(HDC dc);
  RECT FooterArea() const;

  dialogs::GridModel& model_;
  Options options_;
  HWND list_ = nullptr;
  HIMAGELIST check_images_ = nullptr;
  std::vector<size_t> list_columns_;  // the model column behind each ListView column
  bool syncing_ = false;              // the view is being set from the model: ignore its notifications
  int scroll_painted_ = 0;            // the horizontal scroll position the footer was painted for
  std::wstring text_buffer_;          // holds the text handed out for a cell until the next request
};

}  // namespace tallyx::addin::kits
