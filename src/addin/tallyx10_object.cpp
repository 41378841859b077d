// The Tallyx10 object: its IUnknown and IDispatch, the worksheet functions' vtable entries, and the COM
// add-in and ribbon faces. Every method body runs inside ComGuard.
#include "addin/tallyx10_object.h"

#include <iterator>
#include <new>
#include <vector>

#include "addin/addin_session.h"
#include "addin/kits/com.h"
#include "addin/kits/com_variant.h"
#include "addin/kits/command_error.h"
#include "addin/kits/dll_module.h"
#include "addin/kits/task_dialog.h"
#include "addin/version_reader.h"
#include "functions/function_table.h"
#include "functions/tallyx10.h"
#include "platform/text.h"

namespace tallyx::addin {
namespace {

using functions::FunctionInfo;
using functions::FunctionTable;

// Used as the source for both the thread's error information and EXCEPINFO, so vtable and dispatch
// callers see the same source.
constexpr wchar_t kErrorSource[] = L"Tallyx";

// Builds an error object tagged with ITallyx10's IID, which is the one IID
// InterfaceSupportsErrorInfo accepts, and makes it the thread's error information. If
// CreateErrorInfo fails, nothing is set and the caller still returns its failure HRESULT.
void SetThreadError(const std::wstring& message) noexcept {
  ComPtr<ICreateErrorInfo> create;
  if (FAILED(CreateErrorInfo(create.Receive()))) return;
  create->SetGUID(IID_ITallyx10);
  create->SetSource(const_cast<LPOLESTR>(kErrorSource));
  create->SetDescription(const_cast<LPOLESTR>(message.c_str()));
  if (const auto info = create.As<IErrorInfo>(IID_IErrorInfo)) SetErrorInfo(0, info.get());
}

// Scans the table in order. On a match, `index` holds the position that Run takes. With no match
// it returns null and `index` is left equal to the table size.
const FunctionInfo* FunctionByDispid(DISPID id, size_t& index) {
  const auto& table = FunctionTable();
  for (index = 0; index < table.size(); ++index) {
    if (table[index].dispid == id) return &table[index];
  }
  return nullptr;
}

// A null name counts as empty. Upper-casing only ASCII makes parameter matching ignore ASCII case
// alone.
std::string UpperName(LPOLESTR name) { return platform::UpperAscii(Utf8(name ? name : L"")); }

}  // namespace

// The module reference taken here keeps the DLL counted as in use while this object lives. The
// destructor gives it back only after the module and the cached type information are dropped.
Tallyx10Object::Tallyx10Object() { AddModuleReference(); }

Tallyx10Object::~Tallyx10Object() {
  module_.reset();
  type_info_.Reset();
  ReleaseModuleReference();
}

// IUnknown, IDispatch and ITallyx10 all yield the same ITallyx10 pointer, which keeps COM
// identity. The add-in and ribbon faces are member objects that forward back here. Every success
// adds a reference to the whole object.
HRESULT Tallyx10Object::QueryInterface(REFIID riid, void** object) {
  return ComGuard([&]() -> HRESULT {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_ITallyx10) {
      *object = static_cast<ITallyx10*>(this);
    } else if (riid == IID_ISupportErrorInfo) {
      *object = static_cast<ISupportErrorInfo*>(this);
    } else if (riid == kIidExtensibility2) {
      *object = static_cast<IDTExtensibility2*>(&connection_);
    } else if (riid == kIidRibbonExtensibility) {
      *object = static_cast<IRibbonExtensibility*>(&ribbon_);
    } else {
      *object = nullptr;
      // COM requires the out pointer to be nulled on failure.
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  });
}

// Connection and Ribbon forward AddRef and Release here, so one count covers every face of the
// object.
ULONG Tallyx10Object::AddRef() { return references_.Add(); }
ULONG Tallyx10Object::Release() { return references_.Release(this); }

// Throws std::bad_alloc when the DLL's path cannot be held; the caller's guard takes it.
ITypeInfo* Tallyx10Object::DispatchTypeInfo() {
  // The type information is cached after the first successful load. A failed load leaves the cache
  // empty, so the next call tries again. REGKIND_NONE loads the library without registering it.
  if (type_info_) return type_info_.get();
  ComPtr<ITypeLib> library;
  if (SUCCEEDED(LoadTypeLibEx(ModulePath().c_str(), REGKIND_NONE, library.Receive()))) {
    library->GetTypeInfoOfGuid(IID_ITallyx10, type_info_.Receive());
  }
  return type_info_.get();
}

HRESULT Tallyx10Object::GetTypeInfoCount(UINT* count) {
  return ComGuard([&]() -> HRESULT {
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
  });
}

HRESULT Tallyx10Object::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
  return ComGuard([&]() -> HRESULT {
    if (!info) return E_POINTER;
    *info = nullptr;
    // Only index 0 exists, which matches the count of 1 that GetTypeInfoCount reports.
    if (index != 0) return DISP_E_BADINDEX;
    // Retain adds a reference, so CopyTo hands the caller one of its own while the cache keeps its
    // own.
    const auto type_info = ComPtr<ITypeInfo>::Retain(DispatchTypeInfo());
    if (!type_info) return TYPE_E_CANTLOADLIBRARY;
    return type_info.CopyTo(info);
  });
}

