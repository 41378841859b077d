// What the write-back commands (`tallyx journal import`, `tallyx budget upload`, `tallyx prices load`) share
// on the console: the answers they give to a window's questions, the error list's messages as plain text and
// the status line that shows on a terminal where a long run is.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/message_box.h"

namespace tallyx::cli {

// The window's questions as the command line answers them: the run's own question Yes (running the command
// asked for it; its text starts with one of `consents`), every other question Yes only with --yes.
class CommandUi : public dialogs::Ui {
 public:
  CommandUi(std::vector<std::string> consents, bool yes, std::string command)
      : consents_(std::move(consents)), yes_(yes), command_(std::move(command)) {}
  dialogs::MessageResult ShowMessage(const dialogs::MessageRequest& request) noexcept override;

 private:
  std::vector<std::string> consents_;
  bool yes_;
  std::string command_;
};

// A message of the error list as plain text, its lines joined by " / ".
std::string PlainMessage(const std::string& html);

// Status changes on a terminal's stderr, so a long run shows where it is.
class ProgressLine {
 public:
  ProgressLine();
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  void Status(std::string_view status);
  void Progress(int position, int maximum);

 private:
  void Draw();
  bool shown_;
  bool drawn_ = false;
  std::string status_;
  int position_ = 0, maximum_ = 0;
};

}  // namespace tallyx::cli
