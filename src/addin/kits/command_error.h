// The error handler of the add-in's commands: an exception that escapes a ribbon command or a window's
// button is shown in a message box, unless the handler takes it silently. Every command and window runs its
// work through it, so that no exception reaches Excel.
#pragma once

#include <exception>
#include <string_view>

namespace tallyx::addin {

// True (handled, nothing shown) when the message, in upper case, holds "INVALID INDEX".
bool ErrorHandled(std::string_view message);
// Shows `message` in the "Tallyx" error box; never throws.
void ShowCommandError(const char* message) noexcept;

// Runs a command: an exception the error handler does not take is shown in the message box.
template <typename Command>
void RunCommand(Command&& command) noexcept {
  try {
    command();
  } catch (const std::exception& e) {
    if (!ErrorHandled(e.what())) ShowCommandError(e.what());
  } catch (...) {
    ShowCommandError("Unexpected failure");
  }
}

}  // namespace tallyx::addin
