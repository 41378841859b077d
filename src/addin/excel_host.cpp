#include "addin/excel_host.h"

#include <initializer_list>
#include <vector>

#include "addin/com_variant.h"

namespace tallyx::addin {
namespace {

using host::HostError;

constexpr long kXlCalculationAutomatic = -4105;
constexpr long kXlCalculationManual = -4135;
constexpr long kXlCalculationSemiautomatic = 2;
constexpr long kXlPart = 2;

// An owned VARIANT.
struct Var {
  VARIANT v;
  Var() { VariantInit(&v); }
  ~Var() { VariantClear(&v); }
  Var(const Var&) = delete;
  Var& operator=(const Var&) = delete;
  static Var* Text(std::string_view text, Var& out) {
    out.v.vt = VT_BSTR;
    out.v.bstrVal = SysAllocString(Utf16(text).c_str());
    if (!out.v.bstrVal) throw std::bad_alloc();
    return &out;
  }
};

VARIANT Long(long n) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = n;
  return v;
}

// Calls member `name` of `object`: arguments in their natural order; the result into `result` (may be null).
void Call(IDispatch* object, const wchar_t* name, WORD flags, std::initializer_list<VARIANT> args, VARIANT* result) {
  if (!object) throw HostError("Excel gave no object for " + Utf8(name));
  std::wstring member = name;
  LPOLESTR names[] = {member.data()};
  DISPID id = 0;
  HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) throw HostError("Excel has no " + Utf8(name));
  std::vector<VARIANT> reversed(args.begin(), args.end());  // DISPPARAMS holds them last to first
  std::vector<VARIANT> backwards(reversed.rbegin(), reversed.rend());
  DISPID put_id = DISPID_PROPERTYPUT;
  DISPPARAMS params{backwards.empty() ? nullptr : backwards.data(), nullptr, static_cast<UINT>(backwards.size()), 0};
  if (flags & DISPATCH_PROPERTYPUT) {
    params.rgdispidNamedArgs = &put_id;
    params.cNamedArgs = 1;
  }
  EXCEPINFO exception{};
  UINT argument_error = 0;
  hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, &exception, &argument_error);
  std::string description = exception.bstrDescription ? Utf8(exception.bstrDescription) : std::string();
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrHelpFile);
  if (FAILED(hr)) {
    throw HostError("Excel failed " + Utf8(name) + (description.empty() ? std::string() : ": " + description));
  }
}

// An owned IDispatch from a VARIANT result; null when the result holds no object.
struct Object {
  IDispatch* p = nullptr;
  Object() = default;
  explicit Object(Var& result) {
    if (result.v.vt == VT_DISPATCH && result.v.pdispVal) {
      p = result.v.pdispVal;
      p->AddRef();
    }
  }
  ~Object() {
    if (p) p->Release();
  }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
};

long GetLong(IDispatch* object, const wchar_t* name) {
  Var result;
  Call(object, name, DISPATCH_PROPERTYGET, {}, &result.v);
  if (FAILED(VariantChangeType(&result.v, &result.v, 0, VT_I4)))
    throw HostError("Excel gave no number for " + Utf8(name));
  return result.v.lVal;
}

bool HasMember(IDispatch* object, const wchar_t* name) {
  std::wstring member = name;
  LPOLESTR names[] = {member.data()};
  DISPID id = 0;
  return object && SUCCEEDED(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id));
}

// Application.Range("$B$3"): the cell of the active sheet.
void CellRange(IDispatch* application, host::Cell cell, Var& result) {
  Var address;
  Call(application, L"Range", DISPATCH_PROPERTYGET | DISPATCH_METHOD, {Var::Text(host::CellAddress(cell), address)->v},
       &result.v);
  if (result.v.vt != VT_DISPATCH || !result.v.pdispVal)
    throw HostError("Excel gave no cell " + host::CellAddress(cell));
}

}  // namespace

ExcelHost::ExcelHost(IDispatch* application) : application_(application) {
  if (application_) application_->AddRef();
}

ExcelHost::~ExcelHost() {
  if (application_) application_->Release();
}

std::optional<host::Cell> ExcelHost::ActiveCell() {
  Var result;
  Call(application_, L"ActiveCell", DISPATCH_PROPERTYGET, {}, &result.v);
  Object cell(result);
  if (!cell.p) return std::nullopt;
  return host::Cell{static_cast<int>(GetLong(cell.p, L"Row")), static_cast<int>(GetLong(cell.p, L"Column"))};
}

