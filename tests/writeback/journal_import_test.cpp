// The journal import: rows checked and written as Pastel batch lines and open items, byte for byte as the
// layouts of each version group place them, all or nothing; and the import text file.
#include "writeback/journal_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <list>

#include "btrieve/engine.h"
#include "dataset/dump.h"
#include "host/memory_workbook.h"
#include "pastel/batch_lines.h"
#include "pastel/create_file.h"
#include "pastel/file_table.h"
#include "pastel/openers.h"
#include "platform/settings.h"
#include "platform/short_date.h"
#include "support/file_text.h"
#include "support/journal_fixture.h"
#include "support/variants.h"
#include "writeback/journal_model.h"

namespace tallyx::writeback {
namespace {

using nlohmann::json;
using platform::Variant;
using testing::D;
using testing::GlCode;
using testing::I;
using testing::T;

// Answers every question with one button and remembers what was asked.
class ScriptedUi : public dialogs::Ui {
 public:
  // Each question's text is recorded. An OK-only message gets kOk. A question starting with "This
  // " is always answered Yes. Any other question follows answer_yes.
  dialogs::MessageResult ShowMessage(const dialogs::MessageRequest& request) noexcept override {
    asked.push_back(request.text);
    if (request.buttons == dialogs::MessageButtons::kOk) return dialogs::MessageResult::kOk;
    const bool consent = request.text.rfind("This ", 0) == 0;
    return consent || answer_yes ? dialogs::MessageResult::kYes : dialogs::MessageResult::kNo;
  }
  // The default is false, so questions not starting with "This " get No.
  bool answer_yes = false;
  std::vector<std::string> asked;
};

// The whole data folder, every file's bytes, to show that a failed run changed nothing.
std::map<std::string, std::string> FolderBytes(const std::string& dir) {
  // Files are keyed by name and only the top level of the folder is read. Comparing two maps
  // catches changed, added and removed files.
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    files[entry.path().filename().string()] = testing::FileText(entry.path());
  }
  return files;
}

// Columns not given stay as default Variants. Each cell lands at its column's index.
SheetRow Row(std::initializer_list<std::pair<JournalColumn, Variant>> cells) {
  SheetRow row(kJournalColumnCount);
  for (const auto& [column, value] : cells) row[static_cast<size_t>(column)] = value;
  return row;
}

// The heading row comes first, so the first data row is sheet row 2, which is the line number the
// error messages quote.
SheetTable Table(std::vector<SheetRow> rows) {
  SheetTable table;
  SheetRow heading;
  for (std::string_view title : kJournalTitles) heading.push_back(T(std::string(title)));
  table.rows.push_back(heading);
  for (SheetRow& row : rows) table.rows.push_back(std::move(row));
  return table;
}

Variant Day(int y, int m, int d) { return Variant::FromDate({y, m, d}); }

class JournalTest : public ::testing::Test {
 protected:
  // The data set is built for the version under test, and version_ is kept for reading records
  // back.
  explicit JournalTest(int version = 20) : version_(version), data_(testing::JournalCompany(version)) {}

  // sessions_ is a std::list, so adding a session never moves earlier ones, and each model's
  // session reference stays valid. The clock is fixed so that date checks are repeatable.
  // create_without_template lets CreateBatch make the batch without copying a template.
  JournalImportModel Model(btrieve::BtrCallFn btrcall = &btrieve::EngineBtrCall) {
    pastel::Session& session = sessions_.emplace_back(btrcall);
    session.clock.Fix(platform::DateTime{{2024, 6, 20}});
    JournalImportModel model(session, ui_, settings_);
    model.data_folder = data_.dir();
    model.entry_type = 3;
    model.user = 2;
    model.post_date = {2024, 4, 10};
    model.create_without_template = true;
    return model;
  }

  // Each call uses a new model and session. A failed LoadTable is reported but does not stop
  // CreateBatch.
  Outcome Import(const std::vector<SheetRow>& rows, btrieve::BtrCallFn btrcall = &btrieve::EngineBtrCall) {
    JournalImportModel model = Model(btrcall);
    EXPECT_TRUE(model.LoadTable(Table(rows)));
    return model.CreateBatch();
  }

