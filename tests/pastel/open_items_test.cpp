/*
 * These tests check `WalkOpenItems`, which visits the open items of one account in one ledger of
 * accoi.dat. Each test writes a small data set, opens the file through a `FileGuard` and walks it
 * with a callback. Each visited record is read through an `Accoi` accessor. The walk returns the
 * number of records it visited.
 */
#include "pastel/open_items.h"

#include <gtest/gtest.h>

#include "btrieve/engine.h"
#include "pastel/openers.h"
#include "support/fixture.h"

namespace tallyx::pastel {
namespace {

using nlohmann::json;
using testing::DataSetFixture;

// Items of one account sit between those of its neighbours and of the other ledger with the same code.
TEST(OpenItems, WalkReadsOneAccountOfOneLedger) {
  // The same items are written and read in versions 5 and 6, so the walk and the accessors must
  // work with both record layouts.
  for (int16_t version : {5, 6}) {
    SCOPED_TRACE(version);
    json items = {
        {{"LedgerType", "D"}, {"AccountCode", "C0"}, {"Reference", "BEFORE"}, {"Amount", 1.0}},
        {{"LedgerType", "D"},
         {"AccountCode", "C001"},
         {"Reference", "IN1"},
         {"Amount", 115.0},
         {"Tax", 15.0},
         {"DocKind", "1"},
         {"DocDate", "2024-06-30"},
         {"GroupRef", "IN1"},
         {"ForeignAmount", 6.25}},
        {{"LedgerType", "C"}, {"AccountCode", "C001"}, {"Reference", "SUPPLIER"}, {"Amount", -9.0}},
        {{"LedgerType", "D"}, {"AccountCode", "C0011"}, {"Reference", "AFTER"}, {"Amount", 2.0}},
        {{"LedgerType", "D"},
         {"AccountCode", "C001"},
         {"Reference", "CN1"},
         {"Amount", -15.0},
         {"Description", "Credit note for damaged goods"}},
    };
    DataSetFixture data(DataSetFixture::Company(version, {{"accoi.dat", items}}));
    Session session(&btrieve::EngineBtrCall);
    session.version = version;
    session.company_path = data.dir();
    // The guard closes every file it opened when the loop body ends, so each version starts with
    // an empty session.
    FileGuard files(session);
    ASSERT_TRUE(files.Open(FileId::kAccoi));
    PastelFile* accoi = session.Loaded(FileId::kAccoi);

    std::vector<std::string> refs;
    double total = 0;
    // Only the debtor items of C001 are visited. C0, C0011 and the C001 supplier item are skipped,
    // so the total is 115 - 15 = 100.
    const int visited = WalkOpenItems(accoi, kCustomerLedger, "C001", [&](const PastelFile& f) {
      const Accoi item(f);
      refs.push_back(item.Reference());
      total += item.Amount();
      if (item.Reference() == "IN1") {
        EXPECT_EQ(item.LedgerType(), "D");
        EXPECT_EQ(item.DocKind(), "1");
        EXPECT_EQ(item.AccountCode(), "C001");
        EXPECT_EQ(item.GroupRef(), "IN1");
        EXPECT_EQ(item.DocDate(), (platform::Date{2024, 6, 30}));
        EXPECT_EQ(item.Tax(), 15.0);
        EXPECT_EQ(item.ForeignAmount(), 6.25);
      } else {
        EXPECT_EQ(item.Description(), "Credit note for damaged goods");
      }
    });
    EXPECT_EQ(visited, 2);
    EXPECT_EQ(refs, (std::vector<std::string>{"IN1", "CN1"}));
    EXPECT_EQ(total, 100.0);
    // The same code in the supplier ledger holds one item; C002 holds none, and a null file gives
    // 0 without a call.
    EXPECT_EQ(WalkOpenItems(accoi, kSupplierLedger, "C001", [](const PastelFile&) {}), 1);
    EXPECT_EQ(WalkOpenItems(accoi, kSupplierLedger, "C002", [](const PastelFile&) {}), 0);
    EXPECT_EQ(WalkOpenItems(nullptr, kCustomerLedger, "C001", [](const PastelFile&) {}), 0);
  }
}

}  // namespace
}  // namespace tallyx::pastel
