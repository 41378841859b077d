// The missing-accounts window, shown for a screenshot and driven: see missing_show.cpp.
#pragma once

#include <string>

// Shows the window after a GL search until DONE_FILE exists, then drives and closes it; true when every check
// passed.
bool ShowMissingAccounts(const std::wstring& done_file);
