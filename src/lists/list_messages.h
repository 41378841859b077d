// The messages the account list windows share, so that each text is written once.
#pragma once

#include <string>
#include <string_view>

namespace tallyx::lists {

inline constexpr char kInvalidPathMessage[] = "Invalid Pastel Data path supplied";

// "ERROR: Opening Pastel Table " + where + "\r\r" + "Error No " + status + " " + the status text.
std::string OpenErrorMessage(std::string_view where, int status);

}  // namespace tallyx::lists
