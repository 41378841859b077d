// The typed helpers over a settings store, and the in-memory store.
#include "platform/settings.h"

#include "platform/text.h"

namespace tallyx::platform {

// The fallback goes through its 32-bit pattern and comes back unchanged: -1 is passed as
// 4294967295 and, when the value is missing, cast back to -1.
int32_t SettingsStore::ReadInteger(std::string_view name, int32_t fallback) const {
  return static_cast<int32_t>(ReadDword(name, static_cast<uint32_t>(fallback)));
}

bool SettingsStore::WriteInteger(std::string_view name, int32_t value) {
  return WriteDword(name, static_cast<uint32_t>(value));
}

bool SettingsStore::ReadBool(std::string_view name, bool fallback) const {
  // A stored 2 reads as true; a name held as text reads as the fallback, since ReadDword only sees
  // numbers.
  return ReadDword(name, fallback ? 1 : 0) != 0;
}

bool SettingsStore::WriteBool(std::string_view name, bool value) { return WriteDword(name, value ? 1 : 0); }

std::string MemorySettings::ReadText(std::string_view name, std::string_view fallback) const {
  const auto it = values_.find(UpperAscii(name));
  if (it == values_.end()) return std::string(fallback);
  // Null when the name holds a number, so a value written by WriteDword reads here as the
  // fallback.
  const auto* text = std::get_if<std::string>(&it->second);
  return text ? *text : std::string(fallback);
}

uint32_t MemorySettings::ReadDword(std::string_view name, uint32_t fallback) const {
  const auto it = values_.find(UpperAscii(name));
  if (it == values_.end()) return fallback;
  const auto* number = std::get_if<uint32_t>(&it->second);
  return number ? *number : fallback;
}

bool MemorySettings::WriteText(std::string_view name, std::string_view value) {
  if (name.empty()) return false;
  // Assignment replaces the whole variant, so writing text over a number changes the value's type.
  values_[UpperAscii(name)] = std::string(value);
  return true;
}

bool MemorySettings::WriteDword(std::string_view name, uint32_t value) {
  if (name.empty()) return false;
  values_[UpperAscii(name)] = value;
  return true;
}

bool MemorySettings::Remove(std::string_view name) {
  // Erasing an absent name does nothing, and the result is true either way.
  values_.erase(UpperAscii(name));
  return true;
}

}  // namespace tallyx::platform
