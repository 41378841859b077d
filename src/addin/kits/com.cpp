// The parts of com.h that are not templates: the scoped VARIANT's makers, the late-bound call and the
// failure of an exception.
#include "addin/kits/com.h"

#include <exception>
#include <new>
#include <vector>

#include "addin/kits/com_variant.h"

namespace tallyx::addin {
namespace {

// The strings an IDispatch::Invoke may leave in its EXCEPINFO, freed whatever happens.
struct ExceptionInfo {
  // Zero-initialised so that the destructor's frees see null BSTRs when Invoke fills nothing in;
  // SysFreeString does nothing with null.
  EXCEPINFO info{};
  ~ExceptionInfo() {
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
  }
  // Not copyable: a copy would free the same BSTRs twice.
  ExceptionInfo() = default;
  ExceptionInfo(const ExceptionInfo&) = delete;
  ExceptionInfo& operator=(const ExceptionInfo&) = delete;
};

// Copies of a call's arguments, cleared whatever happens.
struct ArgumentCopies {
  std::vector<VARIANT> items;
  // Each copy starts as VT_EMPTY, because VariantCopy clears its destination before copying and
  // the destructor clears every item, including those never reached when a copy fails.
  explicit ArgumentCopies(size_t n) : items(n) {
    for (VARIANT& v : items) VariantInit(&v);
  }
  ~ArgumentCopies() {
    for (VARIANT& v : items) VariantClear(&v);
  }
  ArgumentCopies(const ArgumentCopies&) = delete;
  ArgumentCopies& operator=(const ArgumentCopies&) = delete;
};

// GetIDsOfNames takes a non-const array of names, and a string_view need not end in a null, so the
// name is copied into an owned, terminated string first.
HRESULT IdOfName(IDispatch* object, std::wstring_view name, DISPID* id) {
  std::wstring member(name);
  LPOLESTR names[] = {member.data()};
  return object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, id);
}

}  // namespace

// Allocates by length, so embedded nulls survive; the type is set only after the allocation
// succeeds, so a failed result is still VT_EMPTY when it is destroyed.
ScopedVariant ScopedVariant::Text(std::wstring_view text) {
  ScopedVariant out;
  out.v_.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  if (!out.v_.bstrVal) throw std::bad_alloc();
  out.v_.vt = VT_BSTR;
  return out;
}

ScopedVariant ScopedVariant::Long(long n) noexcept {
  ScopedVariant out;
  out.v_.vt = VT_I4;
  out.v_.lVal = n;
  return out;
}

ScopedVariant ScopedVariant::Bool(bool b) noexcept {
  ScopedVariant out;
  out.v_.vt = VT_BOOL;
  out.v_.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
  return out;
}

// Retain takes a reference and Detach hands it to the VARIANT, so the destructor's VariantClear
// releases exactly that one; a null object gives a VT_DISPATCH holding null.
ScopedVariant ScopedVariant::Object(IDispatch* object) noexcept {
  ScopedVariant out;
  out.v_.vt = VT_DISPATCH;
  out.v_.pdispVal = ComPtr<IDispatch>::Retain(object).Detach();
  return out;
}

// Hands back a new reference either way; a VT_BYREF value with a null pointer gives null rather
// than being read through.
ComPtr<IDispatch> ScopedVariant::Dispatch() const noexcept {
  if (v_.vt == VT_DISPATCH) return ComPtr<IDispatch>::Retain(v_.pdispVal);
  if (v_.vt == (VT_DISPATCH | VT_BYREF) && v_.ppdispVal) return ComPtr<IDispatch>::Retain(*v_.ppdispVal);
  return nullptr;
}

HRESULT CallById(IDispatch* object, DISPID id, WORD flags, std::initializer_list<VARIANT> args, VARIANT* result,
                 std::wstring* description) noexcept {
  return ComGuard([&]() -> HRESULT {
    if (!object) return E_POINTER;
    // DISPPARAMS holds the arguments last to first.
    ArgumentCopies copies(args.size());
    // Fills from the back: for arguments {a, b, c}, a goes to items[2] and c to items[0].
    size_t slot = args.size();
    for (const VARIANT& arg : args) {
      const HRESULT copied = VariantCopy(&copies.items[--slot], const_cast<VARIANT*>(&arg));  // only read
      if (FAILED(copied)) return copied;
    }
    // Lives as long as params, which points at it during Invoke.
    DISPID put_id = DISPID_PROPERTYPUT;
    DISPPARAMS params{copies.items.empty() ? nullptr : copies.items.data(), nullptr,
                      static_cast<UINT>(copies.items.size()), 0};
    // A property put needs its value named DISPID_PROPERTYPUT; that value is items[0], the last
    // argument given.
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
      params.rgdispidNamedArgs = &put_id;
      params.cNamedArgs = 1;
    }
    ExceptionInfo exception;
    UINT argument_error = 0;
    HRESULT hr =
        object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, &exception.info, &argument_error);
    // Some objects fill EXCEPINFO only on request; this must run before scode and the description
    // are read.
    if (hr == DISP_E_EXCEPTION && exception.info.pfnDeferredFillIn) exception.info.pfnDeferredFillIn(&exception.info);
    // An exception that gives only a wCode, or a non-failing scode, leaves the result as
    // DISP_E_EXCEPTION.
    if (hr == DISP_E_EXCEPTION && FAILED(exception.info.scode)) hr = exception.info.scode;
    // Copied by SysStringLen, so embedded nulls are kept, and only when the call failed.
    if (FAILED(hr) && description && exception.info.bstrDescription) {
      *description = std::wstring(exception.info.bstrDescription, SysStringLen(exception.info.bstrDescription));
    }
    return hr;
  });
}

HRESULT CallByName(IDispatch* object, std::wstring_view name, WORD flags, std::initializer_list<VARIANT> args,
                   VARIANT* result, std::wstring* description) noexcept {
  return ComGuard([&]() -> HRESULT {
    if (!object) return E_POINTER;
    DISPID id = DISPID_UNKNOWN;
    const HRESULT hr = IdOfName(object, name, &id);
    if (FAILED(hr)) return hr;
    return CallById(object, id, flags, args, result, description);
  });
}

bool HasMember(IDispatch* object, std::wstring_view name) noexcept {
  DISPID id = DISPID_UNKNOWN;
  // The id found is dropped; a throw while copying the name becomes a failure through ComGuard, so
  // the answer is false.
  return object && SUCCEEDED(ComGuard([&] { return IdOfName(object, name, &id); }));
}

// Classifies the exception by rethrowing it; called with no exception being handled, the bare
// throw calls std::terminate.
HRESULT FailureOfCurrentException(std::wstring* message) noexcept {
  auto say = [message](const char* what) noexcept {
    if (!message) return;
    try {
      *message = Utf16(what ? what : "");
    } catch (...) {
      message->clear();
    }
  };
  try {
    throw;
  } catch (const std::bad_alloc&) {
    say("Out of memory");
    return E_OUTOFMEMORY;
  } catch (const std::exception& e) {
    say(e.what());
    return E_FAIL;
  } catch (...) {
    say("Unexpected failure");
    return E_FAIL;
  }
}

}  // namespace tallyx::addin
