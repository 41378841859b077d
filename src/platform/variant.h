// The value a worksheet function takes and returns, modelled on the OLE VARIANT kinds that Excel passes:
// empty, boolean, integer, double, currency, date, text and error. Texts are UTF-8.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>

#include "platform/date.h"

namespace tallyx::platform {

enum class VariantType { kEmpty, kBoolean, kInteger, kDouble, kCurrency, kDate, kText, kError };

// A failed conversion of an argument; the worksheet call that meets it fails as a whole.
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Variant {
 public:
  struct Currency {
    int64_t scaled = 0;  // value x 10,000, as OLE's CY
  };
  struct OleDate {
    double serial = 0;  // days since 1899-12-30, time of day as the fraction
  };
  struct ErrorCode {
    int32_t code = 0;
  };

  Variant() = default;
  static Variant Boolean(bool b) { return Variant(Value(b)); }
  static Variant Integer(int32_t i) { return Variant(Value(i)); }
  static Variant Double(double d) { return Variant(Value(d)); }
  static Variant FromCurrency(int64_t scaled) { return Variant(Value(Currency{scaled})); }
  static Variant FromDate(Date date) { return Variant(Value(OleDate{static_cast<double>(date.Serial())})); }
  static Variant FromOleDate(double serial) { return Variant(Value(OleDate{serial})); }
  static Variant Text(std::string s) { return Variant(Value(std::move(s))); }
  static Variant Error(int32_t code) { return Variant(Value(ErrorCode{code})); }

  VariantType type() const { return static_cast<VariantType>(value_.index()); }
  bool IsEmpty() const { return type() == VariantType::kEmpty; }

  // Direct access; each requires the matching type().
  bool boolean() const { return std::get<bool>(value_); }
  int32_t integer() const { return std::get<int32_t>(value_); }
  double dbl() const { return std::get<double>(value_); }
  int64_t currency() const { return std::get<Currency>(value_).scaled; }
  double date_serial() const { return std::get<OleDate>(value_).serial; }
  const std::string& text() const { return std::get<std::string>(value_); }
  int32_t error() const { return std::get<ErrorCode>(value_).code; }

  friend bool operator==(const Variant& a, const Variant& b);

 private:
  using Value = std::variant<std::monostate, bool, int32_t, double, Currency, OleDate, std::string, ErrorCode>;
  explicit Variant(Value v) : value_(std::move(v)) {}
  Value value_;
};

// The conversions a worksheet function applies to its arguments.
// As text: empty gives "", a number its shortest decimal text, a boolean "True"/"False", a date
// "YYYY-MM-DD" (with " HH:MM:SS" when it has a time). An error value fails.
std::string AsText(const Variant& v);
// As integer: empty gives 0, a boolean -1 or 0, a number rounds to the nearest integer with ties to even (as
// OLE does), a text holding a number is parsed and rounded. Anything else, or a value outside the 32-bit
// range, fails with ConversionError.
int32_t AsInteger(const Variant& v);
// As double: as AsInteger without the rounding.
double AsDouble(const Variant& v);
// As date: a date, or a number taken as its serial, or a text "YYYY-MM-DD"; the time of day is dropped.
Date AsDate(const Variant& v);

// "empty", "boolean", "integer", "double", "currency", "date", "text", "error".
const char* VariantTypeName(VariantType type);

}  // namespace tallyx::platform
