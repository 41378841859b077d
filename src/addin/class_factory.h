// The class factory of Tallyx10, which COM asks for through DllGetClassObject.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include "addin/kits/com.h"

namespace tallyx::addin {

// COM object whose life follows references_. For as long as it exists, and for each
// LockServer(TRUE) not yet matched by LockServer(FALSE), it holds a module reference that keeps
// the DLL loaded.
class ClassFactory final : public IClassFactory {
 public:
  ClassFactory();
  ~ClassFactory();
  ClassFactory(const ClassFactory&) = delete;
  ClassFactory& operator=(const ClassFactory&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override;
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

 private:
  ReferenceCount references_;
};

}  // namespace tallyx::addin
