// Data sets as JSON: building a data set with the embedded record manager from a JSON description, and
// dumping one back into the same form. Used by the `tallyx dataset` commands, the demo company and every
// test fixture.
//
//   {"version": 20,
//    "files": {"accprmgl.dat": [{"CompanyName": "Demo Trading", "ThisYearStart": ["2024-03-01"]}],
//              "accmas.dat": []},
//    "marker_files": ["Accusstr.dat"]}
//
// A record lists the fields it sets by their layout names; everything else is zero (texts blank). Texts
// are padded to their width, dates are "YYYY-MM-DD", flags and bytes are integers, an array is a list that may
// be shorter than the field (a two-dimensional array, a list of lists). A file listed without records is
// created empty; marker files are empty files that exist only to be found.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "btrieve/btrieve.h"

namespace tallyx::pastel {

// A description that cannot be built; the message names the file, record and field.
class BuildError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Checks the whole description first, then writes; on a BuildError nothing has been written.
void BuildDataSet(const std::string& dir, const nlohmann::json& description);

// The data set in `dir` (or only `file`) as a description that BuildDataSet turns into the same data set.
nlohmann::json DumpDataSet(btrieve::BtrCallFn btrcall, const std::string& dir,
                           const std::optional<std::string>& file = std::nullopt);

}  // namespace tallyx::pastel
