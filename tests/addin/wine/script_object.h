// A scripted IDispatch for the Wine tests: each member is a name with a handler, so that a test can stand in
// for Excel's Application, its ranges and workbooks, or the ribbon's IRibbonUI, and record what it was asked.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <functional>
#include <string>
#include <vector>

#include "addin/kits/com.h"

namespace tallyx::testing {

class ScriptObject final : public IDispatch {
 public:
  // flags: DISPATCH_...; args in their natural order (first argument first).
  using Handler = std::function<HRESULT(WORD flags, const std::vector<VARIANT*>& args, VARIANT* result)>;

  ScriptObject() = default;
  void On(const std::wstring& name, Handler handler) { members_.push_back({name, std::move(handler)}); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
      *object = static_cast<IDispatch*>(this);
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
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    for (size_t m = 0; m < members_.size(); ++m) {
      if (_wcsicmp(members_[m].name.c_str(), names[0]) == 0) {
        ids[0] = static_cast<DISPID>(m + 1);
        return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
      }
    }
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* exception, UINT*) override {
    if (id == DISPID_VALUE) {  // the default member: a member named Value answers it, as a Range's does
      for (size_t m = 0; m < members_.size(); ++m) {
        if (_wcsicmp(members_[m].name.c_str(), L"Value") == 0) id = static_cast<DISPID>(m + 1);
      }
    }
    if (id < 1 || static_cast<size_t>(id) > members_.size()) return DISP_E_MEMBERNOTFOUND;
    std::vector<VARIANT*> args;
    for (UINT i = params->cArgs; i > 0; --i) args.push_back(&params->rgvarg[i - 1]);
    if (result) VariantInit(result);
    const HRESULT hr = members_[id - 1].handler(flags, args, result);
    if (hr == DISP_E_EXCEPTION && exception) {
      *exception = EXCEPINFO{};
      exception->bstrDescription = SysAllocString(L"The stand-in refused");
      exception->scode = E_FAIL;
    }
    return hr;
  }

 private:
  friend class addin::ReferenceCount;  // deletes it with the last reference
  ~ScriptObject() = default;
  struct Member {
    std::wstring name;
    Handler handler;
  };
  std::vector<Member> members_;
  addin::ReferenceCount references_;
};

}  // namespace tallyx::testing