  json Dump(const std::string& file) { return dataset::DumpDataSet(&btrieve::EngineBtrCall, data_.dir(), file); }
  // Key 0 is walked from the first record, record - 1 steps forward, and every status must be 0.
  // The returned string is as long as the version's record length.
  std::string BatchBytes(const std::string& name, int record) {
    // Through the dump's JSON the bytes are not visible; read them back with the record manager instead.
    pastel::Session session(&btrieve::EngineBtrCall);
    session.company_path = data_.dir();
    session.version = static_cast<int16_t>(version_);
    EXPECT_TRUE(pastel::OpenBatch(session, data_.dir(), name));
    pastel::PastelFile& batch = *session.batch;
    batch.SetKeyNumber(0);
    int16_t status = batch.GetFirst();
    for (int i = 1; i < record && status == 0; ++i) status = batch.GetNext();
    EXPECT_EQ(status, 0);
    std::string bytes(reinterpret_cast<const char*>(batch.Record().data()),
                      static_cast<size_t>(batch.layout().RecordLengthOf(static_cast<int16_t>(version_))));
    pastel::CloseBatch(session);
    return bytes;
  }

  // The records of a data file in key order, as stored.
  std::vector<std::string> Records(pastel::FileId id) {
    pastel::Session session(&btrieve::EngineBtrCall);
    session.company_path = data_.dir();
    session.version = static_cast<int16_t>(version_);
    pastel::FileGuard guard(session);
    EXPECT_TRUE(guard.Open(id));
    pastel::PastelFile& file = *session.Slot(id);
    std::vector<std::string> records;
    for (int16_t status = file.GetFirst(); status == 0; status = file.GetNext()) {
      records.emplace_back(reinterpret_cast<const char*>(file.Record().data()),
                           static_cast<size_t>(file.layout().RecordLengthOf(session.version)));
    }
    return records;
  }

