/*
 * Writes doubles as text and rounds them through a decimal-digit form. ToDecimal takes the digits
 * from std::to_chars in scientific notation, either the shortest round-trip digits or 15
 * significant ones. RoundDecimal rounds those digits as text, and FixedText lays them out around a
 * decimal point. Working on decimal digits rather than on the binary value makes halves round the
 * way they read. The two parsers at the end are separate and use std::from_chars.
 */
#include "platform/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <system_error>

namespace tallyx::platform {
namespace {

// A finite double as a decimal digit string and exponent: value = 0.d1d2d3... x 10^point.
struct Decimal {
  bool negative = false;
  std::string digits;  // no leading zeros; empty for zero
  int point = 0;
};

Decimal ToDecimal(double value, std::optional<int> significant) {
  Decimal d;
  d.negative = std::signbit(value);
  char buffer[64];
  // A precision of significant - 1 gives exactly `significant` digits, one before the point;
  // without a precision, to_chars writes the shortest digits that read back as the same double.
  std::to_chars_result r =
      significant ? std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific,
                                  *significant - 1)
                  : std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
  std::string_view text(buffer, static_cast<size_t>(r.ptr - buffer));
  const size_t e = text.find('e');
  std::string mantissa(text.substr(0, e));
  // Example: 1234.5 with 15 significant digits gives "1.23450000000000e+03". That yields the
  // digits "123450000000000" with point 4, and once the trailing zeros are dropped, "12345" with
  // point 4.
  int exponent = std::stoi(std::string(text.substr(e + 1)));
  for (char c : mantissa) {
    if (c != '.') d.digits.push_back(c);
  }
  d.point = exponent + 1;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  // Zero ends with empty digits and point 0, the form RoundDecimal and FixedText test for.
  if (d.digits.empty()) d.point = 0;
  return d;
}

// Rounds the digits to `decimals` places after the decimal point, halves away from zero.
void RoundDecimal(Decimal& d, int decimals) {
  // Example: digits "12345" with point 2 (12.345) and 2 decimals keep 4 digits; the dropped '5'
  // rounds them up to "1235", that is 12.35.
  const int keep = d.point + decimals;  // digits that stay
  if (keep >= static_cast<int>(d.digits.size())) return;
  // A value with no digit at the kept places or the one after them becomes zero: 0.0004 with 2
  // decimals has keep -1.
  if (keep < 0) {
    d.digits.clear();
    d.point = 0;
    return;
  }
  const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
      d.digits[static_cast<size_t>(i)] = '0';
      --i;
    }
    // A carry through every kept digit, or keep 0 with a round-up, adds a leading 1 and moves the
    // point: 9.996 with 2 decimals becomes "1" with point 2, that is 10, and 0.005 becomes 0.01.
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.point;
    } else {
      ++d.digits[static_cast<size_t>(i)];
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.point = 0;
}

std::string FixedText(const Decimal& d, int min_decimals) {
  std::string out;
  // A value rounded to zero loses its sign, so -0.001 with 2 decimals gives "0.00", not "-0.00".
  if (d.negative && !d.digits.empty()) out.push_back('-');
  const int n = static_cast<int>(d.digits.size());
  if (d.point <= 0) {
    out += "0";
  } else {
    for (int i = 0; i < d.point; ++i) out.push_back(i < n ? d.digits[static_cast<size_t>(i)] : '0');
  }
  std::string fraction;
  // Places between the point and the first digit are filled with zeros: digits "5" at point -2
  // give the fraction "005".
  for (int i = d.point; i < n; ++i) fraction.push_back(i < 0 ? '0' : d.digits[static_cast<size_t>(i)]);
  while (static_cast<int>(fraction.size()) < min_decimals) fraction.push_back('0');
  if (!fraction.empty()) out += "." + fraction;
  return out;
}

}  // namespace

std::string ShortestNumberText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  Decimal d = ToDecimal(value, 15);
  if (d.digits.empty()) return "0";
  const int exponent = d.point - 1;
  // Exponents -5 to 14 are written in fixed notation, so 1e14 is "100000000000000" and 1e15 is
  // "1E+15".
  if (exponent >= -5 && exponent < 15) return FixedText(d, 0);
  std::string out = d.negative ? "-" : "";
  out.push_back(d.digits[0]);
  // Appended piecewise: GCC 12 at -O3 reports a false -Wrestrict for "." + std::string.
  if (d.digits.size() > 1) {
    out.push_back('.');
    out.append(d.digits, 1);
  }
  char e[16];
  // The exponent gets at least two digits: 1e20 gives "1E+20" and 1.5e-7 gives "1.5E-07".
  std::snprintf(e, sizeof e, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return out + e;
}

std::string FixedNumberText(double value, int decimals) {
  if (!std::isfinite(value)) return ShortestNumberText(value);
  Decimal d = ToDecimal(value, 15);
  RoundDecimal(d, decimals);
  return FixedText(d, decimals);
}

std::string ExactNumberText(double value, int min_decimals) {
  if (!std::isfinite(value)) return ShortestNumberText(value);
  return FixedText(ToDecimal(value, std::nullopt), min_decimals);
}

double RoundHalfAwayFromZero(double value, int decimals) {
  if (!std::isfinite(value)) return value;
  Decimal d = ToDecimal(value, std::nullopt);
  RoundDecimal(d, decimals);
  // The rounded digits are written out and parsed back, so the result is the double nearest that
  // decimal.
  const std::string text = FixedText(d, 0);
  double result = 0;
  std::from_chars(text.data(), text.data() + text.size(), result);
  return result;
}

std::optional<double> ParseNumberText(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  // from_chars accepts "inf" and "nan"; a worksheet number never looks like that.
  for (char c : text) {
    // Only digits, points, signs and exponent letters pass; from_chars then judges their order,
    // and "1-2" fails because parsing stops after the "1".
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) {
      return std::nullopt;
    }
  }
  double value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<int32_t> ParseWholeNumber(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  int32_t value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A value outside 32 bits fails with result_out_of_range, so "3000000000" gives nothing.
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace tallyx::platform
