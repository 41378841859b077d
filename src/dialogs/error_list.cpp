/*
 * Implements the error list model. AddMessage appends each message and, in HTML mode, an alert
 * item with its carriage returns turned into <br>. Next and Previous move index_ through messages_
 * and set the two button flags; ClearMessages resets the lists, the index and both flags. Saving
 * goes through SaveFileName for the name, SaveText for plain lines or an HTML table, and SaveTo,
 * which writes that text and removes a file it could not write fully.
 */
#include "dialogs/error_list.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace tallyx::dialogs {
namespace {

// Turns each CR, or CR LF pair, into one <br>, while a lone LF is kept as it is: "a\r\nb\rc"
// becomes "a<br>b<br>c".
std::string CarriageReturnsAsBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += "<br>";
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

void ErrorListModel::AddMessage(std::string_view text) noexcept {
  // A failure in either push ends up in the outer catch, so only this message is dropped and the
  // list keeps what it had.
  try {
    messages_.emplace_back(text);
    if (html_mode_) {
      try {
        alert_items_.push_back(CarriageReturnsAsBreaks(text));
      } catch (...) {
        messages_.pop_back();  // keep the two lists in step
        throw;
      }
    }
  } catch (...) {
  }
}

void ErrorListModel::ClearMessages() {
  messages_.clear();
  alert_items_.clear();
  index_ = 0;
  next_enabled_ = previous_enabled_ = true;
}

const std::string& ErrorListModel::Current() const {
  // A static empty string, so the reference returned stays valid after the call.
  static const std::string kNone;
  return index_ < messages_.size() ? messages_[index_] : kNone;
}

void ErrorListModel::Next() {
  if (messages_.empty()) return;
  // With three messages at index 2, Next wraps to 0 and disables Next; Previous from a later index
  // turns it on again.
  if (index_ + 1 < messages_.size()) {
    ++index_;
    previous_enabled_ = true;
  } else {
    index_ = 0;
    next_enabled_ = false;
  }
}

void ErrorListModel::Previous() {
  if (messages_.empty()) return;
  if (index_ > 0) {
    --index_;
    next_enabled_ = true;
  } else {
    previous_enabled_ = false;
  }
}

std::string ErrorListModel::TotalText() const { return "Total Errors: " + std::to_string(messages_.size()); }

std::string ErrorListModel::PositionText() const {
  char text[48];
  // The position counts from 1; an empty list shows "0 of 0".
  std::snprintf(text, sizeof text, "%d of %d", messages_.empty() ? 0 : static_cast<int>(index_) + 1,
                static_cast<int>(messages_.size()));
  return text;
}

std::string ErrorListModel::SaveFilter() const {
  return html_mode_ ? "HTML File|*.html|All Files|*.*" : "Text Files|*.txt|All Files|*.*";
}

std::string ErrorListModel::SaveFileName(std::string_view chosen) const {
  const size_t name_start = chosen.find_last_of("\\/") + 1;  // npos + 1 == 0
  // Only a dot in the last path part counts: "logs.d\errors" gets an extension, "a\b.log" is kept
  // as given.
  if (chosen.find('.', name_start) != std::string_view::npos) return std::string(chosen);
  return std::string(chosen) + (html_mode_ ? ".html" : ".txt");
}

std::string ErrorListModel::SaveText() const {
  std::string out;
  auto line = [&out](std::string_view text) {
    out += text;
    out += "\r\n";
  };
  if (!html_mode_) {
    for (const auto& m : messages_) line(m);
    return out;
  }
  line("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"> ");
  line("<html><head>");
  line("<Title>Application Error List</title></head>");
  line("<body Leftmargin=\"0\" topmargin=\"0\">");
  line("<h1><b>Application Error list</b></h1><br><br>");
  line(
      "<table align=\"center\" border=\"1\" width=\"50%\" cellspacing=\"0\" bordercolordark=\"white\" "
      "bordercolorlight=\"black\">");
  for (size_t n = 0; n < messages_.size(); ++n) {
    line("<tr><td width=\"100%\">");
    line("<b>Error No " + std::to_string(n + 1) + "</b><br><hr>");
    line(CarriageReturnsAsBreaks(messages_[n]));
    line("<br></td></tr>");
  }
  line("</table></body></html>");
  return out;
}

bool ErrorListModel::SaveTo(const std::string& path) const {
  const std::filesystem::path file(std::u8string(path.begin(), path.end()));  // UTF-8 on every system
  bool ok = false;
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // Returns before writing when the file cannot be opened, so nothing is removed then.
    if (!out) return false;
    const std::string text = SaveText();
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // The stream closes at the end of this block, before the removal below.
    ok = static_cast<bool>(out.flush());
  }
  if (!ok) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
  }
  return ok;
}

}  // namespace tallyx::dialogs
