// Number texts and rounding shared by the worksheet functions and the tools.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tallyx::platform {

// The shortest decimal text of a number as OLE's variant-to-text conversion writes it: at most 15
// significant digits, no exponent for magnitudes from 1e-5 up to (not including) 1e15, otherwise
// mantissa and "E+nn"/"E-nn". 1000000 gives "1000000", 0.1 gives "0.1", -0.0 gives "0".
std::string ShortestNumberText(double value);

// Fixed notation with exactly `decimals` decimals, halves rounded away from zero, no thousands separators,
// at most 15 significant digits as in "PL" of the company details (12.5 with 2 decimals gives "12.50").
std::string FixedNumberText(double value, int decimals);

// Fixed notation with every digit of the shortest text that reads back as the same double (no 15-digit
// cut), and at least `min_decimals` decimals: 18.46142485277014 stays so, 1234.5 with 2 gives "1234.50".
// For files whose readers take the number as written.
std::string ExactNumberText(double value, int min_decimals);

// Rounds to `decimals` decimals, halves away from zero, exact for decimal inputs: the value is first
// taken as its shortest round-trip decimal text (2.675 is "2.675", not 2.67499999...), the digits are
// rounded as decimal digits, and the result is parsed back. So 10.125 gives 10.13, -10.125 gives -10.13 and
// 2.675 gives 2.68, where std::round(x * 100) / 100 gives 2.67 for the last.
double RoundHalfAwayFromZero(double value, int decimals);

// Parses a number written in a text: blanks around it, an optional sign, digits with an optional decimal
// point, an optional exponent. Nothing for anything else.
std::optional<double> ParseNumberText(std::string_view text);

// Reads a whole number as the string-to-integer conversion does: optional leading blanks, an optional sign,
// decimal digits and nothing else, within 32 bits. Nothing for anything else ("", " ", "12 ", "1.5").
std::optional<int32_t> ParseWholeNumber(std::string_view text);

}  // namespace tallyx::platform
