// A COM client of the registered add-in, run under Wine after registration:
//   tallyx_addin_client DLL_PATH DATA_SET_DIR
// checks the registered type library against the function table, calls that must fail (and how they fail),
// arguments as Excel passes them (cell references, references to values, multi-cell ranges, missing
// arguments), the VARIANT conversions, the class factory, and the COM helpers: reference counts through
// ComPtr and ScopedVariant, and exceptions kept inside a COM method. Prints PASS last when every check held.
#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "addin/extensibility.h"
#include "addin/kits/com.h"
#include "addin/kits/com_variant.h"
#include "addin/tallyx10_object.h"
#include "addin/type_library_ids.h"
#include "checks.h"
#include "functions/function_table.h"
#include "tallyx_h.h"

namespace {

using tallyx::addin::ComGuard;
using tallyx::addin::ComPtr;
using tallyx::addin::FromComVariant;
using tallyx::addin::ScopedVariant;
using tallyx::addin::ToComVariant;
using tallyx::addin::Utf16;
using tallyx::addin::Utf8;
using tallyx::functions::FunctionTable;
using tallyx::platform::Variant;

struct Var {
  VARIANT v;
  Var() { VariantInit(&v); }
  explicit Var(const wchar_t* text) {
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(text);
  }
  ~Var() { VariantClear(&v); }
  Var(const Var&) = delete;
  Var& operator=(const Var&) = delete;
};

std::string Text(BSTR b) { return b ? Utf8(std::wstring_view(b, SysStringLen(b))) : std::string(); }

GUID Guid(const char* text) {
  GUID guid{};
  CLSIDFromString(Utf16(std::string("{") + text + "}").c_str(), &guid);
  return guid;
}

// A Range as Excel passes it for a cell reference: an object whose default property is the cell's value.
// A broken one throws a C++ exception from Invoke. `destroyed` (may be null) is set when it goes.
class FakeRange final : public IDispatch {
 public:
  explicit FakeRange(const VARIANT& value, bool broken = false, bool* destroyed = nullptr)
      : broken_(broken), destroyed_(destroyed) {
    VariantInit(&value_);
    VariantCopy(&value_, const_cast<VARIANT*>(&value));  // VariantCopy only reads its source
  }
  ~FakeRange() {
    VariantClear(&value_);
    if (destroyed_) *destroyed_ = true;
  }
  // The reference count, without changing it.
  ULONG References() {
    AddRef();
    return Release();
  }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
      *object = this;
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return references_.Add(); }
  ULONG STDMETHODCALLTYPE Release() override { return references_.Release(this); }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                                   UINT*) override {
    if (broken_) throw std::runtime_error("the range object failed");
    if (id != DISPID_VALUE || !(flags & DISPATCH_PROPERTYGET) || params->cArgs != 0) return DISP_E_MEMBERNOTFOUND;
    return VariantCopy(result, &value_);
  }

 private:
  VARIANT value_;
  bool broken_;
  bool* destroyed_;
  tallyx::addin::ReferenceCount references_;
};

// Calls a method by dispatch identifier through IDispatch::Invoke, arguments first to last.
struct InvokeResult {
  HRESULT hr;
  std::string text;         // the result as text when it is a BSTR
  std::string description;  // the exception's description when the call failed
  VARTYPE type = VT_EMPTY;
  LONGLONG currency = 0;  // the result x 10,000 when it is a VT_CY
  double number = 0;      // the result when it is a VT_R8
};

InvokeResult Call(IDispatch* object, DISPID id, std::vector<VARIANT*> args) {
  std::vector<VARIANT> reversed;
  for (auto it = args.rbegin(); it != args.rend(); ++it) reversed.push_back(**it);
  DISPPARAMS params = {reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  Var result;
  EXCEPINFO exception{};
  InvokeResult out;
  out.hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &params, &result.v,
                          &exception, nullptr);
  out.type = result.v.vt;
  if (result.v.vt == VT_BSTR) out.text = Text(result.v.bstrVal);
  if (result.v.vt == VT_CY) out.currency = result.v.cyVal.int64;
  if (result.v.vt == VT_R8) out.number = result.v.dblVal;
  out.description = Text(exception.bstrDescription);
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  return out;
}

