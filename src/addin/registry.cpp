/*
 * Creates registry paths one level at a time and records each key that did not exist before, as
 * the root's name, a backslash and the path. DeleteKeyIfEmpty reads such a record back: it splits
 * off the root name, maps it to its root, and deletes the key only when it holds no values and no
 * subkeys. A parent therefore survives until its recorded children are gone, so records are
 * deleted deepest first.
 */
#include "addin/registry.h"

#include <cwctype>

namespace tallyx::addin {

RegistryKey CreateKeyRecorded(const RegistryRoot& root, const std::wstring& path, std::vector<std::wstring>& created,
                              LONG& error) {
  RegistryKey key;
  size_t start = 0;
  for (;;) {
    // Each pass opens one more level. For "Software\Classes\X" the prefixes are "Software", then
    // "Software\Classes", then the whole path. On the last pass slash is npos, and substr(0, npos)
    // yields the whole path.
    const size_t slash = path.find(L'\\', start);
    const std::wstring prefix = path.substr(0, slash);
    HKEY handle = nullptr;
    DWORD disposition = 0;
    error = RegCreateKeyExW(root.key, prefix.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                            nullptr, &handle, &disposition);
    if (error != ERROR_SUCCESS) return RegistryKey();
    key = RegistryKey(handle);
    // Only REG_CREATED_NEW_KEY is recorded: a key that already existed is not this code's to
    // remove.
    if (disposition == REG_CREATED_NEW_KEY) created.push_back(std::wstring(root.name) + L"\\" + prefix);
    if (slash == std::wstring::npos) return key;
    start = slash + 1;
  }
}

void DeleteKeyIfEmpty(const std::wstring& recorded) {
  const size_t slash = recorded.find(L'\\');
  // A record without a backslash names no root and is ignored.
  if (slash == std::wstring::npos) return;
  const std::wstring hive = recorded.substr(0, slash);
  const std::wstring path = recorded.substr(slash + 1);
  HKEY root = nullptr;
  if (hive == kMachineRoot.name) root = kMachineRoot.key;
  if (hive == kUserRoot.name) root = kUserRoot.key;
  // An unknown root name or an empty path deletes nothing, so a hive itself is never touched.
  if (!root || path.empty()) return;
  {
    RegistryKey key = RegistryKey::Open(root, path);
    if (!key) return;
    DWORD subkeys = 0, values = 0;
    if (RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                         nullptr, nullptr) != ERROR_SUCCESS ||
        subkeys != 0 || values != 0) {
      return;
    }
  }
  RegDeleteKeyW(root, path.c_str());
}

}  // namespace tallyx::addin
