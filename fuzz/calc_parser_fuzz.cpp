// Fuzzes the calculator's formula parser and evaluator with arbitrary formula texts over a few fixed cells:
// no crash, no hang, and a parsed formula evaluates to the same value twice.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "calc/calculator.h"
#include "calc/formula.h"

namespace {

using tallyx::calc::Area;
using tallyx::calc::CellPos;
using tallyx::calc::CellValue;

class FuzzContext : public tallyx::calc::Context {
 public:
  std::optional<size_t> FindSheet(std::string_view name) const override {
    return name == "Sheet1" ? std::optional<size_t>(0) : std::nullopt;
  }
  CellValue Value(size_t, CellPos pos) override {
    switch ((pos.row + pos.col) % 4) {
      case 0: return CellValue::Number(pos.row * 0.5);
      case 1: return CellValue::Text(std::to_string(pos.col));
      case 2: return CellValue::Boolean(pos.row % 2 == 0);
      default: return {};
    }
  }
  void ForEachValue(const Area& area, const std::function<void(const CellValue&)>& f) override {
    // Only the first cells of an area: whole columns are legal and must not make the fuzzer slow.
    int count = 0;
    for (int r = area.from.row; r <= area.to.row && count < 64; ++r) {
      for (int c = area.from.col; c <= area.to.col && count < 64; ++c, ++count) f(Value(0, {r, c}));
    }
  }
  const tallyx::calc::Node* Name(std::string_view, size_t) override { return nullptr; }
  std::optional<CellValue> Call(std::string_view name, const std::vector<CellValue>& args) override {
    if (name != "GLBALANCE") return std::nullopt;
    return CellValue::Number(static_cast<double>(args.size()));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::unique_ptr<tallyx::calc::Node> tree;
  try {
    tree = tallyx::calc::Parse(text);
  } catch (const tallyx::calc::ParseError&) {
    return 0;
  }
  FuzzContext context;
  const tallyx::calc::Position at{0, {5, 5}, {3, 2}};
  const CellValue first = tallyx::calc::Evaluate(*tree, at, context);
  if (first.kind == CellValue::Kind::kEmpty) std::abort();  // a cell never shows nothing
  if (!first.SameAs(tallyx::calc::Evaluate(*tree, at, context))) std::abort();
  return 0;
}
