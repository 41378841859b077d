// The layout dialog's model; see layout_editor.h.
#include "views/layout_editor.h"

#include <utility>

namespace tallyx::views {

// SetTitle and SetLandscape accept any value, so they always mark the layout changed. The setters
// below return false and leave changed_ as it was when they refuse.
void LayoutEditor::SetTitle(std::string title) {
  layout_.title = std::move(title);
  changed_ = true;
}

void LayoutEditor::SetLandscape(bool landscape) {
  layout_.landscape = landscape;
  changed_ = true;
}

bool LayoutEditor::SetFontSize(double points) {
  // The range test is negated so that a NaN, which fails every comparison, is refused too. The
  // bounds 4 to 72 are the ones ParsePrintLayout accepts for the font size, so a saved layout
  // reads back.
  if (!(points >= 4 && points <= 72)) return false;
  layout_.font_size = points;
  changed_ = true;
  return true;
}

bool LayoutEditor::SetCaption(size_t column, std::string caption) {
  if (!Column(column)) return false;
  layout_.columns[column].caption = std::move(caption);
  changed_ = true;
  return true;
}

bool LayoutEditor::SetWidth(size_t column, double millimetres) {
  // Uses the same NaN-refusing form. The bounds 1 to 1000 mm match what ParsePrintLayout accepts
  // for a column "width".
  if (!Column(column) || !(millimetres >= 1 && millimetres <= 1000)) return false;
  layout_.columns[column].width_mm = millimetres;
  changed_ = true;
  return true;
}

bool LayoutEditor::SetVisible(size_t column, bool visible) {
  if (!Column(column)) return false;
  layout_.columns[column].visible = visible;
  changed_ = true;
  return true;
}

bool LayoutEditor::SetTotal(size_t column, bool total) {
  if (!Column(column)) return false;
  layout_.columns[column].total = total;
  changed_ = true;
  return true;
}

bool LayoutEditor::Move(size_t column, int step) {
  // Only the sign of step is used: -3 moves one place up just as -1 does.
  if (!Column(column) || (step < 0 && column == 0) || (step > 0 && column + 1 >= layout_.columns.size())) {
    return false;
  }
  std::swap(layout_.columns[column], layout_.columns[step < 0 ? column - 1 : column + 1]);
  changed_ = true;
  return true;
}

std::optional<dialogs::MessageRequest> LayoutEditor::Save() {
  if (auto error = SavePrintLayout(path_, layout_)) {
    dialogs::MessageRequest message;
    message.title = "Edit Report layout";
    message.icon = dialogs::MessageIcon::kError;
    message.text = "The report layout could not be saved to " + path_ + "\r\r" + *error;
    return message;
  }
  // changed_ is cleared only after a successful write, so a failed save leaves the edits still
  // reported as unsaved.
  changed_ = false;
  return std::nullopt;
}

}  // namespace tallyx::views
