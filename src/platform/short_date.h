// Dates as the user reads and types them. The add-in shows dates in the Windows user's short date format, so
// that cells and views look like the rest of the user's Windows; the command line, the tests and headless jobs
// keep the default, ISO "yyyy-MM-dd", so that their output is the same on every machine. The pattern is
// process-wide and set once at start-up, before any function runs.
//
// Patterns use the Windows picture letters: d, dd (day), ddd, dddd (day name), M, MM (month), MMM, MMMM (month
// name), y, yy (two-digit year), yyyy (four-digit year), text in single quotes, anything else as it stands.
// Names are English; era letters (g) are ignored.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/date.h"

namespace tallyx::platform {

inline constexpr std::string_view kIsoDatePattern = "yyyy-MM-dd";

std::string FormatShortDate(const Date& date);
// Reads text typed in the short date format; nothing when it is not a valid date in that format.
std::optional<Date> ParseShortDate(std::string_view text);

void SetShortDatePattern(std::string_view pattern);
std::string ShortDatePattern();

std::string FormatDatePattern(const Date& date, std::string_view pattern);
// Digits may have one or two places (four for yyyy) whatever the pattern's width; a separator in the pattern
// matches any one separator character (so "14/12/2026" reads under "dd.MM.yyyy"); blanks around the text are
// ignored. Two-digit years below 30 are 20xx, the others 19xx, as Windows reads them by default.
std::optional<Date> ParseDatePattern(std::string_view text, std::string_view pattern);

}  // namespace tallyx::platform
