// The fake display both window suites use, installed before the backend so
// that the backend leaves it in place.
#pragma once
#include <gtest/gtest.h>

#include "FakeScreen.h"

namespace about_tests {

// The display every test in the run sees; each test sets its size.
FakeScreen& Display();

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Display().width = 1024;
    Display().height = 768;
  }
};

}  // namespace about_tests