  int version_;
  testing::DataSetFixture data_;
  ScriptedUi ui_;
  platform::MemorySettings settings_;
  // This list owns each session handed to a model by Model().
  std::list<pastel::Session> sessions_;  // one for each model
};

// These helpers read a native-endian value at a byte offset. memcpy avoids any alignment demand on
// the string's data.
double F64(const std::string& bytes, int offset) {
  double value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}
int I16(const std::string& bytes, int offset) {
  int16_t value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}
int32_t I32(const std::string& bytes, int offset) {
  int32_t value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// The batch line layout, written out here from the documented table, one column per version group.
struct BatchOffsets {
  // Each field is a byte offset, except length (the record length) and the two widths.
  // blanks_width equals account_width in every group.
  int length, account_width, blank, currency, period, date, entry_type, reference, project, amount, tax, foreign_tax,
      bank_tax, foreign_amount, bank_amount, bank_index, description, tax_type, flag, user, blanks, blanks_width,
      exchange_rate, bank_rate, contra, open_item, end;
};
// Version 1 uses six-character accounts. Version 2 widens them to seven, which shifts every later
// offset by one. Version 4 adds one more byte from exchange_rate on, giving a record of 181.
constexpr BatchOffsets kVersion1{177, 6,  11, 12,  16,  18,  22,  24, 32,  37,  45,  53,  61, 69,
                                 77,  85, 87, 123, 129, 130, 132, 6,  138, 146, 158, 164, 176};
constexpr BatchOffsets kVersion2{180, 7,  12, 13,  17,  19,  23,  25, 33,  38,  46,  54,  62, 70,
                                 78,  86, 88, 124, 130, 131, 133, 7,  140, 148, 160, 167, 179};
constexpr BatchOffsets kVersion4{181, 7,  12, 13,  17,  19,  23,  25, 33,  38,  46,  54,  62, 70,
                                 78,  86, 88, 124, 130, 131, 133, 7,  141, 149, 161, 168, 180};

class JournalVersionTest : public JournalTest, public ::testing::WithParamInterface<int> {
 protected:
  JournalVersionTest() : JournalTest(GetParam()) {}
};

// Every version group writes the same journal at its own offsets; an open-item customer line gets its open
// item, in the open-item layout of the version.
TEST_P(JournalVersionTest, WritesBatchLinesAndOpenItemsAtTheOffsetsOfTheVersion) {
  const int v = GetParam();
  // Parameter 1 maps to kVersion1, 2 and 3 map to kVersion2, and every later version maps to
  // kVersion4.
  const BatchOffsets& o = v == 1 ? kVersion1 : v <= 3 ? kVersion2 : kVersion4;
  ui_.answer_yes = true;  // period 103 is never the period of a date: the user is asked
  // The first line has a padded lowercase type, a lowercase reference and a lowercase cost code,
  // all of which must be normalised. The second is a customer line whose amount is the text
  // "250.5" and which has no period.
  const Outcome outcome = Import({Row({{kDateColumn, Day(2024, 5, 15)},
                                       {kPeriodColumn, I(103)},
                                       {kTypeColumn, T(" g ")},
                                       {kAccountColumn, T(GlCode("1000000", v))},
                                       {kReferenceColumn, T("inv1")},
                                       {kDescriptionColumn, T("Rent for May")},
                                       {kAmountColumn, D(100)},
                                       {kTaxCodeColumn, I(1)},
                                       {kCostCodeColumn, T("j0001")},
                                       {kContraColumn, T(GlCode("2000000", v))}}),
                                  Row({{kDateColumn, Day(2024, 4, 2)},
                                       {kTypeColumn, T("D")},
                                       {kAccountColumn, T("C001")},
                                       {kReferenceColumn, T("INV1")},
                                       {kDescriptionColumn, T("Invoice")},
                                       {kAmountColumn, T("250.5")}})});
  ASSERT_TRUE(outcome.ok) << (outcome.errors.empty() ? "" : outcome.errors[0]);
  EXPECT_EQ(outcome.count, 2);
  EXPECT_EQ(outcome.open_items, 1);
  EXPECT_EQ(std::filesystem::path(outcome.file).filename(), "ACCBTN3.002");

  // Record 1 is the G line. It checks the line number at offset 0, the type "G" with the account
  // at offset 4, period 103 stored as 3, the reference uppercased and padded to 8, and the cost
  // code uppercased.
  const std::string g = BatchBytes("ACCBTN3.002", 1);
  ASSERT_EQ(g.size(), static_cast<size_t>(o.length));
  EXPECT_EQ(I16(g, 0), 1);
  EXPECT_EQ(g.substr(4, 1 + static_cast<size_t>(o.account_width)), "G" + GlCode("1000000", v));
  EXPECT_EQ(g[static_cast<size_t>(o.blank)], ' ');
  EXPECT_EQ(I16(g, o.currency), 0);
  EXPECT_EQ(I16(g, o.period), 3);
  EXPECT_EQ(g.substr(static_cast<size_t>(o.date), 4), std::string("\x0f\x05\xe8\x07", 4));
  EXPECT_EQ(I16(g, o.entry_type), 3);
  EXPECT_EQ(g.substr(static_cast<size_t>(o.reference), 8), "INV1    ");
  EXPECT_EQ(g.substr(static_cast<size_t>(o.project), 5), "J0001");
  EXPECT_EQ(F64(g, o.amount), 100);
  EXPECT_EQ(F64(g, o.tax), 14);
  EXPECT_EQ(F64(g, o.foreign_tax), 14);
  EXPECT_EQ(F64(g, o.bank_tax), 14);
  EXPECT_EQ(F64(g, o.foreign_amount), 100);
  EXPECT_EQ(F64(g, o.bank_amount), 0);
  EXPECT_EQ(I16(g, o.bank_index), 0);
  EXPECT_EQ(g.substr(static_cast<size_t>(o.description), 36), "Rent for May" + std::string(24, ' '));
  EXPECT_EQ(I16(g, o.tax_type), 1);
  // The four bytes before the flag are three spaces and a zero byte.
  EXPECT_EQ(g.substr(static_cast<size_t>(o.flag) - 4, 4), std::string("   \0", 4));
  EXPECT_EQ(g[static_cast<size_t>(o.flag)], 'N');
  // The user byte is model.user, which is 2.
  EXPECT_EQ(g[static_cast<size_t>(o.user)], 2);
  // Version 6 fills this run with zero bytes, and every other version fills it with spaces.
  EXPECT_EQ(g.substr(static_cast<size_t>(o.blanks), static_cast<size_t>(o.blanks_width)),
            std::string(static_cast<size_t>(o.blanks_width), v == 6 ? '\0' : ' '));
  EXPECT_EQ(F64(g, o.exchange_rate), 1);
  EXPECT_EQ(F64(g, o.bank_rate), 1);
  EXPECT_EQ(g.substr(static_cast<size_t>(o.contra), static_cast<size_t>(o.account_width)), GlCode("2000000", v));
  // The G line has no open item, so its open-item number is 0.
  EXPECT_EQ(I32(g, o.open_item), 0);
  EXPECT_EQ(g[static_cast<size_t>(o.end)], 'N');

  // The customer line: period 0 took the period of its date (April is period 2), its open item is numbered by
  // user, entry type and line.
  const std::string d = BatchBytes("ACCBTN3.002", 2);
  EXPECT_EQ(I16(d, 0), 2);
  EXPECT_EQ(I16(d, o.period), 2);
  EXPECT_EQ(F64(d, o.amount), 250.5);
  EXPECT_EQ(I32(d, o.open_item), 20300002);
  // Only the customer line makes an open item, so accoi holds a single record.
  const std::vector<std::string> items = Records(pastel::FileId::kAccoi);
  ASSERT_EQ(items.size(), 1u);
  const std::string& oi = items[0];
  const bool wide = v >= 6;
  // The open-item record is 120 bytes up to version 4, 129 in version 5 and 187 from version 6.
  // From version 6 the 8-byte references grow to 25 bytes and every later offset moves.
  ASSERT_EQ(oi.size(), v <= 4 ? 120u : v == 5 ? 129u : 187u);
  EXPECT_EQ(oi.substr(0, 8), "D1C001  ");
  // The reference is right-aligned in 25 bytes from version 8, left-aligned in 25 bytes in version
  // 6, and padded to 8 before that.
  const std::string reference = v >= 8 ? std::string(21, ' ') + "INV1"
                                : wide ? "INV1" + std::string(21, ' ')
                                       : "INV1    ";
  EXPECT_EQ(oi.substr(8, wide ? 25 : 8), reference);  // the allocation reference of a debit is its reference
  EXPECT_EQ(I16(oi, wide ? 33 : 16), 99);
  EXPECT_EQ(I32(oi, wide ? 35 : 18), 20300002);
  EXPECT_EQ(I16(oi, wide ? 39 : 22), 2);
  EXPECT_EQ(oi.substr(wide ? 41 : 24, 4), std::string("\x02\x04\xe8\x07", 4));
  EXPECT_EQ(I16(oi, wide ? 45 : 28), 3);
  EXPECT_EQ(oi.substr(wide ? 47 : 30, wide ? 25 : 8), reference);
  EXPECT_EQ(F64(oi, wide ? 72 : 38), 250.5);
  EXPECT_EQ(oi.substr(wide ? 106 : 72, 2), "N ");
  EXPECT_EQ(oi.substr(wide ? 108 : 74, 36), "Invoice" + std::string(29, ' '));
  if (wide) {
    EXPECT_EQ(oi.substr(144, 24), std::string(24, '\0'));
  }
  EXPECT_EQ(oi.substr(wide ? 168 : 110, 10), std::string(10, ' '));
  // Version 5 and later add a 9-byte tail: five spaces, then four zero bytes.
  if (v >= 5) {
    EXPECT_EQ(oi.substr(wide ? 178 : 120, 9), std::string(5, ' ') + std::string(4, '\0'));
  }
}

// The six versions cover every batch-offset group and every open-item layout: narrow records, the
// version 5 tail, the left-aligned wide reference and the right-aligned wide reference.
INSTANTIATE_TEST_SUITE_P(VersionGroups, JournalVersionTest, ::testing::Values(1, 3, 5, 6, 8, 20));

// This is a valid G line dated in April with no period, so its period comes from the date.
SheetRow GoodRow(double amount = 10) {
  return Row({{kDateColumn, Day(2024, 4, 2)},
              {kTypeColumn, T("G")},
              {kAccountColumn, T("1000000")},
              {kAmountColumn, D(amount)}});
}

// Every row is checked before anything is written; a refused row names its sheet row and offending cell, and
// the data folder is left byte for byte as it was.
TEST_F(JournalTest, RefusedRowsWriteNothing) {
  // Each bad row is followed by a GoodRow, so every error comes from sheet row 2 and a valid later
  // row cannot rescue the run. Cell text is HTML-escaped in the messages, as with "C&lt;1&gt;". A
  // row with no type gets two messages joined into one string.
  const struct {
    SheetRow row;
    std::string message;
  } cases[] = {
      {Row({{kTypeColumn, T("X")}, {kAccountColumn, T("1000000")}}),
       "<b>Line # - 2 Type must be G=General Ledger<br>D=Debtor(Customer)<br> or "
       "C=Creditor(Supplier)<br>1000000</b><br>"},
      {Row({{kAccountColumn, T("C<1>")}}),
       "<b>Line # - 2 Type must be G,C or D C&lt;1&gt;</b><br><b>Line # - 2 Type must be G=General "
       "Ledger<br>D=Debtor(Customer)<br> or C=Creditor(Supplier)<br>C&lt;1&gt;</b><br>"},
      {Row({{kTypeColumn, T("G")}, {kAccountColumn, T("5200000")}}),
       "<b>Line # - 2 The retained income account cannot be used in a journal 5200000</b><br>"},
      {Row({{kTypeColumn, T("G")}, {kAccountColumn, T("1000000")}, {kContraColumn, T(" 9000000")}}),
       "<b>Line # - 2 The Creditor control account cannot be used in a journal  9000000</b><br>"},
      {Row({{kTypeColumn, T("G")}, {kAccountColumn, T("10000001")}}),
       "<b>Line # - 2 GL account not valid 10000001</b><br>"},
      {Row({{kTypeColumn, T("D")}, {kAccountColumn, T("ABC1234")}}),
       "<b>Line # - 2 Customer and Supplier accounts not be longer than 6 characters ABC1234</b><br>"},
      {Row({{kTypeColumn, T("C")}, {kAccountColumn, T("C001")}}),
       "<b>Line # - 2 Supplier account not valid C001</b><br>"},
      {Row({{kTypeColumn, T("G")}, {kAccountColumn, T("1000000")}, {kCostCodeColumn, T("J00011")}}),
       "<b>Line # - 2 Cost code not valid J00011</b><br>"},
      {Row({{kTypeColumn, T("G")}, {kAccountColumn, T("1000000")}, {kPeriodColumn, I(14)}}),
       "<b>Line # - 2 Period not valid 14</b><br>"},
      {Row({{kTypeColumn, T("G")}, {kAccountColumn, T("1000000")}, {kDateColumn, T("31/02/2024")}}),
       "<b>Line # - 2 Date not valid 31/02/2024</b><br>"},
      {Row({{kTypeColumn, T("G")}, {kAccountColumn, T("1000000")}, {kAmountColumn, T("12,50")}}),
       "<b>Line # - 2 Amount not valid 12,50</b><br>"},
      {Row({{kTypeColumn, T("G")}, {kAccountColumn, T("1000000")}, {kTaxCodeColumn, I(100)}}),
       "<b>Line # - 2 Tax code not valid 100</b><br>"},
      {Row({{kTypeColumn, T("G")}, {kAccountColumn, T("1000000")}, {kTaxAmountColumn, Variant::Error(2007)}}),
       "<b>Line # - 2 Tax Amount holds an error value </b><br>"},
  };
  // The folder is captured once, so every refused case must match the original bytes.
  const auto before = FolderBytes(data_.dir());
  for (const auto& c : cases) {
    const Outcome outcome = Import({c.row, GoodRow()});
    EXPECT_FALSE(outcome.ok);
    // There is exactly one error string even when it joins two messages.
    ASSERT_EQ(outcome.errors.size(), 1u) << c.message;
    EXPECT_EQ(outcome.errors[0], c.message);
    EXPECT_EQ(FolderBytes(data_.dir()), before) << c.message;
  }
}

// Only what the window offers: a named entry type and a user of the data set.
TEST_F(JournalTest, EntryTypesWithoutANameAndUnknownUsersWriteNothing) {
  // Both settings are checked before writing, and both failures are reported together. Entry type
  // 95 and user 100 get the "has not been defined" wording instead of the data-set wording.
  const struct {
    int entry_type, user;
    std::vector<std::string> errors;
  } cases[] = {
      {2, 2, {"<b> Entry Type 2 has no name in this data set</b>"}},
      {50, 2, {"<b> Entry Type 50 has no name in this data set</b>"}},
      {3, 77, {"<b> User ID 77 is not a user of this data set</b>"}},
      {50,
       1,
       {"<b> Entry Type 50 has no name in this data set</b>", "<b> User ID 1 is not a user of this data set</b>"}},
      {95, 100, {"<b> Entry Type has not been defined</b>", "<b> User ID has not been defined</b>"}},
  };
  const auto before = FolderBytes(data_.dir());
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.entry_type << " " << c.user);
    JournalImportModel model = Model();
    model.entry_type = c.entry_type;
    model.user = c.user;
    ASSERT_TRUE(model.LoadTable(Table({GoodRow()})));
    const Outcome outcome = model.CreateBatch();
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.errors, c.errors);
    EXPECT_EQ(FolderBytes(data_.dir()), before);
  }
}

