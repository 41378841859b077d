// The class factory: makes Tallyx10 objects and holds the module while COM has it locked.
#include "addin/class_factory.h"

#include <new>

#include "addin/kits/com.h"
#include "addin/kits/dll_module.h"
#include "addin/tallyx10_object.h"

namespace tallyx::addin {

ClassFactory::ClassFactory() { AddModuleReference(); }
ClassFactory::~ClassFactory() { ReleaseModuleReference(); }

HRESULT ClassFactory::QueryInterface(REFIID riid, void** object) {
  return ComGuard([&]() -> HRESULT {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *object = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  });
}

ULONG ClassFactory::AddRef() { return references_.Add(); }
ULONG ClassFactory::Release() { return references_.Release(this); }

HRESULT ClassFactory::CreateInstance(IUnknown* outer, REFIID riid, void** object) {
  return ComGuard([&]() -> HRESULT {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    // The caller's reference, if any, keeps the object alive once this one goes.
    const auto instance = ComPtr<Tallyx10Object>::Adopt(new Tallyx10Object());
    return instance->QueryInterface(riid, object);
  });
}

HRESULT ClassFactory::LockServer(BOOL lock) {
  return ComGuard([&] {
    if (lock) {
      AddModuleReference();
    } else {
      ReleaseModuleReference();
    }
  });
}

}  // namespace tallyx::addin
