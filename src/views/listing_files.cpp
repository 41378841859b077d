// Shared files and lookups of the listings; see listing_files.h.
#include "views/listing_files.h"

#include "pastel/currencies.h"
#include "platform/text.h"

namespace tallyx::views {

pastel::PastelFile* UseFile(pastel::Session& session, pastel::FileGuard& guard, pastel::FileId id) {
  // A file already open in its session slot is returned without touching guard, so the guard never
  // closes a file the caller opened. Otherwise the guard opens the file and the slot is read back.
  if (pastel::PastelFile* open = session.Loaded(id); open != nullptr && open->IsOpen) return open;
  if (!guard.Open(id)) return nullptr;
  return session.Loaded(id);
}

bool UseHistoryFiles(pastel::Session& session, pastel::FileGuard& guard) {
  const pastel::PastelFile* headers = session.Loaded(pastel::FileId::kAcchisth);
  const pastel::PastelFile* lines = session.Loaded(pastel::FileId::kAcchistl);
  if (headers != nullptr && headers->IsOpen && lines != nullptr && lines->IsOpen) return true;
  // The guard is skipped only when both files are already open. One open file alone still goes
  // through OpenHistoryGroup.
  return guard.OpenHistoryGroup();
}

std::string CurrencyName(pastel::PastelFile* accfcurr, int number) {
  if (accfcurr != nullptr && pastel::FindCurrency(accfcurr, number) == 0) {
    return platform::TrimBlanks(pastel::Accfcurr(*accfcurr).Description());
  }
  // This fallback runs when the currency file is absent or has no record for number: 0 gives "Home
  // currency", any other number an empty string.
  return number == 0 ? "Home currency" : "";
}

}  // namespace tallyx::views
