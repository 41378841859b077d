/*
 * Builds the data-set fixtures. ParameterRecord supplies a twelve-period calendar, and Company
 * fills in the parameter and GL master files a description lacks. The constructor turns that JSON
 * into files in a temporary directory through the embedded engine.
 */
#include "support/fixture.h"

#include <gtest/gtest.h>

#include "btrieve/engine.h"
#include "dataset/builder.h"

namespace tallyx::testing {

nlohmann::json ParameterRecord(const std::string& company_name) {
  nlohmann::json starts = nlohmann::json::array(), ends = nlohmann::json::array();
  // Start and end dates line up by index, with February 2025 ending on the 28th.
  const char* start[] = {"2024-03-01", "2024-04-01", "2024-05-01", "2024-06-01", "2024-07-01", "2024-08-01",
                         "2024-09-01", "2024-10-01", "2024-11-01", "2024-12-01", "2025-01-01", "2025-02-01"};
  const char* end[] = {"2024-03-31", "2024-04-30", "2024-05-31", "2024-06-30", "2024-07-31", "2024-08-31",
                       "2024-09-30", "2024-10-31", "2024-11-30", "2024-12-31", "2025-01-31", "2025-02-28"};
  for (int i = 0; i < 12; ++i) {
    starts.push_back(start[i]);
    ends.push_back(end[i]);
  }
  return {{"CompanyName", company_name},
          {"CurrentPeriod", 4},
          {"DefaultPeriod", 12},
          {"ThisYearStart", starts},
          {"ThisYearEnd", ends}};
}

nlohmann::json DataSetFixture::Company(int version, nlohmann::json files) {
  // Defaults are added only when absent, so a caller's own parameter record or GL master replaces
  // them.
  if (!files.contains("accprmgl.dat")) files["accprmgl.dat"] = {ParameterRecord()};
  if (!files.contains("accmas.dat")) files["accmas.dat"] = nlohmann::json::array();
  return {{"version", version}, {"files", files}};
}

DataSetFixture::DataSetFixture(const nlohmann::json& description) {
  // A build error becomes a test failure, not an escaping exception, so the test body still runs
  // on whatever was built.
  try {
    dataset::BuildDataSet(&btrieve::EngineBtrCall, temp_.dir(), description);
  } catch (const std::exception& e) {
    ADD_FAILURE() << "fixture did not build: " << e.what();
  }
}

}  // namespace tallyx::testing
