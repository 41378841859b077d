/*
 * Answers a price-list name from the loaded parameter record, or "<unknown>".
 */
#include "pastel/price_lists.h"

namespace tallyx::pastel {

std::string PriceListNameOf(const PastelFile& accprmst, int n) {
  const Field& names = accprmst.layout()["PriceListName"];
  // Checked first so that an unreadable entry differs from a blank stored name.
  if (!accprmst.Loaded() || !accprmst.View().Present(names, n)) return "<unknown>";
  return accprmst.Text(names, n);
}

}  // namespace tallyx::pastel