TEST_F(JournalTest, AcceptsAZeroContraAndSecondRunsAppend) {
  SheetRow row = GoodRow(5);
  row[kContraColumn] = T("0000000");
  ASSERT_TRUE(Import({row, GoodRow(6)}).ok);
  const Outcome second = Import({GoodRow(7)});
  ASSERT_TRUE(second.ok);
  const json lines = Dump("ACCBTN3.002")["files"]["ACCBTN3.002"];
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2]["LineNumber"], 3);
  EXPECT_EQ(lines[2]["Amount"], 7);
  EXPECT_EQ(lines[0]["Contra"], "0000000");
}

// A line on a bank's entry type (or the one after it) is a cash-book line: the bank's account is its contra
// and the amounts are converted with the bank's currency.
TEST_F(JournalTest, BankEntryTypesLinkTheBank) {
  // Entry type 5 writes to ACCBTN5.002, while entry type 3 writes to ACCBTN3.002.
  JournalImportModel model = Model();
  model.entry_type = 5;
  ASSERT_TRUE(model.LoadTable(Table({GoodRow(185)})));
  ASSERT_TRUE(model.CreateBatch().ok);
  const json line = Dump("ACCBTN5.002")["files"]["ACCBTN5.002"][0];
  EXPECT_EQ(line["BankIndex"], 2);
  EXPECT_EQ(line["Contra"], "8400000");
  EXPECT_EQ(line["BankRate"], 18.5);  // the dollar rate of period 2 (April)
  EXPECT_EQ(line["BankAmount"], 10);  // 185 / 18.5
}

