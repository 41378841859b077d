// Tallyx10, the one COM class of the add-in, in both its roles: the automation object whose ITallyx10
// methods are the worksheet functions, and the COM add-in that Excel connects through IDTExtensibility2 and
// asks for its ribbon through IRibbonExtensibility. The ribbon's callbacks arrive through this object's
// IDispatch, under names no worksheet function has.
//
// Each method converts its VARIANT arguments, runs the portable function and converts the result. Nothing is
// thrown out of a method: a failed call returns a failure HRESULT with the message as error information
// (SetErrorInfo for vtable callers, EXCEPINFO with DISP_E_EXCEPTION through IDispatch::Invoke), and Excel
// shows #VALUE!.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <memory>
#include <string>

#include "addin/addin_module.h"
#include "addin/extensibility.h"
#include "addin/kits/com.h"
#include "addin/ribbon.h"
#include "tallyx_h.h"

namespace tallyx::addin {

class Tallyx10Object final : public ITallyx10, public ISupportErrorInfo {
 public:
  Tallyx10Object();
  ~Tallyx10Object();
  Tallyx10Object(const Tallyx10Object&) = delete;
  Tallyx10Object& operator=(const Tallyx10Object&) = delete;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* exception, UINT* argument_error) override;

  // ISupportErrorInfo
  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) override;

  // ITallyx10: one member per function of the table.
#include "tallyx10_methods.inc"

 private:
  // The COM add-in face. Office uses its vtable only; its IDispatch part describes nothing.
  class Connection final : public IDTExtensibility2 {
   public:
    explicit Connection(Tallyx10Object& owner) : owner_(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO* exception, UINT* argument_error) override;
    HRESULT STDMETHODCALLTYPE OnConnection(IDispatch* application, int connect_mode, IDispatch* addin_instance,
                                           SAFEARRAY** custom) override;
    HRESULT STDMETHODCALLTYPE OnDisconnection(int remove_mode, SAFEARRAY** custom) override;
    HRESULT STDMETHODCALLTYPE OnAddInsUpdate(SAFEARRAY** custom) override;
    HRESULT STDMETHODCALLTYPE OnStartupComplete(SAFEARRAY** custom) override;
    HRESULT STDMETHODCALLTYPE OnBeginShutdown(SAFEARRAY** custom) override;

   private:
    Tallyx10Object& owner_;
  };

  class Ribbon final : public IRibbonExtensibility {
   public:
    explicit Ribbon(Tallyx10Object& owner) : owner_(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO* exception, UINT* argument_error) override;
    HRESULT STDMETHODCALLTYPE GetCustomUI(BSTR ribbon_id, BSTR* ribbon_xml) override;

   private:
    Tallyx10Object& owner_;
  };

  // The add-in module, made when Excel connects.
  TAddInModule& Module();
  HRESULT InvokeRibbonCallback(DISPID id, DISPPARAMS* params, VARIANT* result) noexcept;
  // IDispatch::Invoke inside its guard.
  HRESULT InvokeFunction(DISPID id, REFIID riid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                         UINT* argument_error);

  // Runs function `index` of the table with `count` arguments; on failure `message` says why.
  HRESULT Run(size_t index, const VARIANT* const* args, size_t count, VARIANT* result, std::wstring& message) noexcept;
  // The vtable entry of every method: Run, with the message as the thread's error information.
  HRESULT CallFunction(size_t index, const VARIANT* const* args, size_t count, VARIANT* result) noexcept;
  // The type information of ITallyx10, from the type library inside this DLL; null when it cannot be loaded.
  ITypeInfo* DispatchTypeInfo();

  ReferenceCount references_;
  Connection connection_{*this};
  Ribbon ribbon_{*this};
  std::unique_ptr<TAddInModule> module_;
  ComPtr<ITypeInfo> type_info_;  // the dispatch view, for GetTypeInfo
};

}  // namespace tallyx::addin