void CheckTypeLibrary() {
  ComPtr<ITypeLib> library;
  CHECK(SUCCEEDED(LoadRegTypeLib(LIBID_Tallyx, 1, 0, LOCALE_NEUTRAL, library.Receive())));
  if (!library) return;
  BSTR name = nullptr;
  library->GetDocumentation(-1, &name, nullptr, nullptr, nullptr);
  CHECK_EQ_TEXT(Text(name), tallyx::addin::kLibraryName, "library name");
  SysFreeString(name);

  ComPtr<ITypeInfo> coclass;
  CHECK(SUCCEEDED(library->GetTypeInfoOfGuid(CLSID_Tallyx10, coclass.Receive())));
  if (coclass) {
    coclass->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
    CHECK_EQ_TEXT(Text(name), tallyx::addin::kClassName, "class name");
    SysFreeString(name);
  }

  ComPtr<ITypeInfo> dispatch;
  CHECK(SUCCEEDED(library->GetTypeInfoOfGuid(IID_ITallyx10, dispatch.Receive())));
  if (!dispatch) return;
  TYPEATTR* attr = nullptr;
  dispatch->GetTypeAttr(&attr);
  CHECK(attr && (attr->wTypeFlags & TYPEFLAG_FDUAL));
  if (attr) dispatch->ReleaseTypeAttr(attr);
  // The vtable side of the dual interface lists exactly our methods, in order.
  HREFTYPE vtable_ref = 0;
  ComPtr<ITypeInfo> vtable;
  CHECK(SUCCEEDED(dispatch->GetRefTypeOfImplType(-1, &vtable_ref)));
  CHECK(SUCCEEDED(dispatch->GetRefTypeInfo(vtable_ref, vtable.Receive())));
  if (!vtable) return;
  const ComPtr<ITypeInfo2> vtable2 = vtable.As<ITypeInfo2>(IID_ITypeInfo2);
  CHECK(vtable2);
  vtable->GetTypeAttr(&attr);
  const auto& table = FunctionTable();
  CHECK(attr && attr->typekind == TKIND_INTERFACE && attr->cFuncs == table.size());
  const GUID help_id = Guid(tallyx::addin::kParameterHelpId);
  for (UINT i = 0; attr && i < attr->cFuncs && i < table.size(); ++i) {
    const auto& f = table[i];
    const std::string where(f.name);
    FUNCDESC* desc = nullptr;
    if (FAILED(vtable->GetFuncDesc(i, &desc))) {
      CHECK(!"GetFuncDesc");
      continue;
    }
    CHECK(desc->memid == f.dispid);
    CHECK(desc->invkind == INVOKE_FUNC);
    CHECK(desc->cParams == static_cast<SHORT>(f.parameters.size() + 1));
    BSTR names[8] = {};
    UINT count = 0;
    vtable->GetNames(desc->memid, names, 8, &count);
    CHECK(count == f.parameters.size() + 2);
    CHECK_EQ_TEXT(Text(names[0]), std::string(f.name), where);
    for (size_t p = 0; p < f.parameters.size() && p + 1 < count; ++p) {
      CHECK_EQ_TEXT(Text(names[p + 1]), std::string(f.parameters[p].name), where);
    }
    for (BSTR& n : names) SysFreeString(n);
    BSTR help = nullptr;
    vtable->GetDocumentation(desc->memid, nullptr, &help, nullptr, nullptr);
    CHECK_EQ_TEXT(Text(help), std::string(f.help), where + " help");
    SysFreeString(help);
    for (SHORT p = 0; p < desc->cParams; ++p) {
      const ELEMDESC& param = desc->lprgelemdescParam[p];
      const USHORT flags = param.paramdesc.wParamFlags;
      if (p + 1 == desc->cParams) {
        CHECK(param.tdesc.vt == VT_PTR && param.tdesc.lptdesc->vt == VT_VARIANT);
        CHECK((flags & PARAMFLAG_FOUT) && (flags & PARAMFLAG_FRETVAL));
        continue;
      }
      CHECK(param.tdesc.vt == VT_VARIANT);
      CHECK((flags & PARAMFLAG_FIN) && !(flags & PARAMFLAG_FOUT));
      CHECK(static_cast<bool>(flags & PARAMFLAG_FOPT) == (p > 0));  // Company is required, the rest optional
      Var data;
      if (vtable2 && SUCCEEDED(vtable2->GetParamCustData(i, p, help_id, &data.v)) && data.v.vt == VT_BSTR) {
        CHECK_EQ_TEXT(Text(data.v.bstrVal), std::string(f.parameters[p].help), where + " parameter help");
      } else {
        CHECK_EQ_TEXT("(none)", std::string(f.parameters[p].help), where + " parameter help");
      }
    }
    vtable->ReleaseFuncDesc(desc);
  }
  if (attr) vtable->ReleaseTypeAttr(attr);
}

