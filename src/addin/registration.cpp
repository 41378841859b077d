#include "addin/registration.h"

#include <oleauto.h>

#include <algorithm>
#include <string>
#include <vector>

#include "addin/excel_options.h"
#include "addin/kits/com.h"
#include "addin/kits/dll_module.h"
#include "addin/registry.h"
#include "tallyx_h.h"

// oleaut32 exports these (Windows Vista and later), but the mingw headers do not declare them.
extern "C" HRESULT WINAPI RegisterTypeLibForUser(ITypeLib* library, OLECHAR* path, OLECHAR* help_dir);
extern "C" HRESULT WINAPI UnRegisterTypeLibForUser(REFGUID library_id, WORD major, WORD minor, LCID lcid,
                                                   SYSKIND syskind);

namespace tallyx::addin {
namespace {

constexpr wchar_t kClassName[] = L"Tallyx10";
constexpr wchar_t kCreatedKeysValue[] = L"TallyxCreatedKeys";  // in the class key: the record of created keys

#ifdef _WIN64
constexpr SYSKIND kSysKind = SYS_WIN64;
#else
constexpr SYSKIND kSysKind = SYS_WIN32;
#endif

std::wstring GuidText(REFGUID guid) {
  wchar_t text[40] = {};
  StringFromGUID2(guid, text, 40);
  return text;
}

const RegistryRoot& RootOf(Scope scope) { return scope == Scope::kMachine ? kMachineRoot : kUserRoot; }

std::wstring ClassKey() { return L"Software\\Classes\\CLSID\\" + GuidText(CLSID_Tallyx10); }
std::wstring ProgIdKey() { return std::wstring(L"Software\\Classes\\") + kProgId; }
std::wstring AddinKey() { return std::wstring(L"Software\\Microsoft\\Office\\Excel\\Addins\\") + kProgId; }

HRESULT FromWin32(LONG error) { return error == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(error); }

// Writes the keys of the class, the ProgID and the COM add-in, noting created keys in `created`.
HRESULT WriteKeys(const RegistryRoot& root, const std::wstring& dll_path, std::vector<std::wstring>& created) {
  LONG error = ERROR_SUCCESS;
  auto create = [&](const std::wstring& path) { return CreateKeyRecorded(root, path, created, error); };
  const std::wstring clsid = GuidText(CLSID_Tallyx10);

  RegistryKey key = create(ClassKey());
  if (!key || (error = key.SetString(nullptr, kClassName)) != ERROR_SUCCESS) return FromWin32(error);
  key = create(ClassKey() + L"\\InprocServer32");
  if (!key || (error = key.SetString(nullptr, dll_path)) != ERROR_SUCCESS ||
      (error = key.SetString(L"ThreadingModel", L"Apartment")) != ERROR_SUCCESS) {
    return FromWin32(error);
  }
  key = create(ClassKey() + L"\\ProgID");
  if (!key || (error = key.SetString(nullptr, kProgId)) != ERROR_SUCCESS) return FromWin32(error);
  key = create(ClassKey() + L"\\TypeLib");
  if (!key || (error = key.SetString(nullptr, GuidText(LIBID_Tallyx))) != ERROR_SUCCESS) return FromWin32(error);
  key = create(ClassKey() + L"\\Version");
  if (!key || (error = key.SetString(nullptr, L"1.0")) != ERROR_SUCCESS) return FromWin32(error);
  // Excel lists a class as an automation server only when it is marked programmable.
  key = create(ClassKey() + L"\\Programmable");
  if (!key) return FromWin32(error);

  key = create(ProgIdKey());
  if (!key || (error = key.SetString(nullptr, kClassName)) != ERROR_SUCCESS) return FromWin32(error);
  key = create(ProgIdKey() + L"\\CLSID");
  if (!key || (error = key.SetString(nullptr, clsid)) != ERROR_SUCCESS) return FromWin32(error);

  key = create(AddinKey());
  if (!key || (error = key.SetString(L"FriendlyName", kFriendlyName)) != ERROR_SUCCESS ||
      (error = key.SetString(L"Description", kDescription)) != ERROR_SUCCESS ||
      (error = key.SetDword(L"LoadBehavior", kLoadBehavior)) != ERROR_SUCCESS) {
    return FromWin32(error);
  }
  return S_OK;
}

HRESULT RegisterLibrary(Scope scope, const std::wstring& dll_path) {
  ComPtr<ITypeLib> library;
  const HRESULT hr = LoadTypeLibEx(dll_path.c_str(), REGKIND_NONE, library.Receive());
  if (FAILED(hr)) return hr;
  std::wstring path = dll_path;
  return scope == Scope::kMachine ? RegisterTypeLib(library.get(), path.data(), nullptr)
                                  : RegisterTypeLibForUser(library.get(), path.data(), nullptr);
}

std::vector<std::wstring> ReadRecord(const RegistryRoot& root) {
  const RegistryKey key = RegistryKey::Open(root.key, ClassKey());
  return key ? key.GetMultiString(kCreatedKeysValue) : std::vector<std::wstring>();
}

// Keeps the created keys that lie outside the add-in's own keys, which unregistration deletes anyway.
HRESULT WriteRecord(const RegistryRoot& root, const std::vector<std::wstring>& created) {
  RegistryKey key = RegistryKey::Open(root.key, ClassKey(), KEY_READ | KEY_WRITE);
  if (!key) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  std::vector<std::wstring> parents;
  for (const std::wstring& path : created) {
    bool own = false;
    for (const std::wstring& mine : {ClassKey(), ProgIdKey(), AddinKey()}) {
      const std::wstring full = std::wstring(root.name) + L"\\" + mine;
      if (path == full || path.rfind(full + L"\\", 0) == 0) own = true;
    }
    if (!own) parents.push_back(path);
  }
  return FromWin32(key.SetMultiString(kCreatedKeysValue, parents));
}

HRESULT RegisterOnce(Scope scope, std::vector<std::wstring>& created) {
  const RegistryRoot& root = RootOf(scope);
  const std::wstring dll_path = ModulePath();
  if (dll_path.empty()) return E_UNEXPECTED;
  HRESULT hr = WriteKeys(root, dll_path, created);
  if (FAILED(hr)) return hr;
  hr = RegisterLibrary(scope, dll_path);
  if (FAILED(hr)) return hr;
  return FromWin32(AddOpenEntries(kProgId, created));
}

}  // namespace

HRESULT Register(Scope scope) {
  const RegistryRoot& root = RootOf(scope);
  // Registering again keeps the record of the first registration: those keys are still ours to remove.
  std::vector<std::wstring> created = ReadRecord(root);
  const size_t known = created.size();
  HRESULT hr = RegisterOnce(scope, created);
  if (SUCCEEDED(hr)) hr = WriteRecord(root, created);
  if (FAILED(hr)) {
    // Leave nothing half-registered. Keys created by this attempt are removed when empty.
    Unregister(scope);
    for (size_t i = created.size(); i > known; --i) DeleteKeyIfEmpty(created[i - 1]);
  }
  return hr;
}

HRESULT Unregister(Scope scope) {
  const RegistryRoot& root = RootOf(scope);
  std::vector<std::wstring> created = ReadRecord(root);

  HRESULT hr = scope == Scope::kMachine ? UnRegisterTypeLib(LIBID_Tallyx, 1, 0, LOCALE_NEUTRAL, kSysKind)
                                        : UnRegisterTypeLibForUser(LIBID_Tallyx, 1, 0, LOCALE_NEUTRAL, kSysKind);
  // A library that is not registered is what unregistering wants.
  if (hr == TYPE_E_REGISTRYACCESS || hr == TYPE_E_LIBNOTREGISTERED || hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) {
    hr = S_OK;
  }
  for (const std::wstring& key : {ClassKey(), ProgIdKey(), AddinKey()}) {
    const HRESULT deleted = FromWin32(DeleteTree(root.key, key));
    if (SUCCEEDED(hr)) hr = deleted;
  }
  RemoveOpenEntries(kProgId);
  // Deepest keys first, so that a parent is empty by the time it is looked at.
  std::sort(created.begin(), created.end(),
            [](const std::wstring& a, const std::wstring& b) { return a.size() > b.size(); });
  for (const std::wstring& key : created) DeleteKeyIfEmpty(key);
  return hr;
}

}  // namespace tallyx::addin
