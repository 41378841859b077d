/*
 * Maps each Accsale accessor to a named field of the loaded sales-code record through the field
 * reads. FindSalesCode hands the lookup by key 0 to LookupCode. PicturePath builds a picture path
 * in the company's Images folder only from a plain file name.
 */
#include "pastel/sales_codes.h"

#include "pastel/field_reads.h"
#include "pastel/lookup.h"
#include "platform/path.h"
#include "platform/text.h"

namespace tallyx::pastel {

using field_reads::Amount;
using field_reads::Flag;
using field_reads::Text;

std::string Accsale::SalesCode() const { return Text(f_, "SalesCode"); }
std::string Accsale::Name() const { return Text(f_, "Name"); }
bool Accsale::CommissionOnProfit() const { return Flag(f_, "CommissionOnProfit"); }
// r is passed through unchecked as the period index of the field; the other period and range
// accessors do the same.
double Accsale::SalesThisYear(int r) const { return Amount(f_, "SalesThisYear", r); }
double Accsale::SalesLastYear(int r) const { return Amount(f_, "SalesLastYear", r); }
double Accsale::ProfitThisYear(int r) const { return Amount(f_, "ProfitThisYear", r); }
double Accsale::ProfitLastYear(int r) const { return Amount(f_, "ProfitLastYear", r); }
double Accsale::TargetAmount(int range) const { return Amount(f_, "TargetAmount", range); }
double Accsale::CommissionPct(int range) const { return Amount(f_, "CommissionPct", range); }
bool Accsale::Blocked() const { return Flag(f_, "Blocked"); }
std::string Accsale::Picture() const { return Text(f_, "Picture"); }

int16_t FindSalesCode(PastelFile* accsale, std::string_view code) {
  // With no file to search, the lookup reports key-not-found rather than touching a null pointer.
  if (accsale == nullptr) return btrieve::status::kKeyNotFound;
  return LookupCode(accsale, 0, accsale->layout()["SalesCode"], code);
}

std::optional<std::string> PicturePath(std::string_view company_path, std::string_view picture) {
  // Blanks around the stored name go first, so " .. " is rejected like "..".
  const std::string name = platform::TrimBlanks(picture);
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  for (char c : name) {
    if (platform::IsSeparator(c) || c == ':' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      return std::nullopt;
    }
  }
  // The separator already ending the company path is reused between Images and the name: "C:\Co\"
  // and "a.jpg" give "C:\Co\Images\a.jpg".
  const std::string company = platform::NormaliseCompanyPath(company_path);
  // An empty company path would make back() undefined, so it yields nothing.
  if (company.empty()) return std::nullopt;
  const char separator = company.back();  // the one the company path uses
  return company + "Images" + separator + name;
}

}  // namespace tallyx::pastel
