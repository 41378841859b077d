// The DLL's entry points: the four that make it an in-process COM server (named in tallyx.def, so that they
// stay undecorated in the 32-bit build) and DllInstall, which regsvr32 /i calls to register for the current
// user only.
#include <windows.h>
#include <objbase.h>
#include <olectl.h>

#include <cwctype>
#include <string>

#include "addin/addin_module.h"
#include "addin/class_factory.h"
#include "addin/kits/com.h"
#include "addin/kits/dll_module.h"
#include "addin/registration.h"
#include "tallyx_h.h"

namespace {

using tallyx::addin::Scope;

HRESULT Guarded(HRESULT (*action)(Scope), Scope scope) noexcept {
  return tallyx::addin::ComGuard([&] { return action(scope); });
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    tallyx::addin::SetModuleHandle(instance);
    tallyx::addin::NoteProcessCommandLine();
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  return tallyx::addin::ComGuard([&]() -> HRESULT {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (clsid != CLSID_Tallyx10) return CLASS_E_CLASSNOTAVAILABLE;
    using tallyx::addin::ClassFactory;
    const auto factory = tallyx::addin::ComPtr<ClassFactory>::Adopt(new ClassFactory());
    return factory->QueryInterface(riid, object);
  });
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() { return tallyx::addin::ModuleInUse() ? S_FALSE : S_OK; }

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer() {
  const HRESULT hr = Guarded(tallyx::addin::Register, Scope::kMachine);
  return SUCCEEDED(hr) ? S_OK : hr;
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer() {
  const HRESULT hr = Guarded(tallyx::addin::Unregister, Scope::kMachine);
  return SUCCEEDED(hr) ? S_OK : hr;
}

// regsvr32 /n /i:user registers for the current user, regsvr32 /u /n /i:user unregisters; an empty command
// line, or "machine", means every user, as DllRegisterServer.
extern "C" HRESULT STDAPICALLTYPE DllInstall(BOOL install, LPCWSTR command_line) {
  return tallyx::addin::ComGuard([&]() -> HRESULT {
    std::wstring scope_name = command_line ? command_line : L"";
    for (wchar_t& c : scope_name) c = static_cast<wchar_t>(std::towlower(c));
    Scope scope;
    if (scope_name == L"user") {
      scope = Scope::kUser;
    } else if (scope_name.empty() || scope_name == L"machine") {
      scope = Scope::kMachine;
    } else {
      return E_INVALIDARG;
    }
    return Guarded(install ? tallyx::addin::Register : tallyx::addin::Unregister, scope);
  });
}
