// The error list that a tool fills with its problems during a run and then shows all at once: the model
// behind the window TorvErrorFrm. A list that is not empty means the run failed.
//
// Messages are kept as given. In HTML mode (which every tool sets) each message is also kept as an alert
// item, its carriage returns turned into <br>; the alert window shows those. The caller escapes any outside
// text it puts into a message (HtmlEscape).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tallyx::dialogs {

class ErrorListModel {
 public:
  bool html_mode() const { return html_mode_; }
  void set_html_mode(bool on) { html_mode_ = on; }

  // Never throws: a message that cannot be kept is dropped.
  void AddMessage(std::string_view text) noexcept;
  size_t MessageCount() const { return messages_.size(); }
  void ClearMessages();
  const std::vector<std::string>& messages() const { return messages_; }
  const std::vector<std::string>& alert_items() const { return alert_items_; }

  // Navigation, as the window's buttons: Next after the last message goes back to the first and disables
  // itself; Previous at the first stays there and disables itself. Moving the other way enables it again.
  size_t index() const { return index_; }
  const std::string& Current() const;  // empty when there are no messages
  void Next();
  void Previous();
  bool next_enabled() const { return next_enabled_; }
  bool previous_enabled() const { return previous_enabled_; }

  std::string TotalText() const;     // "Total Errors: 3"
  std::string PositionText() const;  // "2 of 3"

  // Saving: the save dialog's filter, and the file's name with the extension added when it has none.
  std::string SaveFilter() const;
  std::string SaveFileName(std::string_view chosen) const;
  // The file's contents: the HTML page in HTML mode, else one message a line.
  std::string SaveText() const;
  // Writes SaveText() to `path`; false (and the file removed) when it cannot be written.
  bool SaveTo(const std::string& path) const;

 private:
  bool html_mode_ = false;
  std::vector<std::string> messages_;
  std::vector<std::string> alert_items_;
  size_t index_ = 0;
  bool next_enabled_ = true;
  bool previous_enabled_ = true;
};

}  // namespace tallyx::dialogs
