// The "Edit Report layout..." dialog over its model (views/layout_editor.h): the title, the orientation and
// the font size of the printed listing, and its columns in a grid whose check marks show or hide them; the
// selected column's caption, width and total are edited beside the grid and "Up" and "Down" move it. "Save"
// writes the layout file (keeping a file that is not ours as a backup first), "Cancel" leaves it.
#pragma once

#include <windows.h>

#include <memory>

#include "addin/kits/grid_view.h"
#include "addin/kits/window.h"
#include "views/layout_editor.h"

namespace tallyx::addin {

class TfrmLayoutEditor final : public Window {
 public:
  explicit TfrmLayoutEditor(views::LayoutEditor editor) : editor_(std::move(editor)) {}
  ~TfrmLayoutEditor() override;

  // Creates the window (hidden); false when it cannot.
  bool Create(HWND owner);
  // Modal; true when the layout was saved.
  bool ShowModal(HWND owner);

  const views::LayoutEditor& editor() const { return editor_; }

 private:
  void FillColumns();
  void LoadSelected();
  std::optional<size_t> Selected() const;
  void ApplySelected();
  bool Save();

  bool OnCommand(int id, int code, HWND control) override;

  views::LayoutEditor editor_;
  dialogs::GridModel columns_;
  std::unique_ptr<kits::GridView> grid_;
  bool saved_ = false;
};

}  // namespace tallyx::addin
