/*
 * Implements comparison, type names and the argument conversions declared in variant.h. Each
 * conversion switches on type() and reports failure by throwing ConversionError through Fail, with
 * a message naming the types involved. AsInteger builds on AsDouble, and AsDate does so for every
 * kind but text. AsText and AsDate check a date serial against the range OLE dates cover before
 * handing it to Date::FromSerial.
 */
#include "platform/variant.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/number_format.h"

namespace tallyx::platform {
namespace {

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 (floor -3, odd) gives -2.
double RoundTiesToEven(double x) {
  const double floor = std::floor(x);
  const double diff = x - floor;
  if (diff > 0.5) return floor + 1;
  if (diff < 0.5) return floor;
  return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

[[noreturn]] void Fail(const char* what) { throw ConversionError(what); }

// Dates OLE can represent: years 100 to 9999.
constexpr double kMinOleDate = -657434.0;
// AsDate accepts serials up to this value, while DateText accepts any time of day within that last
// day.
constexpr double kMaxOleDate = 2958465.0;

std::string DateText(double serial) {
  // A date variant from a caller may hold any double; one outside the dates OLE has is no date.
  if (!std::isfinite(serial) || serial < kMinOleDate || serial >= kMaxOleDate + 1) {
    Fail("Could not convert variant of type (Date) into type (String)");
  }
  const double day = std::floor(serial);
  const Date date = Date::FromSerial(static_cast<int32_t>(day));
  // The fraction of the day is rounded to whole seconds: 0.5 gives 43200, printed as " 12:00:00".
  const int seconds = static_cast<int>(std::lround((serial - day) * 86400.0));
  // Midnight, or a time rounding up to a full 86400 seconds, prints the date alone.
  if (seconds <= 0 || seconds >= 86400) return date.ToIso();
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, " %02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return date.ToIso() + buffer;
}

}  // namespace

bool operator==(const Variant& a, const Variant& b) {
  // Different kinds never compare equal, so Integer(1) differs from Double(1.0).
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case VariantType::kEmpty: return true;
    case VariantType::kBoolean: return a.boolean() == b.boolean();
    case VariantType::kInteger: return a.integer() == b.integer();
    case VariantType::kDouble: return a.dbl() == b.dbl();
    case VariantType::kCurrency: return a.currency() == b.currency();
    case VariantType::kDate: return a.date_serial() == b.date_serial();
    case VariantType::kText: return a.text() == b.text();
    case VariantType::kError: return a.error() == b.error();
  }
  return false;
}

const char* VariantTypeName(VariantType type) {
  switch (type) {
    case VariantType::kEmpty: return "empty";
    case VariantType::kBoolean: return "boolean";
    case VariantType::kInteger: return "integer";
    case VariantType::kDouble: return "double";
    case VariantType::kCurrency: return "currency";
    case VariantType::kDate: return "date";
    case VariantType::kText: return "text";
    case VariantType::kError: return "error";
  }
  return "unknown";
}

std::string AsText(const Variant& v) {
  switch (v.type()) {
    case VariantType::kEmpty: return {};
    case VariantType::kBoolean: return v.boolean() ? "True" : "False";
    case VariantType::kInteger: return std::to_string(v.integer());
    case VariantType::kDouble: return ShortestNumberText(v.dbl());
    // Currency holds ten-thousandths, so 12345 becomes 1.2345 before formatting.
    case VariantType::kCurrency: return ShortestNumberText(static_cast<double>(v.currency()) / 10000.0);
    case VariantType::kDate: return DateText(v.date_serial());
    case VariantType::kText: return v.text();
    case VariantType::kError: break;
  }
  Fail("An error value cannot be converted to text");
}

double AsDouble(const Variant& v) {
  switch (v.type()) {
    case VariantType::kEmpty: return 0;
    // True is -1, as in OLE's VARIANT_TRUE.
    case VariantType::kBoolean: return v.boolean() ? -1 : 0;
    case VariantType::kInteger: return v.integer();
    case VariantType::kDouble: return v.dbl();
    case VariantType::kCurrency: return static_cast<double>(v.currency()) / 10000.0;
    case VariantType::kDate: return v.date_serial();
    case VariantType::kText: {
      if (auto parsed = ParseNumberText(v.text())) return *parsed;
      Fail("Could not convert variant of type (String) into type (Double)");
    }
    case VariantType::kError: break;
  }
  Fail("Could not convert variant of type (Error) into type (Double)");
}

int32_t AsInteger(const Variant& v) {
  // An integer returns as it is, with no trip through double.
  if (v.type() == VariantType::kInteger) return v.integer();
  double value = 0;
  try {
    value = AsDouble(v);
  } catch (const ConversionError&) {
    // The message from AsDouble is replaced by one naming the integer target.
    Fail("Could not convert variant into type (Integer)");
  }
  if (!std::isfinite(value)) Fail("Could not convert variant into type (Integer)");
  const double rounded = RoundTiesToEven(value);
  // Checked before the cast, since casting a double outside the int32 range is undefined:
  // 2147483647.5 rounds to 2147483648 and fails here.
  if (rounded < std::numeric_limits<int32_t>::min() || rounded > std::numeric_limits<int32_t>::max()) {
    Fail("Overflow while converting variant of type (Double) into type (Integer)");
  }
  return static_cast<int32_t>(rounded);
}

Date AsDate(const Variant& v) {
  double serial = 0;
  if (v.type() == VariantType::kText) {
    // Text is read only by Date::ParseIso, after trimming spaces, but not tabs, at both ends.
    auto text = v.text();
    while (!text.empty() && text.back() == ' ') text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(text.begin());
    if (auto date = Date::ParseIso(text)) return *date;
    Fail("Could not convert variant of type (String) into type (Date)");
  }
  // Booleans are refused here although AsDouble would give them -1 or 0.
  if (v.type() == VariantType::kBoolean || v.type() == VariantType::kError) {
    Fail("Could not convert variant into type (Date)");
  }
  serial = AsDouble(v);
  if (!std::isfinite(serial) || serial < kMinOleDate || serial > kMaxOleDate) {
    Fail("Could not convert variant into type (Date)");
  }
  // The time of day is floored away: 2.75 gives serial 2, and -0.5 gives -1.
  return Date::FromSerial(static_cast<int32_t>(std::floor(serial)));
}

}  // namespace tallyx::platform
