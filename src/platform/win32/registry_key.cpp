/*
 * Wraps one owned HKEY: Open and Create return a key holding no handle when the Win32 call fails,
 * Reset closes the handle, and move assignment hands ownership over. The setters write REG_SZ,
 * REG_DWORD and REG_MULTI_SZ data with the zero terminators the registry format uses, and return
 * the Win32 result code. The getters check the stored type and hand back text without trailing
 * zeros through the shared ReadText helper. SubkeyNames and ValueNames enumerate by index until
 * the first failing call, and DeleteTree treats a path that is already gone as success.
 */
#include "platform/win32/registry_key.h"

namespace tallyx::platform {

RegistryKey& RegistryKey::operator=(RegistryKey&& other) noexcept {
  // Without this check a self-move would close the handle in Reset and then copy back a null one.
  if (this != &other) {
    Reset();
    key_ = other.key_;
    other.key_ = nullptr;
  }
  return *this;
}

void RegistryKey::Reset() {
  if (key_) RegCloseKey(key_);
  key_ = nullptr;
}

RegistryKey RegistryKey::Open(HKEY root, const std::wstring& path, REGSAM access) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, access, &key) != ERROR_SUCCESS) return RegistryKey();
  return RegistryKey(key);
}

RegistryKey RegistryKey::Create(HKEY root, const std::wstring& path, REGSAM access) {
  HKEY key = nullptr;
  // Opens the key when it exists, and otherwise makes it along with any missing keys on the path;
  // non-volatile keys survive a restart.
  if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return RegistryKey();
  }
  return RegistryKey(key);
}

LONG RegistryKey::SetString(const wchar_t* name, const std::wstring& value) {
  // The byte count includes the terminating zero: "ab" is 3 wide characters, 6 bytes.
  return RegSetValueExW(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

LONG RegistryKey::SetDword(const wchar_t* name, DWORD value) {
  return RegSetValueExW(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

// Each string ends in a zero and one more zero ends the list: {"a", "b"} becomes a\0b\0\0, 10
// bytes.
LONG RegistryKey::SetMultiString(const wchar_t* name, const std::vector<std::wstring>& values) {
  std::wstring data;
  for (const std::wstring& v : values) {
    data += v;
    data += L'\0';
  }
  data += L'\0';
  return RegSetValueExW(key_, name, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                        static_cast<DWORD>(data.size() * sizeof(wchar_t)));
}

namespace {

// Reads a value of one of the given types into wide characters, without a terminating zero.
bool ReadText(HKEY key, const wchar_t* name, DWORD wanted1, DWORD wanted2, std::wstring& out) {
  DWORD type = 0, size = 0;
  // A first query with no buffer learns the type and the size in bytes.
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
  if (type != wanted1 && type != wanted2) return false;
  std::wstring data(size / sizeof(wchar_t) + 1, L'\0');
  DWORD bytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &bytes) != ERROR_SUCCESS) {
    return false;
  }
  // Keeps only the bytes the second query reported, then drops trailing zeros, including both
  // terminators of a multi-string, which GetMultiString splits without needing them.
  data.resize(bytes / sizeof(wchar_t));
  while (!data.empty() && data.back() == L'\0') data.pop_back();
  out = std::move(data);
  return true;
}

}  // namespace

bool RegistryKey::GetString(const wchar_t* name, std::wstring& value) const {
  return ReadText(key_, name, REG_SZ, REG_EXPAND_SZ, value);
}

bool RegistryKey::GetDword(const wchar_t* name, DWORD& value) const {
  // A REG_DWORD value whose data is not exactly four bytes is refused.
  DWORD type = 0, data = 0, bytes = sizeof data;
  if (RegQueryValueExW(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &bytes) != ERROR_SUCCESS ||
      type != REG_DWORD || bytes != sizeof data) {
    return false;
  }
  value = data;
  return true;
}

std::vector<std::wstring> RegistryKey::GetMultiString(const wchar_t* name) const {
  std::wstring data;
  std::vector<std::wstring> out;
  if (!ReadText(key_, name, REG_MULTI_SZ, REG_MULTI_SZ, data)) return out;
  size_t start = 0;
  while (start < data.size()) {
    const size_t end = data.find(L'\0', start);
    const size_t stop = end == std::wstring::npos ? data.size() : end;
    // Empty pieces are skipped, so an empty string inside a list is not returned.
    if (stop > start) out.push_back(data.substr(start, stop - start));
    start = stop + 1;
  }
  return out;
}

std::vector<std::wstring> RegistryKey::SubkeyNames() const {
  std::vector<std::wstring> names;
  // Room for the 255-character key-name limit plus the terminating zero.
  wchar_t name[256];
  for (DWORD i = 0;; ++i) {
    DWORD length = 256;
    const LONG rc = RegEnumKeyExW(key_, i, name, &length, nullptr, nullptr, nullptr, nullptr);
    // Normally ERROR_NO_MORE_ITEMS; any other error also ends the list early.
    if (rc != ERROR_SUCCESS) break;
    names.emplace_back(name, length);
  }
  return names;
}

std::vector<std::wstring> RegistryKey::ValueNames() const {
  std::vector<std::wstring> names;
  wchar_t name[16384];  // the longest value name the registry allows
  for (DWORD i = 0;; ++i) {
    DWORD length = 16384;
    const LONG rc = RegEnumValueW(key_, i, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (rc != ERROR_SUCCESS) break;
    names.emplace_back(name, length);
  }
  return names;
}

LONG DeleteTree(HKEY root, const std::wstring& path) {
  const LONG rc = RegDeleteTreeW(root, path.c_str());
  // A path that is already gone counts as deleted.
  if (rc == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
  if (rc != ERROR_SUCCESS) return rc;
  // Where RegDeleteTree leaves the emptied key itself behind, RegDeleteKey removes it.
  const LONG gone = RegDeleteKeyW(root, path.c_str());
  return gone == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : gone;
}

}  // namespace tallyx::platform
