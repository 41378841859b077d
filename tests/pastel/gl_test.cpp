/*
 * Exercises general-ledger record access. It checks the field placements the layout table gives
 * for each version, the rules for account code length, class and display, and keyed lookups and
 * walks over accounts, job codes, cash-book currencies and cost transactions. It also covers files
 * that exist only from a certain version, and the budget writer. GLFilesTest builds one company
 * through Description(version) and opens files through a FileGuard on its Session. Views such as
 * Accmas read the file's current record, so each check on a view depends on the last find on that
 * file, and a failed find leaves the views returning neutral values.
 */
#include "pastel/gl.h"

#include <gtest/gtest.h>

#include <cstring>

#include "btrieve/engine.h"
#include "pastel/file_table.h"
#include "pastel/openers.h"
#include "support/fixture.h"

namespace tallyx::pastel {
namespace {

using nlohmann::json;
using testing::DataSetFixture;

// Locate(version, i, j) gives the offset and width of element [i][j], or nothing when the version
// lacks the field or an index is out of range. Worked example: HistBalance in version 20 starts at
// 47 and steps 104 bytes per i and 8 per j, so [3][2] lies at 47 + 104 * 2 + 8 = 263.
TEST(GLLayouts, FieldsSitAtTheirOffsets) {
  struct Case {
    FileId file;
    const char* field;
    int16_t version;
    int i, j;
    int offset;
    int width;
  } cases[] = {
      {FileId::kAccmasb, "HistOpening", 6, 5, 1, 7 + 32, 8},
      {FileId::kAccmasb, "HistBalance", 20, 1, 1, 47, 8},
      {FileId::kAccmasb, "HistBalance", 20, 3, 2, 47 + 104 * 2 + 8, 8},
      {FileId::kAccmasb, "HistBudget", 20, 5, 13, 567 + 104 * 4 + 96, 8},
      {FileId::kAccfcat, "Description", 1, 1, 1, 2, 30},
      {FileId::kAccrcat, "Number", 20, 1, 1, 0, 2},
      {FileId::kAccgaap, "Description", 5, 1, 1, 15, 50},
      {FileId::kAccjcode, "Blocked", 3, 1, 1, 35, 1},
      {FileId::kAcccctrn, "ContraAccount", 8, 1, 1, 139, 7},
      {FileId::kAcccctrn, "BatchNo", 20, 1, 1, 146, 4},
      {FileId::kAcccbcur, "AccountCode", 1, 1, 1, 0, 6},
      {FileId::kAcccbcur, "ThisYear", 1, 2, 1, 14, 8},
      {FileId::kAcccbcur, "LastYear", 2, 13, 1, 111 + 96, 8},
  };
  for (const Case& c : cases) {
    const FileLayout& layout = LayoutOf(c.file);
    auto where = layout[c.field].Locate(c.version, c.i, c.j);
    ASSERT_TRUE(where) << layout.file_name << " " << c.field;
    EXPECT_EQ(where->offset, c.offset) << layout.file_name << " " << c.field;
    EXPECT_EQ(where->width, c.width) << layout.file_name << " " << c.field;
    // Each element must also end within the record length of its version.
    EXPECT_LE(where->offset + where->width, layout.RecordLengthOf(c.version)) << c.field;
  }
  const FileLayout& history = LayoutOf(FileId::kAccmasb);
  // Outer index 6 and inner index 14 are out of range, and version 5 has no HistBalance at all.
  EXPECT_FALSE(history["HistBalance"].Locate(20, 6, 1));
  EXPECT_FALSE(history["HistBalance"].Locate(20, 1, 14));
  EXPECT_FALSE(history["HistBalance"].Locate(5, 1, 1));
  // The cost transaction file's Amount has no place in version 7, in line with the failed open of
  // that file at version 7 further on.
  EXPECT_FALSE(LayoutOf(FileId::kAcccctrn)["Amount"].Locate(7));
}

// Codes have 6 characters in version 1 and 7 from version 2. DisplayAccountCode puts a slash
// before the last three characters, so "100010" becomes "100/010", and an empty code stays empty.
TEST(GLRules, CodeLengthClassAndDisplay) {
  EXPECT_EQ(AccountCodeLength(1), 6);
  EXPECT_EQ(AccountCodeLength(2), 7);
  EXPECT_EQ(AccountCodeLength(20), 7);
  EXPECT_EQ(AccountClass(81), 'I');
  EXPECT_EQ(AccountClass(80), 'B');
  EXPECT_EQ(AccountClass(15), 'R');
  EXPECT_EQ(AccountClass(0), 'B');
  EXPECT_EQ(DisplayAccountCode("1000000", 7), "1000/000");
  EXPECT_EQ(DisplayAccountCode("100010", 6), "100/010");
  EXPECT_EQ(DisplayAccountCode("", 7), "");
}

class GLFilesTest : public ::testing::Test {
 protected:
  // Account 1000000 is a main account whose Blocked byte is 1, while 1000001 is a posting account
  // whose Blocked byte is 2. The four accounts spread over financial categories 2, 3 and 4 and
  // report categories 7 and 8, which gives the walks something to select. Cost transactions are
  // added only from version 8.
  static json Description(int version) {
    json accounts = json::array({
        {{"AccountCode", "1000000"},
         {"FinCategory", 3},
         {"RepCategory", 7},
         {"Description", "Debtors"},
         {"MainAccountFlag", 1},
         {"Blocked", 1},
         {"BudgetNextYear", {12.5}}},
        {{"AccountCode", "1000001"}, {"FinCategory", 3}, {"RepCategory", 8}, {"Blocked", 2}},
        {{"AccountCode", "0500000"}, {"FinCategory", 4}, {"RepCategory", 7}},
        {{"AccountCode", "0600000"}, {"FinCategory", 2}, {"RepCategory", 7}},
    });
    json files = {{"accmas.dat", accounts},
                  {"accjcode.dat", json::array({{{"JobCode", "J1"}, {"Description", "Job one"}, {"Blocked", 1}}})},
                  {"acccbcur.dat", json::array({{{"AccountCode", "1000000"}, {"ThisYear", {1.5, 2.5}}}})}};
    if (version >= 8) {
      files["acccctrn.dat"] = json::array({
          {{"CostCode", "J1"}, {"Period", 3}, {"Amount", 10.0}, {"AccountCode", "1000000"}},
          {{"CostCode", "J1"}, {"Period", -2}, {"Amount", 20.0}},
          {{"CostCode", "J2"}, {"Period", -900}, {"Amount", 40.0}},
          {{"CostCode", "J0"}, {"Period", 1}, {"Amount", 80.0}},
      });
    }
    return DataSetFixture::Company(version, files);
  }
  // The session's version and path are set before each open, so one fixture can open data sets of
  // different versions in turn.
  bool Open(FileId id, const DataSetFixture& data, int16_t version) {
    session_.version = version;
    session_.company_path = data.dir();
    return files_.Open(id);
  }

