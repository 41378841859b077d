// The company and version functions: CompanyDetails, GetVersion, GetVersionName.
#include <array>
#include <string>

#include "functions/frame.h"
#include "functions/function_registry.h"
#include "pastel/data_set.h"
#include "pastel/openers.h"
#include "platform/number_format.h"
#include "platform/text.h"

namespace tallyx::functions {
namespace {

using pastel::FileId;
using platform::Variant;

// The value of a company-details keyword, or nothing for an unknown keyword.
std::optional<std::string> CompanyDetail(const pastel::PastelFile& prmgl, const std::string& keyword) {
  // Each keyword reads one field of the GL parameter record already loaded into `prmgl`, finding
  // the field by its name in the file layout.
  const pastel::FileLayout& layout = prmgl.layout();
  if (keyword == "NAME") return prmgl.Text(layout["CompanyName"]);
  if (keyword == "PERIOD") return std::to_string(prmgl.Integer(layout["CurrentPeriod"]));
  if (keyword == "PL") return platform::FixedNumberText(prmgl.Number(layout["ProfitLoss"]), 2);
  if (keyword == "COMPANYREGNO") return prmgl.Text(layout["CompanyRegNo"]);
  if (keyword == "COMPANYTAXNO") return prmgl.Text(layout["CompanyTaxNo"]);
  // ADDR1..ADDR5 and INFO1..INFO5 pick the indexed element of the Address or Info field; for
  // example, "INFO3" equals "INFO" + "3" and returns Text(layout["Info"], 3).
  for (const auto& [prefix, field] : {std::pair{"ADDR", "Address"}, std::pair{"INFO", "Info"}}) {
    for (int i = 1; i <= 5; ++i) {
      if (keyword == prefix + std::to_string(i)) return prmgl.Text(layout[field], i);
    }
  }
  return std::nullopt;
}

Variant CompanyDetails(pastel::Session& session, Variant company, const Variant& field) {
  Variant result;
  // A blank company answers the directory message at once, before any directory test or version
  // detection runs.
  if (platform::TrimBlanks(platform::AsText(company)).empty()) return Variant::Text(kNotAPastelDirectory);
  if (!EnterCompany(session, company, result, DirectoryTest::kMessage)) return result;

  pastel::FileGuard files(session);
  if (!files.Open(FileId::kAccprmgl)) return result;
  // This is set only after the file opens, so a failed open returns the untouched default Variant.
  result = Variant::Text("Keyword not recognised");
  pastel::PastelFile& prmgl = *session.Loaded(FileId::kAccprmgl);
  prmgl.SetKeyNumber(0);
  // Key 0 and GetFirst position on the parameter record; a nonzero status is reported inside the
  // result text.
  if (const int16_t status = prmgl.GetFirst(); status != 0) {
    return Variant::Text("Error: Retrieving GL Parameter Record (" + std::to_string(status) + ")");
  }
  // Trimming and upper-casing let " name " match NAME.
  const std::string keyword = platform::UpperAscii(platform::TrimBlanks(platform::AsText(field)));
  if (auto value = CompanyDetail(prmgl, keyword)) result = Variant::Text(*value);
  return result;
}

Variant GetVersion(pastel::Session& session, Variant company) {
  Variant result;
  // With kNone the directory test is skipped, so detection always runs and the version is read
  // from the session afterwards.
  EnterCompany(session, company, result, DirectoryTest::kNone);
  return Variant::Integer(session.version);
}

Variant GetVersionName(pastel::Session& session, Variant company) {
  Variant result;
  EnterCompany(session, company, result, DirectoryTest::kNone);
  return Variant::Text(pastel::VersionName(session.version));
}

}  // namespace

void RegisterCompanyFunctions(FunctionRegistry& registry) {
  registry.Add<&CompanyDetails>("CompanyDetails");
  registry.Add<&GetVersion>("GetVersion");
  registry.Add<&GetVersionName>("GetVersionName");
}

}  // namespace tallyx::functions
