/*
 * Checks RecordForm, which dumps a fixed-length record of one layout and version to a JSON object
 * and builds the bytes back from it. Each stored element must dump to a value that builds the
 * identical bytes. Bytes outside every field are kept under "other_bytes", keyed by decimal offset
 * with hex contents. Build reports malformed input by returning an error with a message rather
 * than throwing.
 */
#include "dataset/record_json.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "pastel/file_table.h"

namespace tallyx::dataset {
namespace {

using nlohmann::json;
using pastel::FileId;
using pastel::LayoutOf;

// Stands for a field missing from the dump, which differs from null: an all-zero text dumps as
// null.
const json kLeftOut = "(left out)";

// Returns kLeftOut when the dump omitted the field, so a case can expect its absence.
json FieldOf(const json& record, const std::string& name) { return record.contains(name) ? record[name] : kLeftOut; }

std::vector<uint8_t> Bytes(std::initializer_list<int> values) { return {values.begin(), values.end()}; }

std::vector<uint8_t> BytesOf(double value) {
  std::vector<uint8_t> bytes(8);
  std::memcpy(bytes.data(), &value, 8);
  return bytes;
}

// Pads with spaces to the field's width, as a stored text is kept.
std::vector<uint8_t> Text(const std::string& text, size_t width) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  bytes.resize(width, ' ');
  return bytes;
}

// Each element's stored bytes dump as the value shown, and that value builds the same bytes again.
TEST(RecordForm, ElementsDumpAsValuesThatGiveTheirBytesBack) {
  struct Case {
    const char* field;
    // Element 0 and element 1 both address the first element, because of the std::max below.
    int element;  // 0 for a single field, else the array element
    std::vector<uint8_t> bytes;
    json dumped;
  } cases[] = {
      {"ThisYearStart", 2, Bytes({1, 4, 0xE8, 7}), {nullptr, "2024-04-01"}},
      {"ThisYearStart", 2, Bytes({0, 0, 0, 0}), kLeftOut},  // trailing neutral elements go
      {"ThisYearStart", 2, Bytes({30, 2, 0xE7, 7}), {nullptr, {{"bytes", "1e02e707"}}}},
      {"ThisYearStart", 2, Bytes({1, 1, 0, 0}), {nullptr, {{"bytes", "01010000"}}}},
      {"ThisYearStart", 2, Bytes({1, 1, 0xBC, 7}), {nullptr, "1980-01-01"}},
      {"CompanyName", 0, Text("Caf\xE9 \x80 \x81", 40), "Caf\u00e9 \u20ac \u0081"},
      {"CompanyName", 0, Text(" two\t", 40), " two\t"},
      {"CompanyName", 0, std::vector<uint8_t>(40, 0), nullptr},
      {"CompanyName", 0, Text(std::string("A\0B", 3), 40), std::string("A\0B", 3)},
      {"CompanyName", 0, Text("", 40), kLeftOut},
      {"ProfitLoss", 0, BytesOf(-0.0), -0.0},
      {"ProfitLoss", 0, BytesOf(-1234.5678), -1234.5678},
      {"ProfitLoss", 0, BytesOf(std::numeric_limits<double>::denorm_min()), std::numeric_limits<double>::denorm_min()},
      {"ProfitLoss", 0, BytesOf(-std::numeric_limits<double>::infinity()), {{"bytes", "000000000000f0ff"}}},
      {"DefaultPeriod", 0, Bytes({0xFF, 0xFF}), -1},
      {"VersionMarker", 0, Bytes({200}), 200},
  };
  const RecordForm form(LayoutOf(FileId::kAccprmgl), 20);
  const pastel::FileLayout& layout = LayoutOf(FileId::kAccprmgl);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.element));
    // Building from an empty object gives the neutral record, and each case then overwrites a
    // single element.
    std::vector<uint8_t> record(static_cast<size_t>(form.length()), 0);
    // A falsy result from Build means no error.
    ASSERT_FALSE(form.Build(json::object(), record));
    const auto where = layout[c.field].Locate(20, std::max(c.element, 1));
    // Dates are day, month, then a little-endian year: {1, 4, 0xE8, 7} is 2024-04-01, and an
    // impossible date such as 30 February dumps as raw hex bytes.
    std::copy(c.bytes.begin(), c.bytes.end(), record.begin() + where->offset);

    const json dumped = form.Dump(record);
    EXPECT_EQ(FieldOf(dumped, c.field), c.dumped);
    // Starting from 0xAA exposes any byte that Build leaves unwritten.
    std::vector<uint8_t> built(record.size(), 0xAA);
    // The dump goes through its text form, so values such as -0.0 and denorm_min must survive
    // serialisation.
    ASSERT_FALSE(form.Build(json::parse(dumped.dump()), built));
    EXPECT_EQ(built, record);
  }
}

TEST(RecordForm, BytesNoFieldCoversAreKeptAsOtherBytes) {
  const RecordForm form(LayoutOf(FileId::kAccprmgl), 20);
  std::vector<uint8_t> record(static_cast<size_t>(form.length()), 0);
  ASSERT_FALSE(form.Build(json::object(), record));
  // Byte 1 is explicitly zero, so the run starting at offset 0 is one byte long.
  record[0] = 1;  // the parameter record's key lies before its first field
  record[1] = 0;
  record[3942] = 0xFF;
  record[3943] = 0x10;
  const json dumped = form.Dump(record);
  // Zero bytes outside fields are not listed, and adjacent non-zero bytes form one entry: 3942 and
  // 3943 give "ff10".
  EXPECT_EQ(dumped["other_bytes"], json({{"0", "01"}, {"3942", "ff10"}}));
  std::vector<uint8_t> built(record.size(), 0);
  ASSERT_FALSE(form.Build(dumped, built));
  EXPECT_EQ(built, record);
}

TEST(RecordForm, RefusesBytesThatDoNotFit) {
  // At version 20 this layout's record is 604 bytes long, the limit cited in one of the messages
  // below.
  const RecordForm form(LayoutOf(FileId::kAccmas), 20);
  std::vector<uint8_t> record(static_cast<size_t>(form.length()));
  struct Case {
    json fields;
    const char* message_part;
  } cases[] = {
      {{{"ThisYear", {{{"bytes", "00"}}}}}, "gives 1 bytes for a field of 8"},
      {{{"ThisYear", {{{"bytes", "zz00000000000000"}}}}}, "hexadecimal"},
      {{{"ThisYear", {{{"value", 1}}}}}, "only \"bytes\""},
      {{{"other_bytes", {{"2", "41"}}}}, "byte 2 belongs to a field"},
      {{{"other_bytes", {{"603", "4141"}}}}, "go past the record's 604"},
      {{{"other_bytes", {{"x", "41"}}}}, "not an offset"},
      {{{"other_bytes", "41"}}, "an object"},
  };
  for (const Case& c : cases) {
    // ThisYear elements are 8 bytes and accept only a "bytes" object, and an other_bytes run may
    // neither start inside a field nor end past the record (603 plus 2 bytes exceeds 604).
    const auto error = form.Build(c.fields, record);
    ASSERT_TRUE(error) << c.fields.dump();
    EXPECT_NE(error->message.find(c.message_part), std::string::npos) << error->message;
  }
}

}  // namespace
}  // namespace tallyx::dataset