void CheckConversions() {
  struct Case {
    VARTYPE vt;
    void (*set)(VARIANT&);
    Variant expected;
  };
  const Case cases[] = {
      {VT_I2, [](VARIANT& v) { v.iVal = -7; }, Variant::Integer(-7)},
      {VT_UI4, [](VARIANT& v) { v.ulVal = 3000000000u; }, Variant::Double(3000000000.0)},
      {VT_R8, [](VARIANT& v) { v.dblVal = 1000000; }, Variant::Double(1000000)},
      {VT_BOOL, [](VARIANT& v) { v.boolVal = VARIANT_TRUE; }, Variant::Boolean(true)},
      {VT_CY, [](VARIANT& v) { v.cyVal.int64 = 12345678; }, Variant::FromCurrency(12345678)},
      {VT_DATE, [](VARIANT& v) { v.date = 46113.5; }, Variant::FromOleDate(46113.5)},
      {VT_DECIMAL, [](VARIANT& v) { VarDecFromR8(2.5, &v.decVal); }, Variant::Double(2.5)},
      {VT_ERROR, [](VARIANT& v) { v.scode = static_cast<SCODE>(0x800A07FA); }, Variant::Error(2042)},  // #N/A
      {VT_ERROR, [](VARIANT& v) { v.scode = DISP_E_PARAMNOTFOUND; }, Variant()},  // a missing argument
      {VT_NULL, [](VARIANT&) {}, Variant()},
  };
  for (const Case& c : cases) {
    Var in;
    c.set(in.v);
    in.v.vt = c.vt;  // after set: VarDecFromR8 writes the whole VARIANT
    Variant got;
    try {
      got = FromComVariant(in.v);
    } catch (const std::exception& e) {
      std::printf("  conversion of vt %d threw %s\n", c.vt, e.what());
    }
    if (!(got == c.expected)) std::printf("  conversion of vt %d\n", c.vt);
    CHECK(got == c.expected);
  }
  // Texts: UTF-16 outside, UTF-8 inside, both ways.
  const std::string utf8 = "Caf\xC3\xA9 \xE2\x82\xAC 100 \xF0\x9F\x93\x88";
  Var text(L"Caf\u00E9 \u20AC 100 \U0001F4C8");
  CHECK(FromComVariant(text.v) == Variant::Text(utf8));
  Var back;
  ToComVariant(Variant::Text(utf8), &back.v);
  CHECK(back.v.vt == VT_BSTR && std::wstring(back.v.bstrVal) == L"Caf\u00E9 \u20AC 100 \U0001F4C8");
  // The other result kinds keep their VARIANT types.
  Var number, date, error;
  ToComVariant(Variant::Integer(20), &number.v);
  CHECK(number.v.vt == VT_I4 && number.v.lVal == 20);
  ToComVariant(Variant::FromOleDate(46113.0), &date.v);
  CHECK(date.v.vt == VT_DATE && date.v.date == 46113.0);
  ToComVariant(Variant::Error(2042), &error.v);
  CHECK(error.v.vt == VT_ERROR && static_cast<unsigned>(error.v.scode) == 0x800A07FAu);
}

