// The "OPEN" entries under Excel's per-user options that make Excel load automation add-ins at start-up:
// values OPEN, OPEN1, OPEN2, ... under HKCU\Software\Microsoft\Office\<version>\Excel\Options, each naming one
// add-in; an automation add-in is named as /A "ProgID".
//
// They are written for every Office version that has Excel on this machine (an Excel key under the user's
// Office settings, or an Excel InstallRoot under the machine's), into the first free OPEN value, unless a
// value already names the add-in. Removal deletes only values that name the add-in; as Excel stops reading
// at the first missing number, the other add-ins' entries after it move down one number, text unchanged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tallyx::addin {

// True when an OPEN value's text loads the automation add-in `prog_id` (/A followed by the quoted ProgID,
// in any letter case, other switches allowed).
bool NamesAutomationAddin(std::wstring_view value, std::wstring_view prog_id);

// Adds the entry for each Excel version present; keys that did not exist are appended to `created`.
// Returns ERROR_SUCCESS or the first registry error.
long AddOpenEntries(const std::wstring& prog_id, std::vector<std::wstring>& created);
// Removes every OPEN value naming `prog_id`, under every Office version of the current user.
void RemoveOpenEntries(const std::wstring& prog_id);

}  // namespace tallyx::addin