TEST_F(JournalTest, TaxIsRoundedAsPastelRoundsIt) {
  // These results fit the product of the two arguments divided by 10000, rounded to two places.
  // For example, 1400 × 100 / 10000 = 14, and 1500 × 0.3 / 10000 = 0.045, which gives 0.05.
  EXPECT_EQ(TPastelJrnlImport::TaxAtRate(1400, 100), 14);
  EXPECT_EQ(TPastelJrnlImport::TaxAtRate(1400, -100), -14);
  EXPECT_EQ(TPastelJrnlImport::TaxAtRate(1500, 0.3), 0.05);  // 0.045 rounds up, away from zero
  EXPECT_EQ(TPastelJrnlImport::TaxAtRate(1500, -0.3), -0.05);
  EXPECT_EQ(TPastelJrnlImport::TaxAtRate(0, 100), 0);
}

// A period that does not match the line's date asks once; No stops before any file is made.
TEST_F(JournalTest, ADateOutsideItsPeriodAsksOnce) {
  // Period 5 does not match an April date. Two rows are wrong but the question is asked once, and
  // since it gets No, no file is made.
  SheetRow wrong = GoodRow();
  wrong[kPeriodColumn] = I(5);
  const auto before = FolderBytes(data_.dir());
  const Outcome outcome = Import({wrong, wrong, GoodRow()});
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.errors, std::vector<std::string>{"At least one date and period do not match the expected range"});
  EXPECT_EQ(std::count_if(ui_.asked.begin(), ui_.asked.end(),
                          [](const std::string& q) { return q.rfind("At least one entry", 0) == 0; }),
            1);
  EXPECT_EQ(FolderBytes(data_.dir()), before);
}

