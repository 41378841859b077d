// The record-manager note of record_manager_note.h.
#include "addin/kits/record_manager_note.h"

#include "btrieve/btrieve.h"
#include "btrieve/win32/wbtrv32_loader.h"
#include "pastel/bfile.h"

namespace tallyx::addin {

std::string WithRecordManagerReason(std::string text, const std::string* reason) {
  if (text.find(pastel::StatusText(btrieve::status::kManagerInactive)) == std::string::npos) return text;
  if (reason) return reason->empty() ? text : text + "\r\r" + *reason;
  // Asked only now: by the time a message reports status 20, the first call has tried to load the DLL.
  if (btrieve::Wbtrv32Loaded()) return text;
  return text + "\r\r" + btrieve::Wbtrv32LoadMessage();
}

}  // namespace tallyx::addin
