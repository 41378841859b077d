// The model of the "Edit Report layout..." dialog: the layout being edited (title, orientation, font size,
// and per column: shown or not, caption, width, place, total) and its save over the layout file, which
// keeps a file that is not ours as a backup first. Values outside what a page can take are refused, so the
// dialog never writes a layout that the printer cannot lay out.
#pragma once

#include <optional>
#include <string>

#include "dialogs/message_box.h"
#include "views/print_layout.h"

namespace tallyx::views {

class LayoutEditor {
 public:
  LayoutEditor(std::string path, PrintLayout layout) : path_(std::move(path)), layout_(std::move(layout)) {}

  const PrintLayout& layout() const { return layout_; }
  const std::string& path() const { return path_; }
  bool changed() const { return changed_; }

  void SetTitle(std::string title);
  void SetLandscape(bool landscape);
  bool SetFontSize(double points);  // 4 to 72
  bool SetCaption(size_t column, std::string caption);
  bool SetWidth(size_t column, double millimetres);  // 1 to 1000
  bool SetVisible(size_t column, bool visible);
  bool SetTotal(size_t column, bool total);
  // Moves a column one place up (-1) or down (+1); false at either end.
  bool Move(size_t column, int step);

  // Saves the layout; the message to show when it fails, nothing when it was saved.
  std::optional<dialogs::MessageRequest> Save();

 private:
  bool Column(size_t column) const { return column < layout_.columns.size(); }

  std::string path_;
  PrintLayout layout_;
  bool changed_ = false;
};

}  // namespace tallyx::views
