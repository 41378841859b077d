// Sales codes (accsale.dat): salesmen with their period sales and gross profit and five commission ranges,
// the lookup by code, and the safe path of a salesman's picture. Accessors follow the accessor convention
// (see customers.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pastel/pastel_file.h"

namespace tallyx::pastel {

inline constexpr int kCommissionRanges = 5;

// TACCSale: the sales-code record loaded in `file`.
class Accsale {
 public:
  explicit Accsale(const PastelFile& file) : f_(file) {}
  std::string SalesCode() const;
  std::string Name() const;
  bool CommissionOnProfit() const;  // otherwise commission on sales
  double SalesThisYear(int r) const;
  double SalesLastYear(int r) const;
  double ProfitThisYear(int r) const;
  double ProfitLastYear(int r) const;
  double TargetAmount(int range) const;  // lower bound of commission range 1..5
  double CommissionPct(int range) const;
  bool Blocked() const;
  std::string Picture() const;  // the file name as stored; see PicturePath

 private:
  const PastelFile& f_;
};

// accsale.dat by key 0, the code padded (or cut) to 5; the status, 0 when found.
int16_t FindSalesCode(PastelFile* accsale, std::string_view code);

// The path of a salesman's picture: the folder "Images" under the company directory and the stored name.
// The name comes from the data set, so only a plain file name is taken: nothing when it is empty, is "." or
// "..", or holds a path separator, a drive colon or a control character, so that no stored name reaches
// outside that folder.
std::optional<std::string> PicturePath(std::string_view company_path, std::string_view picture);

}  // namespace tallyx::pastel