// Names are looked up in the function table, as the type library lists them: a function name gives its
// dispatch identifier, the names after it the positions of its parameters.
HRESULT Tallyx10Object::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  return ComGuard([&]() -> HRESULT {
    // Every id starts as DISPID_UNKNOWN, so a name that is not matched reports that value. Ribbon
    // callback names are tried before function names.
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    if (!names || !ids || count == 0) return E_INVALIDARG;
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    if (const DISPID callback = RibbonCallbackId(names[0])) {
      ids[0] = callback;
      // A callback takes no named parameters. With extra names, ids[0] is still set but the call
      // fails.
      return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
    }
    const FunctionInfo* function = functions::FindFunction(Utf8(names[0] ? names[0] : L""));
    if (!function) return DISP_E_UNKNOWNNAME;
    ids[0] = function->dispid;
    HRESULT hr = S_OK;
    for (UINT i = 1; i < count; ++i) {
      const std::string wanted = UpperName(names[i]);
      // For example, names {F, "account"} set ids[1] to p when parameter p of F is named
      // "Account". If two parameters differ only in case, the later position wins.
      for (size_t p = 0; p < function->parameters.size(); ++p) {
        if (platform::UpperAscii(function->parameters[p].name) == wanted) ids[i] = static_cast<DISPID>(p);
      }
      // One unknown parameter name fails the whole call, yet the other names still receive their
      // ids.
      if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
  });
}

HRESULT Tallyx10Object::Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                               EXCEPINFO* exception, UINT* argument_error) {
  // The locale is ignored.
  return ComGuard([&] { return InvokeFunction(id, riid, flags, params, result, exception, argument_error); });
}

HRESULT Tallyx10Object::InvokeFunction(DISPID id, REFIID riid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                       EXCEPINFO* exception, UINT* argument_error) {
  // The checks run in this order: the interface, then ribbon callbacks, which bypass the function
  // table, then the function and its flags, then the arguments. Only positional arguments are
  // accepted.
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  if (IsRibbonCallback(id)) return InvokeRibbonCallback(id, params, result);
  size_t index = 0;
  const FunctionInfo* function = FunctionByDispid(id, index);
  if (!function || !(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET))) return DISP_E_MEMBERNOTFOUND;
  if (!params) return E_INVALIDARG;
  if (params->cNamedArgs > 0) return DISP_E_NONAMEDARGS;
  // Fewer arguments than parameters are allowed; only extra arguments fail.
  if (params->cArgs > function->parameters.size()) return DISP_E_BADPARAMCOUNT;
  if (argument_error) *argument_error = 0;

  // DISPPARAMS holds the arguments last to first. Arguments Excel leaves out at the end count as empty.
  const VARIANT* args[16] = {};
  const UINT count = params->cArgs;
  // The fixed array caps the count at 16, even for a function that declares more parameters.
  if (count > std::size(args)) return DISP_E_BADPARAMCOUNT;
  // For example, with cArgs 3 and rgvarg {c, b, a}, args becomes {a, b, c}, first to last.
  for (UINT i = 0; i < count; ++i) args[i] = &params->rgvarg[count - 1 - i];

  ScopedVariant value;
  std::wstring message;
  const HRESULT hr = Run(index, args, count, value.Receive(), message);
  // scode carries the real failure, while DISP_E_EXCEPTION tells the caller to read EXCEPINFO. If
  // a SysAllocString fails, that field is null.
  if (FAILED(hr)) {
    if (exception) {
      *exception = EXCEPINFO{};
      exception->scode = hr;
      exception->bstrSource = SysAllocString(kErrorSource);
      exception->bstrDescription = SysAllocString(message.c_str());
    }
    return DISP_E_EXCEPTION;
  }
  // Detach hands the VARIANT to the caller without copying it.
  if (result) *result = value.Detach();  // ownership moves to the caller
  return S_OK;
}

