// The drill-down hand-over; see drill_down.h.
#include "formula/drill_down.h"

#include "formula/function_codes.h"
#include "platform/number_format.h"
#include "platform/text.h"

namespace tallyx::formula {
namespace {

// The selected cell and its formula, or none when the selection is not exactly one cell.
struct SelectedFormula {
  // The formula's function code as GetFormulaFunctionCode gives it.
  host::Cell cell;
  std::string formula;
  int code;
};

std::optional<SelectedFormula> Selected(host::SpreadsheetHost& host) {
  const auto selection = host.Selection();
  // Nothing is returned without a selection or when the selection spans more than one cell.
  if (!selection || selection->first != selection->last) return std::nullopt;
  std::string formula = host.Formula(selection->first);
  const int code = GetFormulaFunctionCode(formula);
  return SelectedFormula{selection->first, std::move(formula), code};
}

}  // namespace

// Numeric kinds convert directly; text that does not parse as a number counts as 0, and so does
// any other kind.
double CellValueAsNumber(const platform::Variant& value) {
  using platform::VariantType;
  switch (value.type()) {
    case VariantType::kInteger:
    case VariantType::kDouble:
    case VariantType::kCurrency:
    case VariantType::kDate: return platform::AsDouble(value);
    case VariantType::kText: return platform::ParseNumberText(value.text()).value_or(0.0);
    default: return 0;
  }
}

std::optional<DetailsInputs> DetailsFromFormula(int code, const FormulaArgs& args) {
  if (!OpensDetailsView(code)) return std::nullopt;
  DetailsInputs inputs{code, args.Get(1), args.Get(2), args.Get(3)};
  // For the codes from kUnpostStr to kUnpostItem, arguments 1 and 3 trade places.
  if (code >= kUnpostStr && code <= kUnpostItem) std::swap(inputs.AccountText, inputs.Qualifier);
  return inputs;
}

std::optional<TransactionsInputs> TransactionsFromFormula(int code, const FormulaArgs& args,
                                                          const platform::Variant& cell_value) {
  if (!OpensTransactionsView(code)) return std::nullopt;
  // Arguments 3 to 5 are upper-cased, and argument 4 is also passed as written in the last field.
  return TransactionsInputs{code,
                            args.Get(1),
                            args.Get(2),
                            CellValueAsNumber(cell_value),
                            platform::UpperAscii(args.Get(3)),
                            platform::UpperAscii(args.Get(4)),
                            platform::UpperAscii(args.Get(5)),
                            args.Get(4)};
}

std::optional<DetailsInputs> ReadDetailsInputs(host::SpreadsheetHost& host) {
  // Host and conversion errors give no inputs; any other exception passes through.
  try {
    const auto selected = Selected(host);
    // The code is checked before the arguments are read, so other formulas are never evaluated.
    if (!selected || !OpensDetailsView(selected->code)) return std::nullopt;
    return DetailsFromFormula(selected->code, ReadFormulaArguments(selected->formula, host));
  } catch (const host::HostError&) {
    return std::nullopt;
  } catch (const platform::ConversionError&) {
    return std::nullopt;
  }
}

std::optional<TransactionsInputs> ReadTransactionsInputs(host::SpreadsheetHost& host) {
  try {
    const auto selected = Selected(host);
    if (!selected || !OpensTransactionsView(selected->code)) return std::nullopt;
    const FormulaArgs args = ReadFormulaArguments(selected->formula, host);
    return TransactionsFromFormula(selected->code, args, host.Value(selected->cell));
  } catch (const host::HostError&) {
    return std::nullopt;
  } catch (const platform::ConversionError&) {
    return std::nullopt;
  }
}

}  // namespace tallyx::formula