// The first run leaves one line in the batch. Adding kMaxBatchLines more passes the limit, so the
// run is refused before writing.
TEST_F(JournalTest, MoreThanTheBatchHoldsIsRefusedBeforeWriting) {
  ASSERT_TRUE(Import({GoodRow()}).ok);
  const auto before = FolderBytes(data_.dir());
  const Outcome outcome = Import(std::vector<SheetRow>(kMaxBatchLines, GoodRow()));
  EXPECT_EQ(outcome.errors, std::vector<std::string>{"<b>Too many lines have been added to batch. Aborting</b>"});
  EXPECT_EQ(FolderBytes(data_.dir()), before);
}

// Record-manager failures in the middle of a run: the failed call is reported and everything the run wrote
// is rolled back. The record manager here fails one chosen operation.
int g_fail_operation = -1;
// The Nth call whose operation code, taken modulo 100, equals g_fail_operation fails. With -1, no
// call can match, because a uint16_t modulo 100 is never negative.
int g_fail_countdown = 0;
int16_t TALLYX_BTRCALL_CONV FailingBtrCall(uint16_t operation, void* position_block, void* data_buffer,
                                           uint32_t* data_length, void* key_buffer, uint8_t key_length,
                                           int8_t key_number) {
  // The failing call returns status 18 without reaching the engine.
  if (operation % 100 == g_fail_operation && --g_fail_countdown == 0) return 18;  // disk full
  return btrieve::EngineBtrCall(operation, position_block, data_buffer, data_length, key_buffer, key_length,
                                key_number);
}

