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

#include "pastel/openers.h"
#include "platform/date.h"
#include "writeback/writeback_model.h"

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

class PriceLoadModel final : public WriteBackModel {
 public:
  PriceLoadModel(pastel::Session& session, dialogs::Ui& ui, platform::SettingsStore& settings);

  const TextGrid& grid() const { return grid_; }

  // The commands. Each asks its question first; a No gives an outcome marked cancelled.
  Outcome ImportPricing();
  Outcome CreateImportFile(const std::string& path);

 private:
  void PlaceTable(const SheetTable& table) override;
  // The price line of a grid row; a cell that is no number or date adds its message to `errors_`.
  TLoadPrice ReadLine(size_t row);
  // Codes that would have to be cut, and for records of three lists the prices of lists 4 to 10.
  void CheckCodes(size_t row, int16_t version);
  // The files of the load, opened through `guard`; false when one did not open (the error list says which).
  bool OpenFiles(pastel::FileGuard& guard, int16_t version);
  // Every row, code and cell checked against the inventory; problems go into the error list.
  void CheckRows(int16_t version);
  // The prices of every row written in one transaction; false when it was rolled back.
  bool WritePrices(int16_t version, int decimals);
  void WriteRow(size_t row, int16_t version, int decimals);

  TextGrid grid_;
};

}  // namespace tallyx::writeback
