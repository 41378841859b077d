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
    return kLookupFailed;
  }
}

int16_t LookupCode(PastelFile* file, int key_number, const Field& field, std::string_view code, bool reuse_loaded) {
  if (file == nullptr) return btrieve::status::kKeyNotFound;
  const auto where = field.Locate(file->version());
  if (!where) return btrieve::status::kKeyNotFound;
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
  for (int16_t status = file->GetGreaterOrEqual(); status == 0 && condition(*file); status = file->GetNext()) {
    visit(*file);
    ++visited;
  }
  return visited;
}

}  // namespace tallyx::pastel