  pastel::Session session_{&btrieve::EngineBtrCall};
  FileGuard files_{session_};
};

TEST_F(GLFilesTest, AccessorsAndLookups) {
  DataSetFixture data(Description(20));
  ASSERT_TRUE(Open(FileId::kAccmas, data, 20));
  PastelFile* accmas = session_.Loaded(FileId::kAccmas);
  ASSERT_EQ(FindAccount(accmas, "1000000"), 0);
  const Accmas a(*accmas);
  EXPECT_EQ(a.AccountCode(), "1000000");
  EXPECT_EQ(a.Description(), "Debtors");
  EXPECT_TRUE(a.IsMainAccount());
  EXPECT_FALSE(a.IsPostingAccount());
  EXPECT_TRUE(a.Blocked());
  // BudgetNextYear counts from 1: index 1 is the stored 12.5, and indexes 0 and 14 fall outside
  // the range and give 0.
  EXPECT_EQ(a.BudgetNextYear(1), 12.5);
  EXPECT_EQ(a.BudgetNextYear(0), 0);
  EXPECT_EQ(a.BudgetNextYear(14), 0);
  ASSERT_EQ(FindAccount(accmas, "1000001"), 0);
  EXPECT_FALSE(a.Blocked());  // only the byte value 1 is blocked
  EXPECT_TRUE(a.IsPostingAccount());
  // After the miss the view no longer shows account 1000001. A null file also gives kKeyNotFound
  // instead of failing.
  EXPECT_EQ(FindAccount(accmas, "1000002"), btrieve::status::kKeyNotFound);
  EXPECT_EQ(a.Description(), "");  // nothing loaded: neutral values
  EXPECT_FALSE(a.IsPostingAccount());
  EXPECT_EQ(FindAccount(nullptr, "1000000"), btrieve::status::kKeyNotFound);

  ASSERT_TRUE(Open(FileId::kAccjcode, data, 20));
  // The job code key compares case exactly, so "j1" does not find "J1".
  ASSERT_EQ(FindJobCode(session_.Loaded(FileId::kAccjcode), "j1"), btrieve::status::kKeyNotFound);
  ASSERT_EQ(FindJobCode(session_.Loaded(FileId::kAccjcode), "J1"), 0);
  EXPECT_EQ(JobCode(*session_.Loaded(FileId::kAccjcode)).Description(), "Job one");

  // The cash-book lookup copies the code unpadded: a short code finds nothing.
  ASSERT_TRUE(Open(FileId::kAcccbcur, data, 20));
  PastelFile* cbcur = session_.Loaded(FileId::kAcccbcur);
  ASSERT_EQ(FindCashbookCurrency(cbcur, "1000000"), 0);
  EXPECT_EQ(Acccbcur(*cbcur).ThisYear(2), 2.5);
  EXPECT_NE(FindCashbookCurrency(cbcur, "100000"), 0);
}

TEST_F(GLFilesTest, CategoryWalks) {
  DataSetFixture data(Description(20));
  ASSERT_TRUE(Open(FileId::kAccmas, data, 20));
  PastelFile* accmas = session_.Loaded(FileId::kAccmas);
  std::vector<std::string> seen;
  auto collect = [&](const PastelFile& f) { seen.push_back(Accmas(f).AccountCode()); };
  // The walk starts at the first record of the category, calls collect for each record in it in
  // key order, and returns the count. For category 1 it lands on a category 2 record and stops at
  // once.
  EXPECT_EQ(WalkFinancialCategory(accmas, 3, collect), 2);
  EXPECT_EQ(seen, (std::vector<std::string>{"1000000", "1000001"}));
  seen.clear();
  EXPECT_EQ(WalkFinancialCategory(accmas, 1, collect), 0);  // the first record found is of category 2
  EXPECT_EQ(WalkFinancialCategory(accmas, 5, collect), 0);  // past the end
  EXPECT_EQ(WalkReportCategory(accmas, 7, collect), 3);
  // Within report category 7 the records come in financial category order (2, 3, 4), not in code
  // order.
  EXPECT_EQ(seen, (std::vector<std::string>{"0600000", "1000000", "0500000"}));  // key order: category first
  seen.clear();
  // Both bounds are inclusive: 0500000 lies below the lower bound, and 1000000 at the upper bound
  // is kept.
  EXPECT_EQ(WalkAccountRange(accmas, "0550000", "1000000", 7, collect), 2);
  EXPECT_EQ(seen, (std::vector<std::string>{"0600000", "1000000"}));
  EXPECT_EQ(WalkAccountRange(accmas, "10000000", "20000000", 7, collect), 0);
}

// Only the J1 records are visited, and they come in period order, -2 before 3, though they were
// added as 3 then -2. J0 and J2 are left out.
TEST_F(GLFilesTest, CostTransactionsOfOneCode) {
  DataSetFixture data(Description(8));
  ASSERT_TRUE(Open(FileId::kAcccctrn, data, 8));
  std::vector<int> periods;
  EXPECT_EQ(WalkCostTransactions(session_.Loaded(FileId::kAcccctrn), "J1",
                                 [&](const PastelFile& f) { periods.push_back(CostTransaction(f).Period()); }),
            2);
  EXPECT_EQ(periods, (std::vector<int>{-2, 3}));
  // At version 7 the file does not open, and the walk over what is left then returns 0 without
  // calling back.
  DataSetFixture older(Description(7));
  EXPECT_FALSE(Open(FileId::kAcccctrn, older, 7));
  EXPECT_EQ(WalkCostTransactions(session_.Loaded(FileId::kAcccctrn), "J1", [](const PastelFile&) {}), 0);
}

// At version 5 the open of the history file reports success, but no file is loaded. The lookup on
// the null file returns false, and a view on the session's file reads 0. The GAAP file fails to
// open at version 4.
TEST_F(GLFilesTest, HistoryAbsentBeforeVersion6) {
  DataSetFixture data(Description(5));
  ASSERT_TRUE(Open(FileId::kAccmasb, data, 5));
  EXPECT_EQ(session_.Loaded(FileId::kAccmasb), nullptr);
  EXPECT_FALSE(FindAccountHistory(session_.Loaded(FileId::kAccmasb), "1000000"));
  EXPECT_EQ(Accmasb(session_.File(FileId::kAccmasb)).HistOpening(1), 0);
  EXPECT_FALSE(Open(FileId::kAccgaap, data, 4));
}

// Checks that WriteBudget changes only the 8 bytes of its element. Bytes 601 to 603, which no
// field owns, are first set to 0xAB so that a writer which rebuilt the whole record would show up.
// The comparison then covers the first 604 bytes and skips 400 to 407, the bytes of
// BudgetNextYear[2].
TEST_F(GLFilesTest, BudgetWriterKeepsEveryOtherByte) {
  DataSetFixture data(Description(20));
  ASSERT_TRUE(Open(FileId::kAccmas, data, 20));
  PastelFile* accmas = session_.Loaded(FileId::kAccmas);
  // Give the record bytes no field owns (after Blocked) a value of their own first.
  ASSERT_EQ(FindAccount(accmas, "1000000"), 0);
  std::memset(accmas->Record().data() + 601, 0xAB, 3);
  ASSERT_EQ(accmas->Update(), 0);
  ASSERT_EQ(FindAccount(accmas, "1000000"), 0);
  const std::vector<uint8_t> before(accmas->Record().begin(), accmas->Record().begin() + 604);

  // An unknown selector ('X') and indexes 0 and 14 are refused and change nothing.
  EXPECT_FALSE(WriteBudget(*accmas, 'X', 1, 7.0));
  EXPECT_FALSE(WriteBudget(*accmas, 'F', 14, 7.0));
  EXPECT_FALSE(WriteBudget(*accmas, 'F', 0, 7.0));
  ASSERT_TRUE(WriteBudget(*accmas, 'F', 2, 99.25));
  ASSERT_EQ(accmas->Update(), 0);
  // Moving to another record and back makes the compared bytes come from the file after Update,
  // not from the buffer WriteBudget left behind.
  ASSERT_EQ(FindAccount(accmas, "1000001"), 0);
  ASSERT_EQ(FindAccount(accmas, "1000000"), 0);
  const std::vector<uint8_t> after(accmas->Record().begin(), accmas->Record().begin() + 604);
  for (size_t k = 0; k < after.size(); ++k) {
    if (k >= 400 && k < 408) continue;  // BudgetNextYear[2]
    ASSERT_EQ(after[k], before[k]) << "byte " << k;
  }
  EXPECT_EQ(Accmas(*accmas).BudgetNextYear(2), 99.25);
  EXPECT_EQ(Accmas(*accmas).BudgetNextYear(1), 12.5);

  ASSERT_NE(FindAccount(accmas, "1999999"), 0);
  // After the failed find no record is loaded, so the write is refused.
  EXPECT_FALSE(WriteBudget(*accmas, 'C', 1, 1.0));  // no record loaded
}

TEST_F(GLFilesTest, Version1Layout) {
  json files = {{"accmas.dat", {{{"AccountCode", "100010"}, {"Description", "Six"}, {"ThisYear", {4.0}}}}}};
  DataSetFixture data(DataSetFixture::Company(1, files));
  ASSERT_TRUE(Open(FileId::kAccmas, data, 1));
  PastelFile* accmas = session_.Loaded(FileId::kAccmas);
  ASSERT_EQ(FindAccount(accmas, "100010"), 0);
  EXPECT_EQ(Accmas(*accmas).Description(), "Six");
  // In version 1 the 6-character code at offset 2 is followed directly by the description, whose
  // 'S' sits at offset 8.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(accmas->Record().data()) + 2, 7), "100010S");
  EXPECT_EQ(Accmas(*accmas).ThisYear(1), 4.0);
}

}  // namespace
}  // namespace tallyx::pastel
