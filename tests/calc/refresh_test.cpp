/*
 * Tests calc::Refresh on a fixture workbook that is zipped afresh for each test and backed by a
 * generated GL data set. The Refresh fixture maps the company folder named in the book onto that
 * data set and runs Refresh with a session over the btrieve engine and a Ttallyx10 function set.
 * ExpectRefreshedAsReported compares the package before and after, entry by entry, checks the
 * cached values against the report, and replays each single-call Tallyx cell through `tallyx call
 * --batch`. Other tests cover writing to another file, the company override, strict mode, and
 * refusals that must leave the input as it was.
 */
#include "calc/refresh.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "btrieve/engine.h"
#include "support/file_text.h"
#include "support/fixture.h"
#include "support/gl_fixture.h"
#include "support/run_command.h"
#include "support/source_tree.h"
#include "support/xlsx_fixture.h"
#include "xlsx/workbook.h"

namespace tallyx::calc {
namespace {

using testing::DataSetFixture;
using testing::TempDir;
using xlsx::CellValue;

// ZipFixture packs this folder into a book, with any listed entries replaced or added.
const std::string kBook = tallyx::testing::SourcePath("tests/fixtures/xlsx/book");

// Keys each cell as "Sheet!A1", the same form RecomputedCell::cell uses, so report entries can
// overwrite map entries directly.
std::map<std::string, CellValue> CachedValues(const std::string& path) {
  std::map<std::string, CellValue> values;
  const xlsx::Package package(path, false);
  for (const xlsx::Sheet& sheet : xlsx::ReadWorkbook(package).sheets) {
    for (const xlsx::Cell& cell : sheet.cells) values[sheet.name + "!" + xlsx::A1(cell.pos)] = cell.cached;
  }
  return values;
}

// What a sheet part is without the t attributes and <v> elements: the only bytes a refresh may change.
std::string WithoutValues(const std::string& xml) {
  // Both patterns run over the whole part, so a t attribute on any element is removed, not only on
  // cells.
  return std::regex_replace(std::regex_replace(xml, std::regex(R"( t="[^"]*")"), ""), std::regex("<v>[^<]*</v>"), "");
}

// Converts a call argument to the JSON kind the batch command reads: dates go as their serial
// number and any other kind goes through AsDouble.
nlohmann::json VariantJson(const platform::Variant& v) {
  switch (v.type()) {
    case platform::VariantType::kEmpty: return nullptr;
    case platform::VariantType::kBoolean: return v.boolean();
    case platform::VariantType::kText: return v.text();
    case platform::VariantType::kDate: return v.date_serial();
    default: return platform::AsDouble(v);
  }
}

// The central check: every entry but the rewritten sheets keeps its compressed bytes and place; a rewritten
// sheet differs only in the t and <v> of cells; every cell holds the recomputed value or its old one; every
// recomputed worksheet-function value is what `tallyx call --batch` answers for the same call.
void ExpectRefreshedAsReported(const std::string& before, const std::string& after, const RefreshReport& report) {
  const auto old_entries = testing::RawEntries(before);
  const auto new_entries = testing::RawEntries(after);
  // Equal counts here and equal names below mean a refresh may not add, drop or reorder entries.
  ASSERT_EQ(old_entries.size(), new_entries.size());
  const xlsx::Package package(before, false);
  const xlsx::Workbook book = xlsx::ReadWorkbook(package);
  for (size_t i = 0; i < old_entries.size(); ++i) {
    ASSERT_EQ(old_entries[i].name, new_entries[i].name);
    // Entries with unchanged compressed bytes were copied as they were; only entries that differ
    // need the sheet check.
    if (old_entries[i].compressed == new_entries[i].compressed) continue;
    const std::string& part = old_entries[i].name;
    const bool is_sheet =
        std::any_of(book.sheets.begin(), book.sheets.end(), [&](const xlsx::Sheet& s) { return s.part == part; });
    EXPECT_TRUE(is_sheet) << part << " changed";
    if (is_sheet) {
      EXPECT_EQ(WithoutValues(testing::PartText(before, part)), WithoutValues(testing::PartText(after, part))) << part;
    }
  }

  // Starts from every old cached value and overwrites only the cells the report marks as changed.
  std::map<std::string, CellValue> expected = CachedValues(before);
  for (const RecomputedCell& cell : report.cells) {
    if (cell.changed) expected[cell.cell] = cell.value;
  }
  const std::map<std::string, CellValue> written = CachedValues(after);
  // Equal sizes, together with at() throwing on a missing key, mean no cell was gained or lost.
  ASSERT_EQ(written.size(), expected.size());
  for (const auto& [name, value] : expected) {
    EXPECT_TRUE(written.at(name).SameAs(value)) << name;
  }

  std::string batch;
  std::vector<const RecomputedCell*> calls;
  for (const RecomputedCell& cell : report.cells) {
    // Only Tallyx cells whose formula made exactly one call map to one batch line. The calls
    // vector keeps their order so the answers can be read back line by line.
    if (!cell.tallyx || cell.calls.size() != 1) continue;
    // Each line is a JSON array: the function name, then the arguments.
    nlohmann::json line = nlohmann::json::array({cell.calls[0].first});
    for (const platform::Variant& arg : cell.calls[0].second) line.push_back(VariantJson(arg));
    batch += line.dump() + "\n";
    calls.push_back(&cell);
  }
  ASSERT_FALSE(calls.empty());
  const auto result = testing::RunTallyx("call --batch", batch);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  std::istringstream lines(result.out);
  for (const RecomputedCell* cell : calls) {
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    const nlohmann::json answer = nlohmann::json::parse(line);
    // An error answer must appear in the cell as #VALUE!; text and number answers must equal the
    // recomputed value exactly.
    if (answer.contains("error")) {
      EXPECT_EQ(cell->value.text, "#VALUE!") << cell->cell;
    } else if (answer["type"] == "text") {
      EXPECT_EQ(cell->value.text, answer["value"]) << cell->cell;
    } else {
      EXPECT_EQ(cell->value.number, answer["value"].get<double>()) << cell->cell;
    }
  }
}

class Refresh : public ::testing::Test {
 protected:
  // Each test starts from a freshly zipped copy, so writes from earlier tests never carry over.
  void SetUp() override { testing::ZipFixture(kBook, book_); }

  RefreshOptions Options() const {
    RefreshOptions options;
    options.input = book_;
    // Maps the folder named in the book's formulas to the generated data set; folder names compare
    // without case, as the CompanyFolders test shows.
    options.maps = {{"c:/pastel/demo", data_.dir()}};
    return options;
  }
  RefreshReport Run(const RefreshOptions& options) {
    // Each run builds its own session over the btrieve engine and its own function set.
    pastel::Session session(&btrieve::EngineBtrCall);
    functions::Ttallyx10 tallyx(session);
    return calc::Refresh(options, tallyx);
  }

  // data_ and work_ are declared before book_, so book_'s initializer can already use work_.
  DataSetFixture data_{testing::GLCompany(20)};
  TempDir work_;
  std::string book_ = work_.File("book.xlsx");
};

const RecomputedCell* Find(const RefreshReport& report, const std::string& cell) {
  for (const RecomputedCell& c : report.cells) {
    if (c.cell == cell) return &c;
  }
  return nullptr;
}

bool Listed(const std::vector<CellNote>& notes, const std::string& cell, const std::string& reason) {
  return std::any_of(notes.begin(), notes.end(),
                     [&](const CellNote& n) { return n.cell == cell && n.reason == reason; });
}

TEST_F(Refresh, RewritesOnlyTheValuesOfTallyxCellsAndTheirDependants) {
  const std::string before = work_.File("before.xlsx");
  std::filesystem::copy_file(book_, before);
  const RefreshReport report = Run(Options());
  ASSERT_FALSE(report.error) << *report.error;
  EXPECT_TRUE(report.written);
  ExpectRefreshedAsReported(before, book_, report);

  // D2:D4 one shared formula, D5 behind [1]!, D6 behind a path, D7; Other Sheet!A4 (cm) is skipped, not counted.
  EXPECT_EQ(report.tallyx_cells, 6);
  EXPECT_EQ(report.unchanged, 1);  // D2 held its figure already
  EXPECT_EQ(report.refreshed, 5);
  // A missing cell reads as -1, so a lookup failure shows up as a value mismatch rather than a
  // null dereference.
  const auto number = [&](const std::string& cell) {
    const RecomputedCell* c = Find(report, cell);
    return c == nullptr ? -1.0 : c->value.number;
  };
  EXPECT_EQ(number("Figures!D2"), 91006);
  EXPECT_EQ(number("Figures!E2"), number("Figures!D2") + number("Figures!D3") + number("Figures!D4"));
  EXPECT_EQ(number("Figures!B9"), 91007);  // a row without r attributes
  EXPECT_EQ(number("Other Sheet!A1"), 2 * number("Figures!D2"));
  EXPECT_EQ(number("Figures!D5"), number("Figures!D3"));  // the names Company and the sheet's own Period
  ASSERT_NE(Find(report, "Figures!D6"), nullptr);
  EXPECT_EQ(Find(report, "Figures!D6")->value.text, "Fixture Trading");
  ASSERT_NE(Find(report, "Figures!D8"), nullptr);
  EXPECT_EQ(Find(report, "Figures!D8")->value.text, "up & away");
  EXPECT_EQ(Find(report, "Figures!B5"), nullptr);  // no Tallyx cell behind it

  // Cells the calculator cannot compute are listed as stale with a reason, and so are the cells
  // computed from them. Skipped cells are never evaluated.
  EXPECT_TRUE(Listed(report.stale, "Figures!E3", "VLOOKUP is not in the calculator"));
  EXPECT_TRUE(Listed(report.stale, "Other Sheet!A3", "computed from stale cells"));
  EXPECT_TRUE(Listed(report.skipped, "Figures!F2", "array formula"));
  EXPECT_TRUE(Listed(report.skipped, "Other Sheet!A4", "a dynamic-array or data-type value"));
  EXPECT_EQ(Find(report, "Figures!E4")->value.text, "#REF!");  // E4 and E5 refer to each other
  EXPECT_FALSE(report.notes.empty());

  // A second run finds every figure current and writes nothing.
  const std::string after = testing::FileText(book_);
  // The second run reads the book the first run wrote; nothing differs, so the file is left byte
  // for byte.
  const RefreshReport again = Run(Options());
  EXPECT_FALSE(again.written);
  EXPECT_EQ(again.refreshed, 0);
  EXPECT_EQ(testing::FileText(book_), after);
}

TEST_F(Refresh, WritesAnotherFileAndLeavesTheInputAlone) {
  const std::string original = testing::FileText(book_);
  RefreshOptions options = Options();
  options.output = work_.File("out.xlsx");
  options.recalc_on_open = true;
  const RefreshReport report = Run(options);
  ASSERT_FALSE(report.error) << *report.error;
  EXPECT_EQ(testing::FileText(book_), original);
  const std::string workbook = testing::PartText(options.output, "xl/workbook.xml");
  // recalc_on_open sets fullCalcOnLoad on the output's calcPr.
  EXPECT_NE(workbook.find("<calcPr calcId=\"191029\" fullCalcOnLoad=\"1\"/>"), std::string::npos) << workbook;
  // No file with the .tallyx- prefix may remain in the folder after the write.
  for (const auto& entry : std::filesystem::directory_iterator(work_.path())) {
    EXPECT_EQ(entry.path().string().find(".tallyx-"), std::string::npos) << entry.path();
  }
}

TEST_F(Refresh, CompanyOverridesTheSheetsFolder) {
  RefreshOptions options = Options();
  // With the maps cleared, company alone points Refresh at the data set, giving the same five
  // refreshed cells as the mapped run.
  options.maps.clear();
  options.company = data_.dir();
  const RefreshReport report = Run(options);
  ASSERT_FALSE(report.error) << *report.error;
  EXPECT_EQ(report.refreshed, 5);
}

TEST_F(Refresh, StrictRefusesStaleCells) {
  const std::string original = testing::FileText(book_);
  RefreshOptions options = Options();
  options.strict = true;
  const RefreshReport report = Run(options);
  ASSERT_TRUE(report.error);
  // Stale cells become an error in strict mode, and the input is not written.
  EXPECT_NE(report.error->find("stale"), std::string::npos);
  EXPECT_EQ(testing::FileText(book_), original);
}

// Each refusal names its reason and leaves the input as it was.
TEST_F(Refresh, RefusalsLeaveTheInputAlone) {
  const std::string folder = kBook + "/";
  const std::string sheet = testing::FileText(folder + "xl/worksheets/sheet1.xml");
  struct Case {
    const char* what;
    std::function<void(RefreshOptions&)> prepare;
    const char* message;
  };
  // Each case introduces one defect. The message must appear in the error, no write may be
  // reported, and the input's bytes must not change.
  const Case cases[] = {
      {"no mapping", [&](RefreshOptions& o) { o.maps.clear(); }, "not a Pastel data set: \"C:\\Pastel\\DEMO\\\""},
      {"OLE file",
       [&](RefreshOptions&) {
         std::ofstream(book_, std::ios::binary) << std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) << "rest";
       },
       "not an .xlsx workbook (an .xls, or password-protected?)"},
      {"text file", [&](RefreshOptions&) { std::ofstream(book_) << "hello"; }, "not an .xlsx workbook"},
      {"missing", [&](RefreshOptions& o) { o.input = work_.File("none.xlsx"); }, "cannot read"},
      {"xlsb",
       [&](RefreshOptions&) {
         testing::ZipFixture(kBook, book_, {{"xl/workbook.bin", "x"}});
       },
       ".xlsb"},
      {"signed",
       [&](RefreshOptions&) {
         testing::ZipFixture(kBook, book_, {{"_xmlsignatures/sig1.xml", "<a/>"}});
       },
       "signed"},
      {"open in Excel", [&](RefreshOptions&) { std::ofstream(work_.File("~$book.xlsx")) << "x"; }, "open in Excel"},
      {"broken sheet",
       [&](RefreshOptions&) {
         testing::ZipFixture(kBook, book_, {{"xl/worksheets/sheet2.xml", "<worksheet><sheetData></worksheet>"}});
       },
       "xl/worksheets/sheet2.xml is not well-formed XML: "},
      {"strict namespace",
       [&](RefreshOptions&) {
         testing::ZipFixture(
             kBook, book_,
             {{"xl/workbook.xml",
               "<workbook xmlns=\"http://purl.oclc.org/ooxml/spreadsheetml/main\"><sheets/></workbook>"}});
       },
       "Strict"},
      {"bomb",
       [&](RefreshOptions&) {
         // Forty million spaces compress to very little, so this entry goes over the ratio limit
         // Refresh checks.
         testing::ZipFixture(kBook, book_, {{"xl/worksheets/sheet2.xml", sheet + std::string(40'000'000, ' ')}});
       },
       "compressed more than 1000:1"},
      {"output folder", [&](RefreshOptions& o) { o.output = work_.File("nowhere/out.xlsx"); }, "does not exist"},
  };
  for (const Case& c : cases) {
    testing::ZipFixture(kBook, book_);
    // Removes the lock file from the open-in-Excel case so it cannot leak into later cases.
    std::filesystem::remove(work_.File("~$book.xlsx"));
    RefreshOptions options = Options();
    c.prepare(options);
    const std::string before = testing::FileText(options.input);
    const RefreshReport report = Run(options);
    ASSERT_TRUE(report.error) << c.what;
    EXPECT_NE(report.error->find(c.message), std::string::npos) << c.what << ": " << *report.error;
    EXPECT_FALSE(report.written) << c.what;
    EXPECT_EQ(testing::FileText(options.input), before) << c.what;
  }
  // --force refreshes a signed package and one that Excel has open.
  testing::ZipFixture(kBook, book_, {{"_xmlsignatures/sig1.xml", "<a/>"}});
  std::ofstream(work_.File("~$book.xlsx")) << "x";
  RefreshOptions options = Options();
  // The two conditions refused above, a signature part and a lock file beside the book, give no
  // error once force is set.
  options.force = true;
  EXPECT_FALSE(Run(options).error);
}

// Folder names match regardless of case and trailing separators, repeated separators included, but
// a different last folder name does not match.
TEST(CompanyFolders, MapsCompareWithoutCaseOrTrailingSeparator) {
  EXPECT_TRUE(SameCompanyFolder("C:\\Pastel\\DEMO\\", "c:\\pastel\\demo"));
  EXPECT_TRUE(SameCompanyFolder("/data/demo//", "/data/demo"));
  EXPECT_FALSE(SameCompanyFolder("C:\\Pastel\\DEMO2", "C:\\Pastel\\DEMO"));
}

}  // namespace
}  // namespace tallyx::calc