// The rows are G, D and G. The third insert is the open item for the D line, as its message says.
// The commit case fails the first EndTransaction.
TEST_F(JournalTest, AFailedInsertOrCommitRollsBackTheWholeRun) {
  const struct {
    int operation;
    int countdown;
    std::string message;
  } cases[] = {
      {btrieve::kOpInsert, 3,
       "<IMG Src=\"idx:7\"><b>Error adding line # 3 to batch file</b><br>Message: ERRROR: Inserting Open item record. "
       "Pervasive code 18 (18)"},
      {btrieve::kOpEndTransaction, 1,
       "<IMG Src=\"idx:9\"><b>ERROR: The transfer could not be committed and was rolled back</b><br>Pervasive code 18 "
       "The disk is full"},
  };
  ASSERT_TRUE(Import({GoodRow(1)}).ok);  // the batch file exists: a failed run leaves it as it was
  for (const auto& c : cases) {
    const auto before = FolderBytes(data_.dir());
    g_fail_operation = c.operation;
    g_fail_countdown = c.countdown;
    const Outcome outcome = Import(
        {GoodRow(2), Row({{kTypeColumn, T("D")}, {kAccountColumn, T("C001")}, {kAmountColumn, D(3)}}), GoodRow(4)},
        &FailingBtrCall);
    // This is reset so that nothing after this point fails through FailingBtrCall.
    g_fail_operation = -1;
    EXPECT_FALSE(outcome.ok);
    ASSERT_FALSE(outcome.errors.empty());
    EXPECT_EQ(outcome.errors[0], c.message);
    // The batch still has only the line from the setup run, and no open item survives.
    EXPECT_EQ(Dump("ACCBTN3.002")["files"]["ACCBTN3.002"].size(), 1u);
    EXPECT_TRUE(Dump("accoi.dat")["files"]["accoi.dat"].empty());
    EXPECT_EQ(FolderBytes(data_.dir()), before);
  }
}

// With create_without_template false, the batch must be copied from accbtn.db in pastel_app. A
// missing template and an empty folder setting each stop the run.
TEST_F(JournalTest, ABatchFileIsCopiedFromTheTemplateOrNotAtAll) {
  testing::TempDir app;
  JournalImportModel model = Model();
  model.create_without_template = false;
  ASSERT_TRUE(model.LoadTable(Table({GoodRow()})));
  // No template in the program folder: nothing is made.
  model.pastel_app = app.dir();
  const auto before = FolderBytes(data_.dir());
  EXPECT_EQ(model.CreateBatch().errors, std::vector<std::string>{"<b> Batch file could not be created. Aborting</b>"});
  EXPECT_EQ(FolderBytes(data_.dir()), before);
  model.pastel_app.clear();
  EXPECT_EQ(model.CreateBatch().errors,
            std::vector<std::string>{"<b> The Pastel application folder has not been defined</b>"});
  // A version 20 batch file is created as the template. After this, the copy succeeds and the
  // staging copy in the temp folder is removed.
  ASSERT_EQ(pastel::CreateFile(&btrieve::EngineBtrCall, app.File("accbtn.db"),
                               pastel::LayoutOf(pastel::FileId::kBatch).Definition(20)),
            0);
  model.pastel_app = app.dir();
  ASSERT_TRUE(model.CreateBatch().ok);
  EXPECT_EQ(Dump("ACCBTN3.002")["files"]["ACCBTN3.002"].size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(data_.temp().File(TPastelJrnlImport::kStagingName)));
}

