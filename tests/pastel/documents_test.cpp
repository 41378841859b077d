/*
 * Checks document history lookups against small company data sets built for each test. It covers
 * the header search by number and type, the first line of a document, signed and rounded line
 * values, document type names from the parameter record, and the version 1 transaction layout.
 * Each test builds its data through DataSetFixture, points the Session at that directory and
 * version, and then opens files through a FileGuard. It reads the opened file's current record
 * through views such as HistoryHeader, HistoryLine and Acctrn, so every view reflects the last
 * successful find on that file.
 */
#include "pastel/documents.h"

#include <gtest/gtest.h>

#include "btrieve/engine.h"
#include "pastel/customers.h"
#include "pastel/inventory.h"
#include "pastel/openers.h"
#include "support/fixture.h"

namespace tallyx::pastel {
namespace {

using nlohmann::json;
using testing::DataSetFixture;

// Build must come before Open, because Open goes through the session whose company path and
// version Build sets. data_ is optional so that Build can run again inside a loop, and emplace
// then destroys the earlier data set first.
class DocumentsTest : public ::testing::Test {
 protected:
  void Build(int version, const json& files) {
    data_.emplace(DataSetFixture::Company(version, files));
    session_.company_path = data_->dir() + "/";
    session_.version = static_cast<int16_t>(version);
  }
  PastelFile* Open(FileId id) {
    guard_.Open(id);
    return session_.Loaded(id);
  }

  std::optional<DataSetFixture> data_;
  Session session_{&btrieve::EngineBtrCall};
  // Members are built in declaration order, so the guard gets a session that already exists.
  FileGuard guard_{session_};
};

TEST_F(DocumentsTest, DocumentNumbersAreRightAligned) {
  Build(20, {{"accHisth.dat",
              {{{"DocType", 3}, {"DocNumber", "123"}, {"AccountCode", "CASH"}},
               {{"DocType", 103}, {"DocNumber", "123"}, {"AccountCode", "OTHER"}}}},
             {"accHistl.dat",
              {{{"DocType", 3}, {"DocNumber", "123"}, {"Description", "first"}},
               {{"DocType", 3}, {"DocNumber", "123"}, {"Description", "second"}}}}});
  PastelFile* header = Open(FileId::kAcchisth);
  ASSERT_EQ(FindDocument(header, "123", 3), 0);
  EXPECT_EQ(HistoryHeader(*header).AccountCode(), "CASH");
  // The number "123" is stored right-aligned in the 8 bytes from offset 2, with five leading
  // blanks.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(header->Record().data()) + 2, 8), "     123");
  // Type 0 finds the lowest type stored under that number, so type 3 comes before type 103.
  ASSERT_EQ(FindDocument(header, "123", 0), 0);  // the lowest type of that number
  EXPECT_EQ(HistoryHeader(*header).DocType(), 3);
  // A missing number returns status 4, and the header view then reads the date 1980-12-31.
  EXPECT_EQ(FindDocument(header, "124", 3), 4);
  EXPECT_EQ(HistoryHeader(*header).DocDate(), (platform::Date{1980, 12, 31}));
  PastelFile* lines = Open(FileId::kAcchistl);
  ASSERT_EQ(FirstDocumentLine(lines, 3, "123"), 0);
  EXPECT_EQ(HistoryLine(*lines).Description(), "first");
}

// Every record stores positive figures: 10.125, 1.005 and 2.675. The document type decides the
// sign, so types 104, 9 and 109 give negative values and types 3 and 10 give positive ones. Values
// are rounded to two places, so 10.125 comes back as 10.13.
TEST_F(DocumentsTest, LineValuesAreSignedByTheDocumentAndRounded) {
  struct Case {
    int type;
    double quantity;
    double total;
  } cases[] = {{104, -3, -10.13}, {3, 3, 10.13}, {9, -3, -10.13}, {109, -3, -10.13}, {10, 3, 10.13}};
  for (const Case& c : cases) {
    // Each case builds a new data set of its own type, and CloseHistoryGroup at the end of the
    // loop closes the history files before the next Build replaces their data.
    Build(6, {{"accHistl.dat",
               {{{"DocType", c.type},
                 {"DocNumber", "1"},
                 {"Quantity", 3},
                 {"LineTotal", 10.125},
                 {"LineTax", 1.005},
                 {"NetValue", 2.675}}}}});
    PastelFile* lines = Open(FileId::kAcchistl);
    ASSERT_EQ(FirstDocumentLine(lines, c.type, "1"), 0);
    const HistoryLine line(*lines);
    // The sign is taken from the expected quantity, so -3 gives -1 and the expected tax becomes
    // -1.01.
    const double sign = c.quantity < 0 ? -1 : 1;
    EXPECT_EQ(line.Quantity(), c.quantity) << c.type;
    EXPECT_EQ(line.LineTotal(), c.total) << c.type;
    EXPECT_EQ(line.LineTax(), sign * 1.01) << c.type;
    EXPECT_EQ(line.NetValue(), sign * 2.68) << c.type;
    CloseHistoryGroup(session_);
  }
}

TEST_F(DocumentsTest, DocumentTypeNames) {
  Build(20, {{"accprmSt.dat", {{{"DocumentName", {"Quotation", "Sales Order", "Tax Invoice"}}}}}});
  // Without an open parameter file, no type has a name.
  EXPECT_EQ(DocumentTypeName(PastelFile::Absent(FileId::kAccprmst), 3), "");
  PastelFile* accprmst = Open(FileId::kAccprmst);
  ASSERT_EQ(ReadParameterRecord(accprmst), 0);
  // Stored names come back blank-padded to 16 characters: "Tax Invoice" has 11 characters and gets
  // 5 blanks.
  EXPECT_EQ(DocumentTypeName(*accprmst, 3), "Tax Invoice     ");
  EXPECT_EQ(DocumentTypeName(*accprmst, 103), DocumentTypeName(*accprmst, 3));
  EXPECT_EQ(DocumentTypeName(*accprmst, 0), "");
  EXPECT_EQ(DocumentTypeName(*accprmst, 23), "");
  // Type 12 is not among the three stored names, yet it gets a fixed text.
  EXPECT_EQ(DocumentTypeName(*accprmst, 12), "Finished Goods");
}

TEST_F(DocumentsTest, VersionOneTransactions) {
  Build(1, {{"acctrn.dat",
             {{{"LedgerType", "G"},
               {"AccountCode", "100000"},
               {"TranDate", "2024-03-05"},
               {"Amount", 12.5},
               {"Description", "Sale"}}}}});
  PastelFile* acctrn = Open(FileId::kAcctrn);
  ASSERT_EQ(acctrn->GetFirst(), 0);
  const Acctrn t(*acctrn);
  EXPECT_EQ(t.TranDate(), (platform::Date{2024, 3, 5}));
  // In version 1 TranDate sits at offset 14, and its first byte holds the day (5).
  EXPECT_EQ(acctrn->Record()[14], 5);
  EXPECT_EQ(t.Amount(), 12.5);
  // BatchNo has no place in the version 1 layout and reads as 0.
  EXPECT_EQ(t.BatchNo(), 0);
}

}  // namespace
}  // namespace tallyx::pastel
