/*
 * Finds the Office versions that have Excel by listing the version subkeys under the user's and
 * the machine's Office keys. It then edits the OPEN values under each version's Excel\Options key
 * through RegistryKey. AddOpenEntries first looks for a value that already names the ProgID, and
 * only if none does it writes into the lowest unused number. RemoveOpenEntries deletes the
 * matching values and then renumbers the rest downwards. Both decide a match through
 * NamesAutomationAddin, so letter case and extra switches do not matter.
 */
#include "addin/excel_options.h"

#include <cwctype>

#include "addin/registry.h"

namespace tallyx::addin {
namespace {

const std::wstring kOffice = L"Software\\Microsoft\\Office";

std::wstring Upper(std::wstring_view text) {
  std::wstring out(text);
  for (wchar_t& c : out) c = static_cast<wchar_t>(std::towupper(c));
  return out;
}

// "16.0", "15.0", ...: the keys under which Office keeps the settings of one version.
bool IsVersionKey(const std::wstring& name) {
  // The dot needs digits on both sides: "16.0" passes, while ".5", "16." and "16" fail. Every
  // other character must be a digit, so "16.0.1" fails at its second dot.
  const size_t dot = name.find(L'.');
  if (dot == 0 || dot == std::wstring::npos || dot + 1 == name.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (i != dot && !std::iswdigit(name[i])) return false;
  }
  return true;
}

std::vector<std::wstring> VersionKeys(HKEY root) {
  std::vector<std::wstring> versions;
  if (RegistryKey office = RegistryKey::Open(root, kOffice)) {
    for (const std::wstring& name : office.SubkeyNames()) {
      if (IsVersionKey(name)) versions.push_back(name);
    }
  }
  return versions;
}

bool KeyExists(HKEY root, const std::wstring& path) { return static_cast<bool>(RegistryKey::Open(root, path)); }

// Office versions with Excel on this machine, as seen by the current user.
std::vector<std::wstring> ExcelVersions() {
  std::vector<std::wstring> versions;
  // Keeps the first occurrence, so a version found under both roots is listed once, in the order
  // first seen, user hive first.
  auto add = [&](const std::wstring& v) {
    for (const std::wstring& known : versions) {
      if (known == v) return;
    }
    versions.push_back(v);
  };
  for (const std::wstring& v : VersionKeys(HKEY_CURRENT_USER)) {
    if (KeyExists(HKEY_CURRENT_USER, kOffice + L"\\" + v + L"\\Excel")) add(v);
  }
  for (const std::wstring& v : VersionKeys(HKEY_LOCAL_MACHINE)) {
    // Under the machine hive a bare Excel key is not enough; only an InstallRoot below it counts.
    if (KeyExists(HKEY_LOCAL_MACHINE, kOffice + L"\\" + v + L"\\Excel\\InstallRoot")) add(v);
  }
  return versions;
}

// 0 gives "OPEN" and 3 gives "OPEN3".
std::wstring OpenValueName(int n) { return n == 0 ? L"OPEN" : L"OPEN" + std::to_wstring(n); }

bool IsOpenValueName(const std::wstring& name) {
  const std::wstring upper = Upper(name);
  // Any letter case matches, so "open" and "Open12" pass, while "OPENX" and "OPEN 1" fail; "OPEN"
  // alone passes because the loop has no characters to check.
  if (upper.rfind(L"OPEN", 0) != 0) return false;
  for (size_t i = 4; i < upper.size(); ++i) {
    if (!std::iswdigit(upper[i])) return false;
  }
  return true;
}

}  // namespace

bool NamesAutomationAddin(std::wstring_view value, std::wstring_view prog_id) {
  const size_t open_quote = value.find(L'"');
  if (open_quote == std::wstring_view::npos) return false;
  const size_t close_quote = value.find(L'"', open_quote + 1);
  if (close_quote == std::wstring_view::npos) return false;
  // Only the text before the opening quote is searched for the switch, so "/A" inside the quoted
  // ProgID does not count; `/R /a "X.Y"` matches prog_id "x.y".
  const std::wstring switches = Upper(value.substr(0, open_quote));
  if (switches.find(L"/A") == std::wstring::npos) return false;
  return Upper(value.substr(open_quote + 1, close_quote - open_quote - 1)) == Upper(prog_id);
}

long AddOpenEntries(const std::wstring& prog_id, std::vector<std::wstring>& created) {
  for (const std::wstring& version : ExcelVersions()) {
    LONG error = ERROR_SUCCESS;
    RegistryKey options = CreateKeyRecorded(kUserRoot, kOffice + L"\\" + version + L"\\Excel\\Options", created, error);
    // A version whose Options key cannot be created stops the run with that error; versions
    // handled before it keep their new entries.
    if (!options) return error;
    bool present = false;
    for (const std::wstring& name : options.ValueNames()) {
      std::wstring value;
      if (IsOpenValueName(name) && options.GetString(name.c_str(), value) && NamesAutomationAddin(value, prog_id)) {
        present = true;
      }
    }
    // This version already loads the add-in, so no second entry is written.
    if (present) continue;
    // Excel reads OPEN, OPEN1, OPEN2, ... up to the first one missing.
    int free_slot = 0;
    // Probes by number rather than by the names listed above, so the slot is the first gap: with
    // OPEN and OPEN2 present, free_slot stops at 1.
    while (RegQueryValueExW(options.get(), OpenValueName(free_slot).c_str(), nullptr, nullptr, nullptr, nullptr) ==
           ERROR_SUCCESS) {
      ++free_slot;
    }
    // Written as /A and the quoted ProgID, the form NamesAutomationAddin recognises.
    error = options.SetString(OpenValueName(free_slot).c_str(), L"/A \"" + prog_id + L"\"");
    if (error != ERROR_SUCCESS) return error;
  }
  return ERROR_SUCCESS;
}

void RemoveOpenEntries(const std::wstring& prog_id) {
  // Only the user hive is visited, whether or not Excel is installed under that version.
  for (const std::wstring& version : VersionKeys(HKEY_CURRENT_USER)) {
    RegistryKey options =
        RegistryKey::Open(HKEY_CURRENT_USER, kOffice + L"\\" + version + L"\\Excel\\Options", KEY_READ | KEY_WRITE);
    if (!options) continue;
    bool removed = false;
    for (const std::wstring& name : options.ValueNames()) {
      std::wstring value;
      if (IsOpenValueName(name) && options.GetString(name.c_str(), value) && NamesAutomationAddin(value, prog_id)) {
        // The `|| removed` keeps a true from an earlier deletion when a later one fails.
        removed = RegDeleteValueW(options.get(), name.c_str()) == ERROR_SUCCESS || removed;
      }
    }
    if (!removed) continue;
    // Excel stops at the first missing OPEN value: the entries after a removed one move down to close the
    // gap, keeping their order and their text.
    int next = 0;
    // `next` is the lowest number not yet filled: after OPEN1 is removed from OPEN, OPEN1, OPEN2
    // and OPEN3, OPEN2 moves to OPEN1 and OPEN3 to OPEN2, while OPEN stays.
    for (int n = 0; n < 1000; ++n) {
      const std::wstring name = OpenValueName(n);
      std::wstring value;
      if (!options.GetString(name.c_str(), value)) continue;
      if (n != next && options.SetString(OpenValueName(next).c_str(), value) == ERROR_SUCCESS) {
        RegDeleteValueW(options.get(), name.c_str());
      }
      ++next;
    }
  }
}

}  // namespace tallyx::addin
