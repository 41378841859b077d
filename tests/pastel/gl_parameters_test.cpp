#include "pastel/gl_parameters.h"

#include <gtest/gtest.h>

namespace tallyx::pastel {
namespace {

// Banks 1 and 3 use entry types 5/6 and 20/21; the other 28 slots are empty and must not make types 0 and 1
// bank types.
TEST(BankEntryTypes, ReceiptsAndPaymentsOfUsedSlotsOnly) {
  BankEntryTypes types;
  types.slots[0] = 5;
  types.slots[2] = 20;
  const struct {
    int type;
    bool bank;
  } cases[] = {{5, true},  {6, true},  {20, true}, {21, true}, {4, false},
               {7, false}, {0, false}, {1, false}, {-1, false}};
  for (const auto& c : cases) EXPECT_EQ(types.Contains(c.type), c.bank) << c.type;
  EXPECT_FALSE(BankEntryTypes{}.Contains(0));
}

}  // namespace
}  // namespace tallyx::pastel
