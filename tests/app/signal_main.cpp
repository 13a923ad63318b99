// As the program's entry does: the termination signals are blocked before the
// toolkit starts any thread, so they reach the loop through its watch alone.
#include <gtest/gtest.h>

#include "toolkit/Application.h"
#include "toolkit/Backend.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  tk::BlockTerminationSignals();
  tk::TApplication application;
  tk::TBackend backend(argc, argv);
  return RUN_ALL_TESTS();
}
