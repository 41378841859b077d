// A calendar date, the one date type of the system: stored dates of the data set, dates that worksheet
// functions take and return, today's date. Serial numbers are OLE Automation dates (days since
// 30 December 1899), the form in which Excel passes dates.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tallyx::platform {

struct Date {
  int year = 1899;
  int month = 12;
  int day = 30;

  friend auto operator<=>(const Date&, const Date&) = default;

  // Days since 30 December 1899 (negative before it).
  int32_t Serial() const;
  static Date FromSerial(int32_t serial);

  // True for a day that exists in the proleptic Gregorian calendar, years 1 to 9999.
  bool IsValid() const;
  Date AddDays(int32_t days) const { return FromSerial(Serial() + days); }

  // "YYYY-MM-DD".
  std::string ToIso() const;
  // Parses "YYYY-MM-DD" (also with '/' between the parts); nothing for text that is not a valid date.
  static std::optional<Date> ParseIso(std::string_view text);
};

int DaysInMonth(int year, int month);

}  // namespace tallyx::platform