TEST_F(JournalTest, ImportFileLines) {
  // The short date pattern is pinned so the dates in the text are fixed. The Restore destructor
  // puts the old pattern back even when an ASSERT leaves the test early.
  const std::string pattern = platform::ShortDatePattern();
  platform::SetShortDatePattern("dd/MM/yyyy");
  struct Restore {
    std::string pattern;
    ~Restore() { platform::SetShortDatePattern(pattern); }
  } restore{pattern};
  JournalImportModel model = Model();
  // Trace: row 1 has no date, so it takes post_date, written as 10/04/2024. Its period is "0", and
  // " C0012345" is trimmed and cut to "C00123". Embedded quotes are doubled, and CR and LF each
  // become a space. In row 2, period 0 with a May date gives "3", the amount "x" gives 0.00, and
  // the exchange rate is written to four places as 18.1235.
  ASSERT_TRUE(model.LoadTable(Table({Row({{kTypeColumn, T("D")},
                                          {kAccountColumn, T(" C0012345")},
                                          {kAmountColumn, D(-10)},
                                          {kDescriptionColumn, T("say \"hi\"\r\nbye")}}),
                                     Row({{kDateColumn, Day(2024, 5, 3)},
                                          {kTypeColumn, T("C")},
                                          {kPeriodColumn, I(0)},
                                          {kAmountColumn, T("x")},
                                          {kExchangeRateColumn, D(18.123456)}})})));
  testing::TempDir out;
  const Outcome outcome = model.CreateImportFile(out.File("journal.txt"));
  ASSERT_TRUE(outcome.ok);
  const std::string text = testing::FileText(out.File("journal.txt"));
  EXPECT_EQ(
      text,
      "\"0\",\"10/04/2024\",\"D\",\"C00123\",\"\",\"say \"\"hi\"\"  bye\",\"-10.00\",\"0\",\"0.00\",\"A\",\"\",\"\","
      "\"1.0000\",\"1.0000\",\"0\",\"0\",\"0.00\",\"0.00\"\r\n"
      "\"3\",\"03/05/"
      "2024\",\"C\",\"\",\"\",\"\",\"0.00\",\"0\",\"0.00\",\"\",\"\",\"\",\"18.1235\",\"1.0000\",\"0\",\"0\","
      "\"0.00\",\"0.00\"\r\n");
}

}  // namespace
}  // namespace tallyx::writeback

namespace tallyx::writeback {
namespace {

TEST_F(JournalTest, OpeningTheWindow) {
  JournalImportModel model = Model();
  host::MemoryWorkbook book;
  // The selection is a single cell, so there is no import area and the fixed message is shown.
  book.Select({{3, 2}, {3, 2}});
  EXPECT_FALSE(model.LoadSelection(book));
  EXPECT_EQ(ui_.asked, std::vector<std::string>{kNoImportAreaMessage});
  ASSERT_TRUE(model.FillLists());
  const auto names = [](const std::vector<ListEntry>& list) {
    std::vector<std::string> out;
    for (const ListEntry& e : list) out.push_back(std::to_string(e.value) + " " + e.name);
    return out;
  };
  // Only named entry types are listed, so 2 is absent. The users are those of the data set.
  EXPECT_EQ(names(model.entry_types()), (std::vector<std::string>{"1 Receipts", "3 Journals", "4 Bank", "5 Bank USD"}));
  EXPECT_EQ(names(model.users()), (std::vector<std::string>{"0 Admin", "2 Clerk"}));
  // A folder that does not exist makes FillLists fail.
  model.data_folder = data_.temp().File("nowhere");
  EXPECT_FALSE(model.FillLists());
}

}  // namespace
}  // namespace tallyx::writeback