void CheckCalls(const std::wstring& data_set) {
  ComPtr<ITallyx10> tallyx;
  CLSID by_name{};
  CHECK(SUCCEEDED(CLSIDFromProgID(L"Tallyx.Tallyx10", &by_name)) && by_name == CLSID_Tallyx10);
  CHECK(
      SUCCEEDED(CoCreateInstance(CLSID_Tallyx10, nullptr, CLSCTX_INPROC_SERVER, IID_ITallyx10, tallyx.ReceiveVoid())));
  if (!tallyx) return;
  const std::string name = "Caf\xC3\xA9 M\xC3\xBCller (Pty) Ltd";
  const DISPID kCompanyDetails = 3, kGLBalance = 7, kSLAge = 18;
  Var company(data_set.c_str()), field_name(L"NAME");

  // Through the vtable: a result, then a failed call with its error information.
  {
    Var result;
    CHECK(tallyx->CompanyDetails(company.v, field_name.v, &result.v) == S_OK);
    CHECK(result.v.vt == VT_BSTR && Text(result.v.bstrVal) == name);
    Var na, failed;
    na.v.vt = VT_ERROR;
    na.v.scode = static_cast<SCODE>(0x800A07FA);  // a cell showing #N/A
    CHECK(FAILED(tallyx->CompanyDetails(company.v, na.v, &failed.v)));
    CHECK(failed.v.vt == VT_EMPTY);
    const auto supports = tallyx.As<ISupportErrorInfo>(IID_ISupportErrorInfo);
    CHECK(supports && supports->InterfaceSupportsErrorInfo(IID_ITallyx10) == S_OK);
    ComPtr<IErrorInfo> info;
    CHECK(GetErrorInfo(0, info.Receive()) == S_OK && info);
    if (info) {
      BSTR description = nullptr;
      info->GetDescription(&description);
      CHECK(!Text(description).empty());
      SysFreeString(description);
    }
  }

  // Through IDispatch, as Excel calls: failures are DISP_E_EXCEPTION with a description.
  {
    Var na;
    na.v.vt = VT_ERROR;
    na.v.scode = static_cast<SCODE>(0x800A07FA);
    const InvokeResult error_argument = Call(tallyx.get(), kCompanyDetails, {&company.v, &na.v});
    CHECK(error_argument.hr == DISP_E_EXCEPTION && !error_argument.description.empty());
    Var account(L"1000000"), period(L"YEAR TO DATE");
    // A number comes back as a double.
    CHECK(Call(tallyx.get(), kGLBalance, {&company.v, &account.v, &period.v}).type == VT_R8);
    // A currency that is not in the file has the rate 1, as a currency value rather than a double.
    const DISPID kGetExchangeRate = 4, kSLDetail = 12;
    Var no_currency(L"9"), first_period(L"1"), this_year(L"0");
    const InvokeResult rate =
        Call(tallyx.get(), kGetExchangeRate, {&company.v, &no_currency.v, &first_period.v, &this_year.v});
    CHECK(rate.hr == S_OK && rate.type == VT_CY && rate.currency == 10000);
    // A customer's last payment date is in the user's short date format.
    Var customer(L"C001"), last_credit(L"LASTCREDIT");
    SYSTEMTIME paid{};
    paid.wYear = 2026;
    paid.wMonth = 12;
    paid.wDay = 5;
    wchar_t short_date[64] = {};
    CHECK(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &paid, nullptr, short_date, 64) > 0);
    CHECK(Call(tallyx.get(), kSLDetail, {&company.v, &customer.v, &last_credit.v}).text ==
          Utf8(std::wstring_view(short_date)));

    // SLAge at a date cell's value and at a date typed in the user's short date format: C001 owes 1000 of
    // 1 December and 150.50 of 20 December, aged at 10 January 2027 in 30-day buckets.
    {
      Var bucket(L"2"), at_date;
      at_date.v.vt = VT_DATE;
      at_date.v.date = 46397.0;  // 2027-01-10
      const InvokeResult by_date = Call(tallyx.get(), kSLAge, {&company.v, &customer.v, &bucket.v, &at_date.v});
      CHECK(by_date.hr == S_OK && by_date.type == VT_R8 && by_date.number == 1000);
      SYSTEMTIME aged{};
      aged.wYear = 2027;
      aged.wMonth = 1;
      aged.wDay = 10;
      wchar_t typed[64] = {};
      CHECK(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &aged, nullptr, typed, 64) > 0);
      Var as_text(typed);
      const InvokeResult by_text = Call(tallyx.get(), kSLAge, {&company.v, &customer.v, &bucket.v, &as_text.v});
      CHECK(by_text.hr == S_OK && by_text.type == VT_R8 && by_text.number == 1000);
    }

    // The data set is not left open by a failed call: the next call reads it.
    CHECK(Call(tallyx.get(), kCompanyDetails, {&company.v, &field_name.v}).text == name);

    Var extra;
    CHECK(Call(tallyx.get(), kCompanyDetails, {&company.v, &field_name.v, &extra.v}).hr == DISP_E_BADPARAMCOUNT);
    CHECK(Call(tallyx.get(), 999, {&company.v}).hr == DISP_E_MEMBERNOTFOUND);
    LPOLESTR names[] = {const_cast<LPOLESTR>(L"companydetails"), const_cast<LPOLESTR>(L"Field")};
    DISPID ids[2] = {};
    CHECK(tallyx->GetIDsOfNames(IID_NULL, names, 2, LOCALE_USER_DEFAULT, ids) == S_OK && ids[0] == 3 && ids[1] == 1);
    LPOLESTR unknown[] = {const_cast<LPOLESTR>(L"NoSuchFunction")};
    CHECK(tallyx->GetIDsOfNames(IID_NULL, unknown, 1, LOCALE_USER_DEFAULT, ids) == DISP_E_UNKNOWNNAME);
  }

  // Arguments as Excel passes them.
  {
    // A cell reference: a Range whose value is the text.
    VARIANT range_company, range_field;
    range_company.vt = range_field.vt = VT_DISPATCH;
    range_company.pdispVal = new FakeRange(company.v);
    range_field.pdispVal = new FakeRange(field_name.v);
    CHECK(Call(tallyx.get(), kCompanyDetails, {&range_company, &range_field}).text == name);
    VariantClear(&range_company);
    VariantClear(&range_field);

    // A value passed by reference.
    VARIANT by_reference;
    by_reference.vt = VT_BYREF | VT_BSTR;
    by_reference.pbstrVal = &company.v.bstrVal;
    CHECK(Call(tallyx.get(), kCompanyDetails, {&by_reference, &field_name.v}).text == name);

    // A range of cells: its value is an array. One cell counts as that cell; more fail the call.
    for (ULONG rows : {1u, 2u}) {
      SAFEARRAYBOUND bounds[2] = {{rows, 1}, {1, 1}};
      SAFEARRAY* cells = SafeArrayCreate(VT_VARIANT, 2, bounds);
      for (LONG r = 1; r <= static_cast<LONG>(rows); ++r) {
        LONG index[2] = {r, 1};
        SafeArrayPutElement(cells, index, &field_name.v);
      }
      Var values;
      values.v.vt = VT_ARRAY | VT_VARIANT;
      values.v.parray = cells;
      VARIANT range;
      range.vt = VT_DISPATCH;
      range.pdispVal = new FakeRange(values.v);
      const InvokeResult r = Call(tallyx.get(), kCompanyDetails, {&company.v, &range});
      if (rows == 1) {
        CHECK(r.hr == S_OK && r.text == name);
      } else {
        CHECK(r.hr == DISP_E_EXCEPTION && r.description.find("more than one cell") != std::string::npos);
      }
      VariantClear(&range);
    }

    // Arguments left out at the end, or passed as missing, count as empty.
    CHECK(Call(tallyx.get(), kCompanyDetails, {&company.v}).text == "Keyword not recognised");
    Var missing;
    missing.v.vt = VT_ERROR;
    missing.v.scode = DISP_E_PARAMNOTFOUND;
    CHECK(Call(tallyx.get(), kCompanyDetails, {&company.v, &missing.v}).text == "Keyword not recognised");
  }

  // The COM add-in face.
  {
    const auto connection = tallyx.As<tallyx::addin::IDTExtensibility2>(tallyx::addin::kIidExtensibility2);
    CHECK(connection);
    if (connection) {
      VARIANT nothing;
      VariantInit(&nothing);
      const auto application = ComPtr<IDispatch>::Adopt(new FakeRange(nothing));
      CHECK(connection->OnConnection(application.get(), 0, nullptr, nullptr) == S_OK);
      CHECK(connection->OnStartupComplete(nullptr) == S_OK);
      CHECK(connection->OnDisconnection(0, nullptr) == S_OK);
    }
  }
}

