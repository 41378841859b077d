// The console side of the write-back commands; see command_console.h.
#include "cli/command_console.h"

#include "dialogs/html_text.h"
#include "platform/console.h"

namespace tallyx::cli {

// Messages without Yes/No buttons get OK and are not printed. A question is Yes when --yes was
// given or its text starts with one of the consent prefixes; otherwise it is printed on one line
// (carriage returns as spaces) and answered No.
dialogs::MessageResult CommandUi::ShowMessage(const dialogs::MessageRequest& request) noexcept {
  if (request.buttons != dialogs::MessageButtons::kYesNo) return dialogs::MessageResult::kOk;
  bool consent = yes_;
  for (const std::string& c : consents_) consent = consent || request.text.rfind(c, 0) == 0;
  if (consent) return dialogs::MessageResult::kYes;
  std::string text = request.text;
  for (char& c : text) {
    if (c == '\r') c = ' ';
  }
  std::fprintf(stderr, "tallyx %s: answered No (give --yes to answer Yes): %s\n", command_.c_str(), text.c_str());
  return dialogs::MessageResult::kNo;
}

// Each parsed line's runs are joined, trimmed of spaces at both ends and dropped when blank, so
// lines "Row 3" and " bad account " give "Row 3 / bad account".
std::string PlainMessage(const std::string& html) {
  std::string text;
  for (const dialogs::HtmlLine& line : dialogs::ParseHtmlSubset(html)) {
    std::string part;
    for (const dialogs::HtmlRun& run : line.runs) part += run.text;
    const size_t start = part.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    part = part.substr(start);
    while (!part.empty() && part.back() == ' ') part.pop_back();
    if (!text.empty()) text += " / ";
    text += part;
  }
  return text;
}

ProgressLine::ProgressLine() : shown_(platform::IsTerminal(stderr)) {}

ProgressLine::~ProgressLine() {
  if (drawn_) std::fputc('\n', stderr);
}

void ProgressLine::Status(std::string_view status) {
  status_ = status;
  Draw();
}

void ProgressLine::Progress(int position, int maximum) {
  // With a positive maximum, only every hundredth position and the final one are drawn; a maximum
  // of 0 or less redraws on each call.
  if (maximum > 0 && position != maximum && position % 100 != 0) return;
  position_ = position;
  maximum_ = maximum;
  Draw();
}

// Draws only on a terminal once a status is set: \r returns to the line's start and \x1b[K clears
// what an older, longer line left. drawn_ makes the destructor end the line with a newline.
void ProgressLine::Draw() {
  if (!shown_ || status_.empty()) return;
  std::fprintf(stderr, "\r%s %d/%d\x1b[K", status_.c_str(), position_, maximum_);
  std::fflush(stderr);
  drawn_ = true;
}

}  // namespace tallyx::cli
