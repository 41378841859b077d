// Short names for the worksheet arguments the function tests pass: T("MONTH 3"), I(2), D(12.5).
#pragma once

#include <string>

#include "platform/variant.h"

namespace tallyx::testing {

inline platform::Variant T(const std::string& s) { return platform::Variant::Text(s); }
inline platform::Variant I(int i) { return platform::Variant::Integer(i); }
inline platform::Variant D(double d) { return platform::Variant::Double(d); }

}  // namespace tallyx::testing
