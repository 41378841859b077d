// ExcelHost: each host operation as the few late-bound calls on Excel's object model that make it.
#include "addin/excel_host.h"

#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "addin/kits/com_variant.h"
#include "addin/kits/safe_array.h"

namespace tallyx::addin {
namespace {

using host::HostError;

constexpr long kXlCalculationAutomatic = -4105;
constexpr long kXlCalculationManual = -4135;
constexpr long kXlCalculationSemiautomatic = 2;
constexpr long kXlPart = 2;

// Calls member `name` of `object` (arguments in their natural order) and returns its result; a failure
// becomes HostError with Excel's own text.
ScopedVariant Call(IDispatch* object, const wchar_t* name, WORD flags, std::initializer_list<VARIANT> args = {}) {
  if (!object) throw HostError("Excel gave no object for " + Utf8(name));
  ScopedVariant result;
  std::wstring description;
  const HRESULT hr = CallByName(object, name, flags, args, result.Receive(), &description);
  if (hr == DISP_E_UNKNOWNNAME) throw HostError("Excel has no " + Utf8(name));
  if (hr == E_OUTOFMEMORY) throw std::bad_alloc();
  if (FAILED(hr)) {
    throw HostError("Excel failed " + Utf8(name) + (description.empty() ? std::string() : ": " + Utf8(description)));
  }
  return result;
}

ScopedVariant Text(std::string_view text) { return ScopedVariant::Text(Utf16(text)); }

long GetLong(IDispatch* object, const wchar_t* name) {
  ScopedVariant result = Call(object, name, DISPATCH_PROPERTYGET);
  VARIANT number;
  VariantInit(&number);
  if (FAILED(VariantChangeType(&number, const_cast<VARIANT*>(&result.get()), 0, VT_I4))) {
    throw HostError("Excel gave no number for " + Utf8(name));
  }
  return number.lVal;
}

// The object member `name` of `object` gives; HostError when it gives none.
ComPtr<IDispatch> MemberObject(IDispatch* object, const wchar_t* name) {
  ComPtr<IDispatch> member = Call(object, name, DISPATCH_PROPERTYGET).Dispatch();
  if (!member) throw HostError("Excel gave no " + Utf8(name));
  return member;
}

// Application.Range(address): cells of the active sheet; HostError naming `what` ("cell", "range") when Excel
// gives none.
ComPtr<IDispatch> RangeAt(IDispatch* application, const std::string& address, const char* what) {
  ComPtr<IDispatch> range =
      Call(application, L"Range", DISPATCH_PROPERTYGET | DISPATCH_METHOD, {Text(address).get()}).Dispatch();
  if (!range) throw HostError(std::string("Excel gave no ") + what + " " + address);
  return range;
}

// Application.Range("$B$3"): the cell of the active sheet.
ComPtr<IDispatch> CellRange(IDispatch* application, host::Cell cell) {
  return RangeAt(application, host::CellAddress(cell), "cell");
}

// The cells a Range object covers (its first area's, for a range of several areas).
host::Range RangeOf(IDispatch* range) {
  const host::Cell first{static_cast<int>(GetLong(range, L"Row")), static_cast<int>(GetLong(range, L"Column"))};
  const long row_count = GetLong(MemberObject(range, L"Rows").get(), L"Count");
  const long column_count = GetLong(MemberObject(range, L"Columns").get(), L"Count");
  return host::Range{first,
                     {first.row + static_cast<int>(row_count) - 1, first.column + static_cast<int>(column_count) - 1}};
}

// A chart or a shape has no cells: only a range answers Row, Column, Rows and Columns.
bool IsCellRange(IDispatch* object) { return object && HasMember(object, L"Row") && HasMember(object, L"Rows"); }

// A cell's formula as Formula gives it; a value that is no text or number (which Excel never gives for a
// formula) reads as an empty cell rather than failing the whole range.
std::string FormulaText(const VARIANT& value) {
  try {
    return platform::AsText(FromComVariant(value));
  } catch (const platform::ConversionError&) {
    return {};
  }
}

// The workbook Workbooks.Add gave and its first worksheet, held so that every write goes there whatever
// workbook the user activates meanwhile. Texts go in as Value behind an apostrophe, so that Excel never reads
// one as a formula, a number or a date; formulas through Formula, in English with A1 references.
class ExcelAddedWorkbook final : public host::AddedWorkbook {
 public:
  ExcelAddedWorkbook(ComPtr<IDispatch> workbook, ComPtr<IDispatch> sheet)
      : workbook_(std::move(workbook)), sheet_(std::move(sheet)) {}

