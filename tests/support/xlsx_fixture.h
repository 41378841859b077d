// Test workbooks zipped at test time from the readable parts in tests/fixtures/xlsx/, and the raw entries
// of a package, for comparing what a refresh wrote with what it read.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tallyx::testing {

// Zips the parts in `folder` (tests/fixtures/xlsx/...) into `path`, [Content_Types].xml first, then by name;
// `replace` gives some parts other bytes, or adds parts.
void ZipFixture(const std::string& folder, const std::string& path,
                const std::map<std::string, std::string>& replace = {});

// A book written with libxlsxwriter: sheet "Figures" with `company` in A1 and the formulas ("=...", cached
// value 0) in columns B and C from row 2.
void WriteFormulaBook(const std::string& path, const std::string& company, const std::vector<std::string>& column_b,
                      const std::vector<std::string>& column_c = {});

// A package's entries in order: name and compressed bytes, as stored.
struct RawEntry {
  std::string name;
  std::string compressed;
};
std::vector<RawEntry> RawEntries(const std::string& path);
// One part's bytes, uncompressed.
std::string PartText(const std::string& path, const std::string& part);

}  // namespace tallyx::testing