// Every AddRef that ComPtr and ScopedVariant make is matched by one Release: the object goes exactly when the
// last holder does.
void CheckReferenceCounts() {
  VARIANT nothing;
  VariantInit(&nothing);
  bool destroyed = false;
  auto* object = new FakeRange(nothing, false, &destroyed);
  {
    const auto owner = ComPtr<IDispatch>::Adopt(object);
    ComPtr<IDispatch> copy = owner;
    CHECK(object->References() == 2);
    const ComPtr<IDispatch> moved = std::move(copy);
    CHECK(!copy && object->References() == 2);
    ScopedVariant held = ScopedVariant::Object(object);
    CHECK(held.type() == VT_DISPATCH && object->References() == 3);
    {
      const ComPtr<IDispatch> from_variant = held.Dispatch();
      CHECK(from_variant.get() == object && object->References() == 4);
      const ComPtr<IUnknown> unknown = owner.As<IUnknown>(IID_IUnknown);
      CHECK(unknown && object->References() == 5);
      CHECK(!owner.As<IClassFactory>(IID_IClassFactory));
    }
    CHECK(object->References() == 3);
    IDispatch* handed_out = nullptr;
    CHECK(owner.CopyTo(&handed_out) == S_OK && handed_out == object);
    ComPtr<IDispatch>::Adopt(handed_out);  // the receiver's reference, dropped at once
    ScopedVariant moved_variant = std::move(held);
    CHECK(held.type() == VT_EMPTY && object->References() == 3);
    moved_variant.Receive();  // cleared before it is filled again
    CHECK(object->References() == 2);
    CHECK(!destroyed);
  }
  CHECK(destroyed);
}

