// Numbers shown through a display format of up to three sections separated by semicolons (positive;
// negative; zero), the convention of spreadsheet and grid number formats. A section is literal text around
// one number pattern of "0", "#", "," and ".": the zeros after the point give the decimals, a "," asks for
// thousands separators. The negative section shows the magnitude (its own "-" is literal), and the zero
// section is used for a value that rounds to zero. A format with one section shows every value by it, with
// a leading minus for negative values.
#pragma once

#include <string>
#include <string_view>

namespace tallyx::platform {

std::string FormatDisplayNumber(double value, std::string_view format, char thousands = ',', char decimal = '.');

}  // namespace tallyx::platform