  std::string SheetName() override {
    return platform::AsText(FromComVariant(Call(sheet_.get(), L"Name", DISPATCH_PROPERTYGET).get()));
  }
  void SetText(host::Cell cell, std::string_view text) override {
    Call(At(cell).get(), L"Value", DISPATCH_PROPERTYPUT, {Text("'" + std::string(text)).get()});
  }
  void SetNumber(host::Cell cell, double number) override {
    ScopedVariant value;
    ToComVariant(platform::Variant::Double(number), value.Receive());
    Call(At(cell).get(), L"Value", DISPATCH_PROPERTYPUT, {value.get()});
  }
  // Excel refuses a formula it cannot read with an exception; its text goes to the caller, which may show it.
  void SetFormula(host::Cell cell, std::string_view formula) override {
    const ComPtr<IDispatch> range = At(cell);
    std::wstring description;
    const HRESULT hr =
        CallByName(range.get(), L"Formula", DISPATCH_PROPERTYPUT, {Text(formula).get()}, nullptr, &description);
    if (hr == E_OUTOFMEMORY) throw std::bad_alloc();
    if (FAILED(hr)) {
      throw host::FormulaRefused(description.empty() ? "Excel refused the formula " + std::string(formula)
                                                     : Utf8(description));
    }
  }
  void SetEmpty(host::Cell cell) override {
    Call(At(cell).get(), L"Value", DISPATCH_PROPERTYPUT, {ScopedVariant().get()});
  }
  void SetBold(host::Cell cell, bool bold) override {
    Call(MemberObject(At(cell).get(), L"Font").get(), L"Bold", DISPATCH_PROPERTYPUT, {ScopedVariant::Bool(bold).get()});
  }
  void SetNumberFormat(host::Cell cell, std::string_view format) override {
    Call(At(cell).get(), L"NumberFormat", DISPATCH_PROPERTYPUT, {Text(format).get()});
  }
  void AddName(std::string_view name, std::string_view refers_to) override {
    Call(MemberObject(workbook_.get(), L"Names").get(), L"Add", DISPATCH_METHOD,
         {Text(name).get(), Text(refers_to).get()});
  }
  void AutoFitColumns(int first, int last) override {
    // "$B$1:$P$1" names the columns; only the letters go into Columns("B:P").
    const auto letters = [](int column) {
      const std::string address = host::CellAddress({1, column});
      return address.substr(1, address.find('$', 1) - 1);
    };
    const ComPtr<IDispatch> columns = Call(sheet_.get(), L"Columns", DISPATCH_PROPERTYGET | DISPATCH_METHOD,
                                           {Text(letters(first) + ":" + letters(last)).get()})
                                          .Dispatch();
    if (!columns) throw HostError("Excel gave no columns to fit");
    Call(columns.get(), L"AutoFit", DISPATCH_METHOD);
  }
  void Calculate() override { Call(sheet_.get(), L"Calculate", DISPATCH_METHOD); }
  void Activate() override { Call(workbook_.get(), L"Activate", DISPATCH_METHOD); }

 private:
  ComPtr<IDispatch> At(host::Cell cell) {
    const std::string address = host::CellAddress(cell);
    ComPtr<IDispatch> range =
        Call(sheet_.get(), L"Range", DISPATCH_PROPERTYGET | DISPATCH_METHOD, {Text(address).get()}).Dispatch();
    if (!range) throw HostError("Excel gave no cell " + address);
    return range;
  }

