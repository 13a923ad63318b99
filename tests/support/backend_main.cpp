// A GoogleTest main for suites that need the real toolkit backend: one
// application object and one backend for the whole run. Fakes installed before
// the backend (testsupport::BeforeBackend) stay; the backend fills the other slots.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "support/BackendMain.h"
#include "toolkit/Application.h"
#include "toolkit/Backend.h"

namespace testsupport {
namespace {
std::vector<std::function<void()>>& Installs() {
  static std::vector<std::function<void()>> installs;
  return installs;
}
}  // namespace

bool BeforeBackend(std::function<void()> install) {
  Installs().push_back(std::move(install));
  return true;
}

}  // namespace testsupport

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests (as the build does to register them) needs no display.
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  tk::TApplication application;
  for (auto& install : testsupport::Installs()) install();
  tk::TBackend backend(argc, argv);
  return RUN_ALL_TESTS();
}
