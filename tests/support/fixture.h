// Data-set fixtures: a small data set built from JSON in a temporary directory.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "support/temp_dir.h"

namespace tallyx::testing {

// A parameter record that any version accepts: the company name and a calendar of twelve monthly periods
// from 1 March 2024.
nlohmann::json ParameterRecord(const std::string& company_name = "Fixture Trading");

// Builds `description` into a new temporary directory; fails the test on a build error.
class DataSetFixture {
 public:
  explicit DataSetFixture(const nlohmann::json& description);
  // version, the parameter record, an empty GL master and anything in `files` added.
  static nlohmann::json Company(int version, nlohmann::json files = nlohmann::json::object());

  std::string dir() const { return temp_.dir(); }
  const TempDir& temp() const { return temp_; }

 private:
  TempDir temp_;
};

}  // namespace tallyx::testing
