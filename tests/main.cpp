// The test program's entry point: the tests run with a private state folder for the engine (see
// support/state_folder.h), so that neither they nor the processes they start touch the user's own.
#include <gtest/gtest.h>

#include "support/state_folder.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const tallyx::testing::PrivateStateFolder state_folder;
  return RUN_ALL_TESTS();
}
