// The settings store: the few choices that the tool windows remember per Windows user between runs (the
// last company folder, the chosen list, check boxes). Values are named; each is a text or a 32-bit number
// (booleans and small integers are kept as numbers, as the registry holds them). A value that is missing,
// or stored with the other type, reads as the caller's default, so a damaged or foreign setting never stops
// a tool. The registry implementation lives under win32/; MemorySettings serves tests and the command line.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace tallyx::platform {

// The key under HKEY_CURRENT_USER that holds the settings, and the names of the values the tools share.
inline constexpr char kSettingsKey[] = "Software\\Orvane\\Tallyx2009";
inline constexpr char kSettingImportData[] = "ImportData";  // the last company folder, shared by all tools
inline constexpr char kSettingImportMaster[] = "ImportMaster";
inline constexpr char kSettingCheckAccount[] = "CheckAccount";
inline constexpr char kSettingBlockedAccount[] = "BlockedAccount";
inline constexpr char kSettingEntryType[] = "EntryType";
inline constexpr char kSettingUserId[] = "UserID";
inline constexpr char kSettingPastelApp[] = "PastelApp";

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  // Texts are UTF-8. Reading never fails: a missing value or one of another type gives `fallback`.
  virtual std::string ReadText(std::string_view name, std::string_view fallback) const = 0;
  virtual uint32_t ReadDword(std::string_view name, uint32_t fallback) const = 0;
  // False when the value could not be written (the store is unchanged then).
  virtual bool WriteText(std::string_view name, std::string_view value) = 0;
  virtual bool WriteDword(std::string_view name, uint32_t value) = 0;
  // True when the value is gone afterwards, also when it was never there.
  virtual bool Remove(std::string_view name) = 0;

  // Integers and booleans over the numbers: negative integers round-trip through their 32-bit pattern, and
  // any non-zero number reads as true.
  int32_t ReadInteger(std::string_view name, int32_t fallback) const;
  bool WriteInteger(std::string_view name, int32_t value);
  bool ReadBool(std::string_view name, bool fallback) const;
  bool WriteBool(std::string_view name, bool value);
};

// Settings kept in memory for the life of the object. Value names compare without regard to ASCII letter
// case, as the registry's do.
class MemorySettings : public SettingsStore {
 public:
  std::string ReadText(std::string_view name, std::string_view fallback) const override;
  uint32_t ReadDword(std::string_view name, uint32_t fallback) const override;
  bool WriteText(std::string_view name, std::string_view value) override;
  bool WriteDword(std::string_view name, uint32_t value) override;
  bool Remove(std::string_view name) override;

  size_t size() const { return values_.size(); }

 private:
  std::map<std::string, std::variant<std::string, uint32_t>> values_;  // keyed by the upper-cased name
};

}  // namespace tallyx::platform
