// The price load window's model: inventory selling prices from a sheet selection or a ROWS file (one item and
// store a row; the ten price lists, their future prices and the special price, each exclusive or inclusive of
// tax), completed from the item's tax rate and written into the item-in-store records in one record-manager
// transaction, or written to Pastel's price import text file instead. The window and `tallyx prices load`
// both drive it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "btrieve/btrieve.h"
#include "dialogs/error_list.h"
#include "dialogs/message_box.h"
#include "host/spreadsheet_host.h"
#include "platform/date.h"
#include "platform/settings.h"
#include "writeback/master_update.h"

namespace tallyx::writeback {

inline constexpr char kPriceCaption[] = "Load Inventory Pricing";
inline constexpr size_t kPriceFixedColumns = 3;
inline constexpr size_t kPriceHeadingCount = 47;
// "Inventory Code", "Inventory Description", "Store", then the price headings.
const std::array<std::string_view, kPriceHeadingCount>& PriceHeadings();

// TLoadPrice: the prices of one row; 0 means not given.
struct TLoadPrice {
  std::string item;
  std::string description;
  std::string store;
  std::array<double, 10> exclusive{};
  std::array<double, 10> inclusive{};
  double special_exclusive = 0;
  double special_inclusive = 0;
  std::optional<platform::Date> special_from;
  std::optional<platform::Date> special_until;
  std::array<double, 10> future_exclusive{};
  std::array<double, 10> future_inclusive{};
};

// The tax contained in an inclusive amount x at rate t (percent).
double TaxIn(double x, double rate);
// Completes the missing half of every price pair from the tax rate (percent) at `decimals` decimals.
void CompletePrices(TLoadPrice& line, double rate, int decimals);

class PriceLoadModel {
 public:
  PriceLoadModel(btrieve::BtrCallFn btrcall, dialogs::Ui& ui, platform::SettingsStore& settings);

  std::string data_folder;  // cxPastelData
  UpdateProgress progress;

  void LoadSettings();
  void SaveSettings();

  bool LoadTable(const SheetTable& table);
  bool LoadSelection(host::SpreadsheetHost& host);
  const TextGrid& grid() const { return grid_; }

  UpdateOutcome ImportPricing();
  UpdateOutcome CreateImportFile(const std::string& path);

  const dialogs::ErrorListModel& error_list() const { return errors_; }

 private:
  void Status(std::string_view text);
  void Progress(int position, int maximum);
  UpdateOutcome Fail();
  // The price line of a grid row; a cell that is no number or date adds its message to `errors_`.
  TLoadPrice ReadLine(size_t row);
  // Codes that would have to be cut, and for records of three lists the prices of lists 4 to 10.
  void CheckCodes(size_t row, int16_t version);

  btrieve::BtrCallFn btrcall_;
  dialogs::Ui& ui_;
  platform::SettingsStore& settings_;
  TextGrid grid_;
  dialogs::ErrorListModel errors_;
};

}  // namespace tallyx::writeback
