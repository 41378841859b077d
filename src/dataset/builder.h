// Building a data set from its JSON description through a record manager (the command line and the tests
// give the embedded one). Used by `tallyx dataset build`, the demo company and every test fixture; dump.h
// writes the same form.
//
//   {"version": 20,
//    "files": {"accprmgl.dat": [{"CompanyName": "Demo Trading", "ThisYearStart": ["2024-03-01"]}],
//              "accmas.dat": []},
//    "marker_files": ["Accusstr.dat"]}
//
// Records are in the form of record_json.h: fields by their layout names, everything left out zero (texts
// blank); texts are padded to their width, dates are "YYYY-MM-DD", flags and bytes are integers, an array
// is a list that may be shorter than the field (a two-dimensional array, a list of lists). A file listed
// without records is created empty; marker files are empty files that exist only to be found.
#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "btrieve/btrieve.h"

namespace tallyx::dataset {

// A description that cannot be built; the message names the file, record and field.
class BuildError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Called now and then while records are written: records written so far, and in all.
using BuildProgress = std::function<void(size_t written, size_t total)>;

// Checks the whole description first, then creates each file through `btrcall` and writes its records in
// one record-manager transaction. On a BuildError nothing has been written; a record-manager failure while
// writing throws std::runtime_error and leaves the file it was writing empty.
void BuildDataSet(btrieve::BtrCallFn btrcall, const std::string& dir, const nlohmann::json& description,
                  const BuildProgress& progress = {});

// A folder that already holds a data set, or a file the description would write, and no leave to replace it.
class FolderInUse : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// BuildDataSet for a folder that may hold files already. A folder that holds a data set (accmas.dat) or any
// file the description names is refused (FolderInUse) unless `replace` is set; then the whole set is built
// in a new folder beside it, which takes the folder's place only once complete, so a failure leaves the old
// set whole. A folder without such files is built in place, beside what it holds.
void BuildDataSetInFolder(btrieve::BtrCallFn btrcall, const std::string& dir, const nlohmann::json& description,
                          bool replace, const BuildProgress& progress = {});

// Reads a description from JSON text. A key written twice in one object is a BuildError: a JSON reader
// keeps only the last of them, so a second "acctrn.dat" would silently drop the records of the first.
// Text that is not JSON throws nlohmann::json::parse_error.
nlohmann::json ReadDescription(std::istream& in);

}  // namespace tallyx::dataset
