/*
 * Builds the shared display on first use and hands it over before the backend starts.
 */
#include "AboutFixture.h"

#include "support/BackendMain.h"

namespace about_tests {

FakeScreen& Display() {
  static FakeScreen screen;
  return screen;
}

namespace {
const bool kInstalled = testsupport::BeforeBackend([] { tk::SetScreen(&Display()); });
}  // namespace

}  // namespace about_tests
