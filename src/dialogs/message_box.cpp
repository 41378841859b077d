/*
 * Picks the dialog title: the request's title as given (untrimmed), or the application's title
 * when it is blank.
 */
#include "dialogs/message_box.h"

#include "platform/text.h"

namespace tallyx::dialogs {

std::string DialogTitle(std::string_view title, std::string_view application_title) {
  std::string trimmed = platform::TrimBlanks(title);
  return trimmed.empty() ? std::string(application_title) : std::string(title);
}

}  // namespace tallyx::dialogs
