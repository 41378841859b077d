// What a tool asks of the message box: title, heading (the main instruction), text, buttons, icon and the
// default button, and the button the user pressed. The Windows add-in shows it as a task dialog; tests answer
// it themselves through the Ui interface.
#pragma once

#include <string>
#include <string_view>

namespace tallyx::dialogs {

enum class MessageButtons { kOk, kYesNo };
enum class MessageIcon { kNone, kInformation, kQuestion, kWarning, kError };
enum class DefaultButton { kNone, kYes, kNo };
// The values of the Windows dialog results, so that the two sides need no table between them.
enum class MessageResult { kNotShown = 0, kOk = 1, kYes = 6, kNo = 7 };

struct MessageRequest {
  std::string title;    // empty (after trimming): the application's title
  std::string heading;  // the main instruction
  std::string text;     // the content; "\r" breaks lines
  DefaultButton default_button = DefaultButton::kNone;
  MessageIcon icon = MessageIcon::kInformation;
  MessageButtons buttons = MessageButtons::kOk;
};

inline constexpr char kApplicationTitle[] = "Tallyx";

// The title the dialog shows: the request's, or the application's when it is blank.
std::string DialogTitle(std::string_view title, std::string_view application_title = kApplicationTitle);

// A question goes on only when the user said Yes: a dialog that could not be shown counts as No, never as
// consent.
inline bool Accepted(MessageResult result) { return result == MessageResult::kYes; }

// The user-facing side of a tool model.
class Ui {
 public:
  virtual ~Ui() = default;
  // Never throws; kNotShown when the dialog could not be shown.
  virtual MessageResult ShowMessage(const MessageRequest& request) noexcept = 0;
};

}  // namespace tallyx::dialogs
