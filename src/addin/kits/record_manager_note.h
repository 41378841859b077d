// Why a data set does not open in Excel when the record manager itself is the cause. The add-in loads
// WBTRV32.DLL on first use so that it loads without it; every record-manager call then answers status 20 and
// a tool's message says only that a table did not open. The message box adds the loader's own line (the DLL
// not found, built for another processor, lacking BTRCALL), which is what the user needs to put it right.
#pragma once

#include <string>

namespace tallyx::addin {

// `text` with the loader's line added on a line of its own when the text reports the record manager
// inactive and WBTRV32.DLL did not load; else `text` as it is. `reason` stands in for the loader (tests):
// nullptr asks it.
std::string WithRecordManagerReason(std::string text, const std::string* reason = nullptr);

}  // namespace tallyx::addin
