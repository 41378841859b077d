/*
 * Converts calendar dates to and from OLE serial numbers by way of a day count from 1970-01-01.
 * Serial converts the date to that count and subtracts the OLE epoch's own count; FromSerial adds
 * the epoch back and converts to a civil date. The conversions accept any date. Range checks
 * happen only in IsValid, which ParseIso calls after it has read the digits.
 */
#include "platform/date.h"

#include <charconv>
#include <cstdio>

namespace tallyx::platform {
namespace {

// Days from 1970-01-01 to a civil date (H. Hinnant's algorithm), valid over the whole int range we use.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February are counted as months 13 and 14 of the previous year, so the leap day
  // falls at the end of the counted year.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

Date CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return Date{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

constexpr int64_t kOleEpochDaysFrom1970 = -25569;  // 1899-12-30

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  // February gets 29 days only in leap years: 2000 is one (divisible by 400), 1900 is not
  // (divisible by 100 but not 400).
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

int32_t Date::Serial() const {
  return static_cast<int32_t>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
                              kOleEpochDaysFrom1970);
}

// Example: serial 0 plus -25569 is day -25569 from 1970, which converts back to 1899-12-30, the
// date whose Serial is 0.
Date Date::FromSerial(int32_t serial) { return CivilFromDays(int64_t{serial} + kOleEpochDaysFrom1970); }

bool Date::IsValid() const {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

std::string Date::ToIso() const {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
  return buffer;
}

std::optional<Date> Date::ParseIso(std::string_view text) {
  // Only a ten-character text with the same separator at positions 4 and 7 goes on, so
  // "2024-03/05" is rejected.
  if (text.size() != 10 || (text[4] != '-' && text[4] != '/') || text[7] != text[4]) return std::nullopt;
  auto part = [&](size_t at, size_t len, int& out) {
    const char* first = text.data() + at;
    auto [ptr, ec] = std::from_chars(first, first + len, out);
    // A part counts only when from_chars used up all of its characters, so a month written "0x"
    // fails because parsing stops after the "0".
    return ec == std::errc() && ptr == first + len;
  };
  Date date;
  if (!part(0, 4, date.year) || !part(5, 2, date.month) || !part(8, 2, date.day)) return std::nullopt;
  // Digits that parse but name no day, such as "2023-02-29", are rejected here.
  if (!date.IsValid()) return std::nullopt;
  return date;
}

}  // namespace tallyx::platform