// An exception inside a COM method becomes a failed HRESULT, with its text as the error message.
void CheckExceptionGuard(const std::wstring& data_set) {
  struct Case {
    void (*body)();
    HRESULT expected;
    const char* message;
  };
  const Case cases[] = {
      {[] { throw std::bad_alloc(); }, E_OUTOFMEMORY, "Out of memory"},
      {[] { throw std::runtime_error("the data set is damaged"); }, E_FAIL, "the data set is damaged"},
      {[] { throw 42; }, E_FAIL, "Unexpected failure"},
      {[] {}, S_OK, ""},
  };
  for (const Case& c : cases) {
    std::wstring message;
    CHECK(ComGuard(c.body, &message) == c.expected);
    CHECK_EQ_TEXT(Utf8(message), c.message, "guard message");
  }
  CHECK(ComGuard([] { return S_FALSE; }) == S_FALSE);

  // A cell reference whose object throws, handed to a worksheet function: the call fails as #VALUE! would,
  // through IDispatch and through the vtable, and the object goes on serving calls.
  const auto tallyx = ComPtr<tallyx::addin::Tallyx10Object>::Adopt(new tallyx::addin::Tallyx10Object());
  Var company(data_set.c_str()), field_name(L"NAME");
  VARIANT broken;
  broken.vt = VT_DISPATCH;
  broken.pdispVal = new FakeRange(field_name.v, true);
  const DISPID kCompanyDetails = 3;
  const InvokeResult failed = Call(tallyx.get(), kCompanyDetails, {&company.v, &broken});
  CHECK(failed.hr == DISP_E_EXCEPTION && failed.description.find("cell reference") != std::string::npos);
  Var result;
  CHECK(FAILED(tallyx->CompanyDetails(company.v, broken, &result.v)) && result.v.vt == VT_EMPTY);
  CHECK(Call(tallyx.get(), kCompanyDetails, {&company.v, &field_name.v}).hr == S_OK);
  VariantClear(&broken);
}

void CheckClassFactory(const std::wstring& dll_path) {
  HMODULE dll = LoadLibraryW(dll_path.c_str());
  CHECK(dll != nullptr);
  if (!dll) return;
  using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
  using CanUnloadNow = HRESULT(STDAPICALLTYPE*)();
  auto get_class_object =
      reinterpret_cast<GetClassObject>(reinterpret_cast<void (*)()>(GetProcAddress(dll, "DllGetClassObject")));
  auto can_unload =
      reinterpret_cast<CanUnloadNow>(reinterpret_cast<void (*)()>(GetProcAddress(dll, "DllCanUnloadNow")));
  CHECK(get_class_object && can_unload);
  if (!get_class_object || !can_unload) return;
  void* object = nullptr;
  CHECK(get_class_object(IID_ITallyx10, IID_IClassFactory, &object) == CLASS_E_CLASSNOTAVAILABLE);
  ComPtr<IClassFactory> factory;
  CHECK(get_class_object(CLSID_Tallyx10, IID_IClassFactory, factory.ReceiveVoid()) == S_OK);
  if (!factory) return;
  CHECK(can_unload() == S_FALSE);
  IUnknown* outer = factory.get();
  CHECK(factory->CreateInstance(outer, IID_IUnknown, &object) == CLASS_E_NOAGGREGATION);
  CHECK(factory->CreateInstance(nullptr, IID_IClassFactory, &object) == E_NOINTERFACE);
  ComPtr<IDispatch> dispatch;
  CHECK(factory->CreateInstance(nullptr, IID_IDispatch, dispatch.ReceiveVoid()) == S_OK);
  factory.Reset();
  CHECK(can_unload() == S_FALSE);  // the object keeps the DLL loaded
  dispatch.Reset();
  CHECK(can_unload() == S_OK);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fputs("usage: tallyx_addin_client DLL_PATH DATA_SET_DIR\n", stderr);
    return 2;
  }
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  CheckConversions();
  CheckTypeLibrary();
  CheckCalls(argv[2]);
  CheckClassFactory(argv[1]);
  CheckReferenceCounts();
  CheckExceptionGuard(argv[2]);
  CoUninitialize();
  if (g_failures == 0) {
    std::puts("PASS");
    return 0;
  }
  std::printf("%d checks failed\n", g_failures);
  return 1;
}
