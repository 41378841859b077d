// Registration's use of the registry: creation that notes which keys did not exist before, so that
// unregistration can remove exactly what registration added. The key type itself is the platform's.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/registry_key.h"

namespace tallyx::addin {

using platform::DeleteTree;
using platform::RegistryKey;

// A registry root with the name used for it in the record of created keys ("HKLM" or "HKCU").
struct RegistryRoot {
  HKEY key;
  const wchar_t* name;
};
inline const RegistryRoot kMachineRoot{HKEY_LOCAL_MACHINE, L"HKLM"};
inline const RegistryRoot kUserRoot{HKEY_CURRENT_USER, L"HKCU"};

// Creates `path` under `root` one level at a time and appends each key that did not exist before to
// `created`, as "HKLM\path" or "HKCU\path". Returns the open key, or an empty key with `error` set.
RegistryKey CreateKeyRecorded(const RegistryRoot& root, const std::wstring& path, std::vector<std::wstring>& created,
                              LONG& error);

// Deletes the key named by a record entry ("HKLM\..." or "HKCU\...") when it holds no values and no subkeys.
void DeleteKeyIfEmpty(const std::wstring& recorded);

}  // namespace tallyx::addin
