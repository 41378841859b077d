// Document type names in the document list and in the inventory list.
#include "pastel/document_names.h"

#include <gtest/gtest.h>

namespace tallyx::pastel {
namespace {

// InventoryListName takes the stored names as they are, trailing blanks included, for types 1 to
// 10. Types 11 to 22 give fixed texts that ignore the stored names. A type above 100 is first
// reduced by 100, so 105 reads as 5 and 114 as 14.
TEST(DocumentNames, InventoryListTakesStoredNamesAndItsOwnFixedTexts) {
  StoredDocumentNames stored;
  // Slot i holds the name of type i + 1, so type 1 reads slot 0 and type 10 reads slot 9.
  for (int i = 0; i < 10; ++i) stored[static_cast<size_t>(i)] = "Doc " + std::to_string(i + 1) + "  ";
  const struct {
    int type;
    const char* name;
  } cases[] = {
      {1, "Doc 1  "},
      {5, "Doc 5  "},
      {105, "Doc 5  "},
      {10, "Doc 10  "},
      {11, "Inventory Journal"},
      {14, "Unmanufacture Finished Goods"},
      {114, "Unmanufacture Finished Goods"},
      {22, "Unmanufacture Additional Cost 3"},
      {0, ""},
      {-3, ""},
      {23, ""},
      {100, ""},
      {123, ""},
  };
  // 100 and 123 reduce to 0 and 23, which lie outside 1 to 22 and give "".
  for (const auto& c : cases) EXPECT_EQ(InventoryListName(c.type, &stored), c.name) << c.type;
  // With no stored names, types 1 to 10 give "", but a fixed text such as type 12's still comes
  // back.
  EXPECT_EQ(InventoryListName(5, nullptr), "");  // parameter file not open
  EXPECT_EQ(InventoryListName(12, nullptr), "Finished Goods");
}

TEST(DocumentNames, DocumentListIsFixed) {
  EXPECT_EQ(DocumentListName(1), "Quotation");
  EXPECT_EQ(DocumentListName(7), "Goods Receive Note");
  EXPECT_EQ(DocumentListName(14), "Finished Goods (Unmanufactured)");
  EXPECT_EQ(DocumentListName(22), "Additional Cost 3 (unmanufactured)");
  EXPECT_EQ(DocumentListName(0), "");
  EXPECT_EQ(DocumentListName(23), "");
  // DocumentListName keeps every text fixed and reduces nothing, so a type above 22 is out of
  // range.
  EXPECT_EQ(DocumentListName(103), "");  // no reduction in this list
}

}  // namespace
}  // namespace tallyx::pastel