  ComPtr<IDispatch> workbook_;
  ComPtr<IDispatch> sheet_;
};

}  // namespace

ExcelHost::ExcelHost(IDispatch* application) : application_(ComPtr<IDispatch>::Retain(application)) {}

ExcelHost::~ExcelHost() = default;

std::optional<host::Cell> ExcelHost::ActiveCell() {
  const ComPtr<IDispatch> cell = Call(application_.get(), L"ActiveCell", DISPATCH_PROPERTYGET).Dispatch();
  if (!cell) return std::nullopt;
  return host::Cell{static_cast<int>(GetLong(cell.get(), L"Row")), static_cast<int>(GetLong(cell.get(), L"Column"))};
}

std::optional<host::Range> ExcelHost::Selection() {
  const ComPtr<IDispatch> selection = Call(application_.get(), L"Selection", DISPATCH_PROPERTYGET).Dispatch();
  if (!IsCellRange(selection.get())) return std::nullopt;
  return RangeOf(selection.get());
}

std::vector<host::Range> ExcelHost::SelectionAreas() {
  const ComPtr<IDispatch> selection = Call(application_.get(), L"Selection", DISPATCH_PROPERTYGET).Dispatch();
  if (!IsCellRange(selection.get())) return {};
  const ComPtr<IDispatch> areas = MemberObject(selection.get(), L"Areas");
  const long count = GetLong(areas.get(), L"Count");
  std::vector<host::Range> ranges;
  for (long i = 1; i <= count; ++i) {
    const ComPtr<IDispatch> area =
        Call(areas.get(), L"Item", DISPATCH_PROPERTYGET | DISPATCH_METHOD, {ScopedVariant::Long(i).get()}).Dispatch();
    if (!area) throw HostError("Excel gave no area " + std::to_string(i) + " of the selection");
    ranges.push_back(RangeOf(area.get()));
  }
  return ranges;
}

host::Range ExcelHost::UsedRange() {
  return RangeOf(MemberObject(MemberObject(application_.get(), L"ActiveSheet").get(), L"UsedRange").get());
}

// One Formula call for the whole range: Excel answers a one-cell range with the formula itself and a larger
// one with a two-dimensional array, both bounds counted from 1.
std::vector<std::vector<std::string>> ExcelHost::Formulas(host::Range range) {
  const std::string address = host::RangeAddress(range);
  const ComPtr<IDispatch> cells = RangeAt(application_.get(), address, "range");
  const ScopedVariant formulas = Call(cells.get(), L"Formula", DISPATCH_PROPERTYGET);
  const VARIANT& value = formulas.get();
  const size_t rows = static_cast<size_t>(range.last.row - range.first.row + 1);
  const size_t columns = static_cast<size_t>(range.last.column - range.first.column + 1);
  std::vector<std::vector<std::string>> texts(rows, std::vector<std::string>(columns));
  if (!(value.vt & VT_ARRAY)) {
    if (rows != 1 || columns != 1) throw HostError("Excel gave one formula for the range " + address);
    texts[0][0] = FormulaText(value);
    return texts;
  }
  const auto table = SafeArrayTable::Of(ArrayOf(value));
  if (!table || table->rows() != rows || table->columns() != columns) {
    throw HostError("Excel gave formulas that do not fit the range " + address);
  }
  for (size_t r = 0; r < rows; ++r) {
    for (size_t c = 0; c < columns; ++c) {
      ScopedVariant item;
      if (SUCCEEDED(table->Element(r, c, item.Receive()))) texts[r][c] = FormulaText(item.get());
    }
  }
  return texts;
}

platform::Variant ExcelHost::Value(host::Cell cell) {
  const ScopedVariant value = Call(CellRange(application_.get(), cell).get(), L"Value", DISPATCH_PROPERTYGET);
  return FromComVariant(value.get());
}

void ExcelHost::SelectCell(host::Cell cell) {
  Call(CellRange(application_.get(), cell).get(), L"Select", DISPATCH_METHOD);
}

// Range("$A$1:$C$9").Value answers a whole range as one two-dimensional array (a single cell as its value),
// so a sheet of thousands of rows costs one call instead of one per cell.
std::vector<std::vector<platform::Variant>> ExcelHost::Values(host::Range range) {
  std::vector<std::vector<platform::Variant>> rows;
  if (range.last.row < range.first.row || range.last.column < range.first.column) return rows;
  const std::string address = host::CellAddress(range.first) + ":" + host::CellAddress(range.last);
  const ComPtr<IDispatch> cells = RangeAt(application_.get(), address, "range");
  const ScopedVariant value = Call(cells.get(), L"Value", DISPATCH_PROPERTYGET);
  if (!(value.get().vt & VT_ARRAY)) {
    rows.push_back({FromComVariant(value.get())});
    return rows;
  }
  const auto table = SafeArrayTable::Of(ArrayOf(value.get()));
  if (!table) throw HostError("Excel gave no table of values for " + address);
  rows.reserve(table->rows());
  for (size_t r = 0; r < table->rows(); ++r) {
    auto& row = rows.emplace_back();
    row.reserve(table->columns());
    for (size_t c = 0; c < table->columns(); ++c) {
      ScopedVariant element;
      if (FAILED(table->Element(r, c, element.Receive()))) {
        throw HostError("Excel gave an unreadable value in " + address);
      }
      try {
        row.push_back(FromComVariant(element.get()));
      } catch (const platform::ConversionError&) {
        row.push_back(platform::Variant::Error(host::kErrorValue));
      }
    }
  }
  return rows;
}

void ExcelHost::SetValue(host::Cell cell, const platform::Variant& value) {
  const ComPtr<IDispatch> range = CellRange(application_.get(), cell);
  ScopedVariant converted;
  ToComVariant(value, converted.Receive());
  Call(range.get(), L"Value", DISPATCH_PROPERTYPUT, {converted.get()});
}

std::string ExcelHost::Formula(host::Cell cell) {
  const ScopedVariant formula = Call(CellRange(application_.get(), cell).get(), L"Formula", DISPATCH_PROPERTYGET);
  return platform::AsText(FromComVariant(formula.get()));
}

void ExcelHost::SetFormula(host::Cell cell, std::string_view formula) {
  Call(CellRange(application_.get(), cell).get(), L"Formula", DISPATCH_PROPERTYPUT, {Text(formula).get()});
}

// Excel answers a reference with a Range object, read here through its value, and a range of several cells
// with an array, which is no single value.
platform::Variant ExcelHost::Evaluate(std::string_view expression) {
  const ScopedVariant result = Call(application_.get(), L"Evaluate", DISPATCH_METHOD, {Text(expression).get()});
  try {
    return FromComVariant(result.get());
  } catch (const platform::ConversionError& e) {
    throw HostError(std::string("Excel's Evaluate gave no single value: ") + e.what());
  }
}

host::Calculation ExcelHost::GetCalculation() {
  const long mode = GetLong(application_.get(), L"Calculation");
  if (mode == kXlCalculationManual) return host::Calculation::kManual;
  if (mode == kXlCalculationSemiautomatic) return host::Calculation::kSemiAutomatic;
  return host::Calculation::kAutomatic;
}

void ExcelHost::SetCalculation(host::Calculation mode) {
  const long value = mode == host::Calculation::kManual          ? kXlCalculationManual
                     : mode == host::Calculation::kSemiAutomatic ? kXlCalculationSemiautomatic
                                                                 : kXlCalculationAutomatic;
  Call(application_.get(), L"Calculation", DISPATCH_PROPERTYPUT, {ScopedVariant::Long(value).get()});
}

void ExcelHost::CalculateFull() { Call(application_.get(), L"CalculateFull", DISPATCH_METHOD); }

void ExcelHost::NewWorkbook() { Call(MemberObject(application_.get(), L"Workbooks").get(), L"Add", DISPATCH_METHOD); }

std::unique_ptr<host::AddedWorkbook> ExcelHost::AddWorkbook() {
  ComPtr<IDispatch> workbook =
      Call(MemberObject(application_.get(), L"Workbooks").get(), L"Add", DISPATCH_METHOD).Dispatch();
  if (!workbook) throw HostError("Excel gave no workbook from Workbooks.Add");
  ComPtr<IDispatch> sheet =
      Call(workbook.get(), L"Worksheets", DISPATCH_PROPERTYGET | DISPATCH_METHOD, {ScopedVariant::Long(1).get()})
          .Dispatch();
  if (!sheet) throw HostError("Excel gave no first worksheet of the added workbook");
  return std::make_unique<ExcelAddedWorkbook>(std::move(workbook), std::move(sheet));
}

void ExcelHost::Replace(std::string_view what, std::string_view replacement) {
  const ComPtr<IDispatch> cells = MemberObject(MemberObject(application_.get(), L"ActiveSheet").get(), L"Cells");
  Call(cells.get(), L"Replace", DISPATCH_METHOD,
       {Text(what).get(), Text(replacement).get(), ScopedVariant::Long(kXlPart).get()});
}

}  // namespace tallyx::addin