HRESULT Tallyx10Object::InterfaceSupportsErrorInfo(REFIID riid) {
  // Only ITallyx10 has error information, because SetThreadError tags each error with its IID.
  return ComGuard([&] { return riid == IID_ITallyx10 ? S_OK : S_FALSE; });
}

HRESULT Tallyx10Object::Run(size_t index, const VARIANT* const* args, size_t count, VARIANT* result,
                            std::wstring& message) noexcept {
  if (!result) return E_POINTER;
  // The result is initialised first, so a failure at any point can clear it and leave it VT_EMPTY.
  VariantInit(result);
  const HRESULT hr = ComGuard(
      [&] {
        // at() throws std::out_of_range on a bad index, and the guard catches it along with the
        // conversions' and the call's exceptions, filling `message`.
        const FunctionInfo& function = FunctionTable().at(index);
        std::vector<platform::Variant> values;
        values.reserve(count);
        for (size_t i = 0; i < count; ++i) values.push_back(FromComVariant(*args[i]));
        // A fresh Ttallyx10 over the shared add-in session serves each call.
        functions::Ttallyx10 tallyx(AddinSession());
        ToComVariant(tallyx.Call(function, std::move(values)), result);
      },
      &message);
  // This discards a result that was partly written before the failure.
  if (FAILED(hr)) VariantClear(result);
  return hr;
}

HRESULT Tallyx10Object::CallFunction(size_t index, const VARIANT* const* args, size_t count, VARIANT* result) noexcept {
  std::wstring message;
  const HRESULT hr = Run(index, args, count, result, message);
  if (FAILED(hr)) {
    SetThreadError(message);
  } else {
    // On success the thread's error information is cleared, so an error left by an earlier call is
    // not read as this one's.
    SetErrorInfo(0, nullptr);
  }
  return hr;
}

// The COM add-in face.

HRESULT Tallyx10Object::Connection::QueryInterface(REFIID riid, void** object) {
  // Forwarding keeps IDTExtensibility2 on the same identity and reference count as the main
  // object.
  return owner_.QueryInterface(riid, object);
}
ULONG Tallyx10Object::Connection::AddRef() { return owner_.AddRef(); }
ULONG Tallyx10Object::Connection::Release() { return owner_.Release(); }

HRESULT Tallyx10Object::Connection::GetTypeInfoCount(UINT* count) {
  return ComGuard([&]() -> HRESULT {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  });
}
HRESULT Tallyx10Object::Connection::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  return ComGuard([&] {
    if (info) *info = nullptr;
    return DISP_E_BADINDEX;
  });
}
HRESULT Tallyx10Object::Connection::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }
HRESULT Tallyx10Object::Connection::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
  return E_NOTIMPL;
}

TAddInModule& Tallyx10Object::Module() {
  // The module is built on first need, either by OnConnection or by a ribbon callback. The UI and
  // fetcher are function statics that live until the DLL unloads. If make_unique throws, module_
  // stays empty and the next call tries again.
  if (!module_) {
    static WindowsUi ui;
    static WinInetFetcher fetcher;
    AddInServices services;
    services.ui = &ui;
    services.fetcher = &fetcher;
    services.started_by_automation = ProcessStartedByAutomation();
    module_ = std::make_unique<TAddInModule>(std::move(services));
  }
  return *module_;
}

// The connect mode, the add-in instance and the custom array are ignored.
HRESULT Tallyx10Object::Connection::OnConnection(IDispatch* application, int, IDispatch*, SAFEARRAY**) {
  // Out of memory making the module: Excel goes on without the add-in's ribbon, so the connection succeeds.
  ComGuard([&] { owner_.Module().Startup(application); });
  // The guard's result is dropped, so Excel always sees success.
  return S_OK;
}

HRESULT Tallyx10Object::Connection::OnDisconnection(int, SAFEARRAY**) {
  return ComGuard([&] {
    // The module is shut down only if it was made; no module is created just to shut it down.
    if (owner_.module_) owner_.module_->Shutdown();
  });
}

HRESULT Tallyx10Object::Connection::OnAddInsUpdate(SAFEARRAY**) { return S_OK; }
HRESULT Tallyx10Object::Connection::OnStartupComplete(SAFEARRAY**) {
  return ComGuard([&] {
    // Startup runs a second time, with no application, and only when the module already exists.
    if (owner_.module_) owner_.module_->Startup(nullptr);
  });
}
HRESULT Tallyx10Object::Connection::OnBeginShutdown(SAFEARRAY**) { return S_OK; }

