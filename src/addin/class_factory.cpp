#include "addin/class_factory.h"

#include <new>

#include "addin/dll_module.h"
#include "addin/tallyx10_object.h"

namespace tallyx::addin {

ClassFactory::ClassFactory() { AddModuleReference(); }
ClassFactory::~ClassFactory() { ReleaseModuleReference(); }

HRESULT ClassFactory::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IClassFactory) {
    *object = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG ClassFactory::AddRef() { return ++references_; }

ULONG ClassFactory::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT ClassFactory::CreateInstance(IUnknown* outer, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  auto* instance = new (std::nothrow) Tallyx10Object();
  if (!instance) return E_OUTOFMEMORY;
  const HRESULT hr = instance->QueryInterface(riid, object);
  instance->Release();  // the caller's reference, if any, keeps it alive
  return hr;
}

HRESULT ClassFactory::LockServer(BOOL lock) {
  if (lock) {
    AddModuleReference();
  } else {
    ReleaseModuleReference();
  }
  return S_OK;
}

}  // namespace tallyx::addin
