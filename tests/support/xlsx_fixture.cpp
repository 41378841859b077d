/*
 * Builds xlsx packages for tests and reads them back with libzip. ZipFixture and WriteFormulaBook
 * write packages; RawEntries and PartText read them. The writers use gtest ASSERT macros, so a
 * failure records a fatal failure and returns only from the helper. Callers then see a missing or
 * partial file unless they check for fatal failures.
 */
#include "support/xlsx_fixture.h"

#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <deque>
#include <filesystem>

#include "support/file_text.h"

namespace tallyx::testing {

void ZipFixture(const std::string& folder, const std::string& path, const std::map<std::string, std::string>& replace) {
  const std::filesystem::path root(folder);
  std::map<std::string, std::string> parts;
  // Parts are keyed by their path relative to `folder`, with forward slashes, which is the form
  // zip entry names take.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) parts[entry.path().lexically_relative(root).generic_string()] = FileText(entry.path());
  }
  // Replacements overwrite parts of the same name and add new ones.
  for (const auto& [part, bytes] : replace) parts[part] = bytes;
  // [Content_Types].xml goes first, then the rest in the map's sorted order. If neither the folder
  // nor `replace` supplies it, parts[part] below creates it empty.
  std::vector<std::string> order{"[Content_Types].xml"};
  for (const auto& [part, bytes] : parts) {
    if (part != order[0]) order.push_back(part);
  }
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr) << path;
  for (const std::string& part : order) {
    const std::string& bytes = parts[part];
    // With freep 0 libzip does not take the buffer, and it reads the bytes only at zip_close. The
    // strings in `parts` therefore must outlive the loop, which they do.
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    ASSERT_GE(zip_file_add(archive, part.c_str(), source, ZIP_FL_ENC_UTF_8), 0) << part;
  }
  ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

void WriteFormulaBook(const std::string& path, const std::string& company, const std::vector<std::string>& column_b,
                      const std::vector<std::string>& column_c) {
  lxw_workbook* workbook = workbook_new(path.c_str());
  ASSERT_NE(workbook, nullptr) << path;
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Figures");
  worksheet_write_string(sheet, 0, 0, company.c_str(), nullptr);
  const std::vector<std::string>* columns[] = {&column_b, &column_c};
  // Columns B and C are indices 1 and 2, and columns[col - 1] picks the matching vector. Entry i
  // lands on row i + 1, so the first formula is in row 2.
  for (lxw_col_t col = 1; col <= 2; ++col) {
    for (size_t i = 0; i < columns[col - 1]->size(); ++i) {
      worksheet_write_formula(sheet, static_cast<lxw_row_t>(i + 1), col, (*columns[col - 1])[i].c_str(), nullptr);
    }
  }
  ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);
}

// Reads each entry with ZIP_FL_COMPRESSED, so the bytes are exactly as stored and can be compared
// between packages. An archive that cannot be opened gives an empty list.
std::vector<RawEntry> RawEntries(const std::string& path) {
  std::vector<RawEntry> entries;
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (archive == nullptr) return entries;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
    RawEntry entry{stat.name, std::string(stat.comp_size, '\0')};
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), ZIP_FL_COMPRESSED);
    zip_fread(file, entry.compressed.data(), entry.compressed.size());
    zip_fclose(file);
    entries.push_back(std::move(entry));
  }
  // zip_discard closes the archive without writing anything back.
  zip_discard(archive);
  return entries;
}

// Returns an empty text both when the archive cannot be opened and when it has no such part.
std::string PartText(const std::string& path, const std::string& part) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (archive == nullptr) return "";
  zip_stat_t stat;
  std::string bytes;
  if (zip_stat(archive, part.c_str(), 0, &stat) == 0) {
    bytes.resize(stat.size);
    zip_file_t* file = zip_fopen(archive, part.c_str(), 0);
    zip_fread(file, bytes.data(), bytes.size());
    zip_fclose(file);
  }
  zip_discard(archive);
  return bytes;
}

}  // namespace tallyx::testing
