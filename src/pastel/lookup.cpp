/*
 * Runs keyed reads on a PastelFile in one order: set the key number, clear the key buffer, let a
 * filler copy the segments in, then get. Lookup returns the status of one get-equal. LookupCode
 * builds the filler from one text field. The walks move on with get-next from a starting record,
 * and WalkLedgerAccount narrows Walk to one ledger letter and account code.
 */
#include "pastel/lookup.h"

#include <exception>

#include "platform/text.h"

namespace tallyx::pastel {

int16_t Lookup(PastelFile* file, int key_number, const KeyFiller& fill_key) {
  if (file == nullptr) return btrieve::status::kKeyNotFound;
  try {
    file->SetKeyNumber(static_cast<int16_t>(key_number));
    file->ClearKey();
    fill_key(*file);
    return file->GetEqual();
  } catch (const std::exception&) {
    // Any exception from the key calls or from the filler comes back as 99 instead of propagating.
    return kLookupFailed;
  }
}

int16_t LookupCode(PastelFile* file, int key_number, const Field& field, std::string_view code, bool reuse_loaded) {
  if (file == nullptr) return btrieve::status::kKeyNotFound;
  const auto where = field.Locate(file->version());
  if (!where) return btrieve::status::kKeyNotFound;
  // Both sides are compared as raw CP1252 bytes padded to the field's width, so a code "AB"
  // matches a stored "AB     " without a record-manager call.
  if (reuse_loaded && file->GetStatus() == 0) {
    const std::string padded = PadRight(platform::Utf8ToCp1252(code), static_cast<size_t>(where->width));
    if (PadRight(file->View().RawText(field), static_cast<size_t>(where->width)) == padded) return 0;
  }
  return Lookup(file, key_number, [&](PastelFile& f) { f.SetKeyText(code, 0, where->width); });
}

int Walk(PastelFile* file, int key_number, const KeyFiller& fill_key,
         const std::function<bool(const PastelFile&)>& condition, const std::function<void(const PastelFile&)>& visit) {
  if (file == nullptr) return 0;
  file->SetKeyNumber(static_cast<int16_t>(key_number));
  file->ClearKey();
  fill_key(*file);
  int visited = 0;
  // Unlike Lookup, nothing here catches exceptions. The condition is needed because
  // get-greater-or-equal and get-next carry on past the wanted range into later keys.
  for (int16_t status = file->GetGreaterOrEqual(); status == 0 && condition(*file); status = file->GetNext()) {
    visit(*file);
    ++visited;
  }
  return visited;
}

int16_t WalkFile(PastelFile* file, int key_number, const std::function<bool(const PastelFile&)>& visit) {
  if (file == nullptr) return btrieve::status::kFileNotOpen;
  file->SetKeyNumber(static_cast<int16_t>(key_number));
  int16_t status = file->GetFirst();
  for (; status == 0; status = file->GetNext()) {
    if (!visit(*file)) return 0;
  }
  return status;
}

int WalkLedgerAccount(PastelFile* file, char ledger, std::string_view account_code,
                      const std::function<void(const PastelFile&)>& visit) {
  if (file == nullptr) return 0;
  const FileLayout& layout = file->layout();
  const Field& ledger_type = layout["LedgerType"];
  const Field& code = layout["AccountCode"];
  const auto code_place = code.Locate(file->version());
  if (!code_place) return 0;
  const size_t width = static_cast<size_t>(code_place->width);
  const std::string letter(1, ledger);
  const std::string wanted = PadRight(platform::Utf8ToCp1252(account_code), width);
  return Walk(
      file, 0,
      [&](PastelFile& f) {
        f.SetKeyText(letter, 0, 1);
        f.SetKeyText(account_code, 1, static_cast<int>(width));
      },
      [&](const PastelFile& f) {
        // Checking both the letter and the padded code ends the walk at the first record of the
        // next account.
        return f.View().RawText(ledger_type) == letter && PadRight(f.View().RawText(code), width) == wanted;
      },
      visit);
}

}  // namespace tallyx::pastel