std::optional<host::Range> ExcelHost::Selection() {
  Var result;
  Call(application_, L"Selection", DISPATCH_PROPERTYGET, {}, &result.v);
  Object selection(result);
  // A chart or a shape has no cells: only a range answers Row, Column, Rows and Columns.
  if (!selection.p || !HasMember(selection.p, L"Row") || !HasMember(selection.p, L"Rows")) return std::nullopt;
  const host::Cell first{static_cast<int>(GetLong(selection.p, L"Row")),
                         static_cast<int>(GetLong(selection.p, L"Column"))};
  Var rows, columns;
  Call(selection.p, L"Rows", DISPATCH_PROPERTYGET, {}, &rows.v);
  Call(selection.p, L"Columns", DISPATCH_PROPERTYGET, {}, &columns.v);
  Object rows_object(rows), columns_object(columns);
  const long row_count = GetLong(rows_object.p, L"Count");
  const long column_count = GetLong(columns_object.p, L"Count");
  return host::Range{first,
                     {first.row + static_cast<int>(row_count) - 1, first.column + static_cast<int>(column_count) - 1}};
}

platform::Variant ExcelHost::Value(host::Cell cell) {
  Var range, value;
  CellRange(application_, cell, range);
  Call(range.v.pdispVal, L"Value", DISPATCH_PROPERTYGET, {}, &value.v);
  return FromComVariant(value.v);
}

void ExcelHost::SetValue(host::Cell cell, const platform::Variant& value) {
  Var range, converted;
  CellRange(application_, cell, range);
  ToComVariant(value, &converted.v);
  Call(range.v.pdispVal, L"Value", DISPATCH_PROPERTYPUT, {converted.v}, nullptr);
}

std::string ExcelHost::Formula(host::Cell cell) {
  Var range, formula;
  CellRange(application_, cell, range);
  Call(range.v.pdispVal, L"Formula", DISPATCH_PROPERTYGET, {}, &formula.v);
  return platform::AsText(FromComVariant(formula.v));
}

void ExcelHost::SetFormula(host::Cell cell, std::string_view formula) {
  Var range, text;
  CellRange(application_, cell, range);
  Call(range.v.pdispVal, L"Formula", DISPATCH_PROPERTYPUT, {Var::Text(formula, text)->v}, nullptr);
}

platform::Variant ExcelHost::Evaluate(std::string_view expression) {
  Var text, result;
  Call(application_, L"Evaluate", DISPATCH_METHOD, {Var::Text(expression, text)->v}, &result.v);
  return FromComVariant(result.v);
}

host::Calculation ExcelHost::GetCalculation() {
  const long mode = GetLong(application_, L"Calculation");
  if (mode == kXlCalculationManual) return host::Calculation::kManual;
  if (mode == kXlCalculationSemiautomatic) return host::Calculation::kSemiAutomatic;
  return host::Calculation::kAutomatic;
}

void ExcelHost::SetCalculation(host::Calculation mode) {
  const long value = mode == host::Calculation::kManual          ? kXlCalculationManual
                     : mode == host::Calculation::kSemiAutomatic ? kXlCalculationSemiautomatic
                                                                 : kXlCalculationAutomatic;
  Call(application_, L"Calculation", DISPATCH_PROPERTYPUT, {Long(value)}, nullptr);
}

void ExcelHost::CalculateFull() { Call(application_, L"CalculateFull", DISPATCH_METHOD, {}, nullptr); }

void ExcelHost::NewWorkbook() {
  Var workbooks, added;
  Call(application_, L"Workbooks", DISPATCH_PROPERTYGET, {}, &workbooks.v);
  Object books(workbooks);
  Call(books.p, L"Add", DISPATCH_METHOD, {}, &added.v);
}

void ExcelHost::Replace(std::string_view what, std::string_view replacement) {
  Var sheet_result, cells_result, what_text, replacement_text, ignored;
  Call(application_, L"ActiveSheet", DISPATCH_PROPERTYGET, {}, &sheet_result.v);
  Object sheet(sheet_result);
  Call(sheet.p, L"Cells", DISPATCH_PROPERTYGET, {}, &cells_result.v);
  Object cells(cells_result);
  Call(cells.p, L"Replace", DISPATCH_METHOD,
       {Var::Text(what, what_text)->v, Var::Text(replacement, replacement_text)->v, Long(kXlPart)}, &ignored.v);
}

}  // namespace tallyx::addin
