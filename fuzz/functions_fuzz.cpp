// Fuzzes the worksheet-function frame: any function of the table with any argument vector (each argument
// any kind of value Excel can pass) over the demo company, built once per process. A call gives a value or
// is refused with an exception, which the add-in turns into a failed call; it never crashes, hangs or trips
// a sanitizer, and never gives an empty cell or an error value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "btrieve/engine.h"
#include "functions/function_table.h"
#include "functions/tallyx10.h"
#include "fuzz_folder.h"
#include "pastel/session.h"
#include "platform/variant.h"

namespace {

using tallyx::platform::Variant;

// Reads the input front to back; past its end everything is zero.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  template <typename T>
  T Value() {
    T v{};
    unsigned char bytes[sizeof(T)] = {};
    for (unsigned char& b : bytes) b = Byte();
    std::memcpy(&v, bytes, sizeof(T));
    return v;
  }
  std::string Text() {
    const size_t length = Byte() % 64;
    std::string text;
    for (size_t i = 0; i < length && at_ < size_; ++i) text += static_cast<char>(Byte());
    return text;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

const std::string& Company() { return tallyx::fuzzing::DemoCompany(); }

Variant Argument(Input& in, bool company) {
  switch (in.Byte() % 10) {
    case 0: return Variant();
    case 1: return Variant::Boolean((in.Byte() & 1) != 0);
    case 2: return Variant::Integer(in.Value<int32_t>());
    case 3: return Variant::Double(in.Value<double>());
    case 4: return Variant::Double(static_cast<double>(in.Value<int16_t>()));
    case 5: return Variant::FromCurrency(in.Value<int64_t>());
    case 6: return Variant::FromOleDate(in.Value<double>());
    case 7: return Variant::Error(in.Value<int32_t>());
    case 8: return Variant::Text(company ? Company() : in.Text());
    default: return Variant::Text(in.Text());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static tallyx::pastel::Session session(&tallyx::btrieve::EngineBtrCall);
  static tallyx::functions::Ttallyx10 tallyx(session);
  Input in(data, size);
  const auto& table = tallyx::functions::FunctionTable();
  const tallyx::functions::FunctionInfo& function = table[in.Byte() % table.size()];
  std::vector<Variant> args;
  // The company mostly the demo's, so that calls reach past the frame.
  args.push_back(in.Byte() % 8 != 0 ? Variant::Text(Company()) : Argument(in, true));
  for (size_t i = 1; i < function.parameters.size(); ++i) args.push_back(Argument(in, false));
  Variant result;
  try {
    result = tallyx.Call(function, std::move(args));
  } catch (const std::exception&) {
    return 0;  // a refusal: the call fails
  }
  if (result.type() == tallyx::platform::VariantType::kEmpty ||
      result.type() == tallyx::platform::VariantType::kError) {
    std::abort();
  }
  return 0;
}