// The ribbon face.

HRESULT Tallyx10Object::Ribbon::QueryInterface(REFIID riid, void** object) {
  // Everything forwards to the owner, so the late-bound ribbon callbacks reach the owner's
  // GetIDsOfNames and Invoke, where the callback names resolve.
  return owner_.QueryInterface(riid, object);
}
ULONG Tallyx10Object::Ribbon::AddRef() { return owner_.AddRef(); }
ULONG Tallyx10Object::Ribbon::Release() { return owner_.Release(); }
HRESULT Tallyx10Object::Ribbon::GetTypeInfoCount(UINT* count) { return owner_.GetTypeInfoCount(count); }
HRESULT Tallyx10Object::Ribbon::GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) {
  return owner_.GetTypeInfo(index, lcid, info);
}
HRESULT Tallyx10Object::Ribbon::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) {
  return owner_.GetIDsOfNames(riid, names, count, lcid, ids);
}
HRESULT Tallyx10Object::Ribbon::Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                       VARIANT* result, EXCEPINFO* exception, UINT* argument_error) {
  return owner_.Invoke(id, riid, lcid, flags, params, result, exception, argument_error);
}

// The ribbon id is ignored, so every ribbon gets the same XML. The out pointer is nulled first, so
// a failure leaves it null.
HRESULT Tallyx10Object::Ribbon::GetCustomUI(BSTR, BSTR* ribbon_xml) {
  return ComGuard([&]() -> HRESULT {
    if (!ribbon_xml) return E_POINTER;
    *ribbon_xml = nullptr;
    *ribbon_xml = SysAllocString(RibbonXml().c_str());
    return *ribbon_xml ? S_OK : E_OUTOFMEMORY;
  });
}

// The callbacks get the IRibbonControl (or, for onLoad, the IRibbonUI) as their one argument; getLabel and
// getVisible answer through the result.
HRESULT Tallyx10Object::InvokeRibbonCallback(DISPID id, DISPPARAMS* params, VARIANT* result) noexcept {
  // The result is initialised outside the guard, so it is VT_EMPTY on any failure. Module() builds
  // the module if it does not exist yet.
  if (result) VariantInit(result);
  return ComGuard([&]() -> HRESULT {
    TAddInModule& module = Module();
    switch (id) {
      case kRibbonOnLoad: {
        IDispatch* ribbon_ui = nullptr;
        if (params && params->cArgs >= 1) {
          // DISPPARAMS stores arguments last to first, so the first argument is the last element.
          // Dispatch pointers are accepted by value and by reference; any other type passes null
          // to RibbonLoaded.
          const VARIANT& arg = params->rgvarg[params->cArgs - 1];
          if (arg.vt == VT_DISPATCH) ribbon_ui = arg.pdispVal;
          if (arg.vt == (VT_DISPATCH | VT_BYREF) && arg.ppdispVal) ribbon_ui = *arg.ppdispVal;
        }
        module.RibbonLoaded(ribbon_ui);
        return S_OK;
      }
      // About, MissingAccounts and RetrieveAccounts go through RunCommand, while ViewDetails and
      // ViewTransactions are called directly.
      case kRibbonAbout: RunCommand([&module] { module.About(); }); return S_OK;
      case kRibbonMissingAccounts: RunCommand([&module] { module.MissingAccounts(); }); return S_OK;
      case kRibbonRetrieveAccounts: RunCommand([&module] { module.RetrieveAccounts(); }); return S_OK;
      case kRibbonViewDetails: module.ViewDetails(); return S_OK;
      case kRibbonViewTransactions: module.ViewTransactions(); return S_OK;
      case kRibbonVersionVisible:
        if (result) {
          result->vt = VT_BOOL;
          // VARIANT_TRUE is -1, the value a VT_BOOL needs for true.
          result->boolVal = module.version_label_visible() ? VARIANT_TRUE : VARIANT_FALSE;
        }
        return S_OK;
      case kRibbonVersionLabel:
        if (result) {
          result->bstrVal = SysAllocString(module.version_label_caption().c_str());
          if (!result->bstrVal) return E_OUTOFMEMORY;
          // vt is set only after the allocation succeeds, so a failure leaves the result VT_EMPTY
          // rather than a BSTR holding null.
          result->vt = VT_BSTR;
        }
        return S_OK;
      // Any id outside the eight callbacks lands here.
      default: return DISP_E_MEMBERNOTFOUND;
    }
  });
}

}  // namespace tallyx::addin
