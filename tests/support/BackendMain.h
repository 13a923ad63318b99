// For suites whose main is backend_main.cpp: installs that must happen before
// the backend is made, so that the backend leaves them in place.
#pragma once
#include <functional>

namespace testsupport {

// Registers `install` to run before the backend is made; call it from a
// namespace-scope initializer:
//   const bool kFakes = testsupport::BeforeBackend([] { tk::SetScreen(&screen); });
bool BeforeBackend(std::function<void()> install);

}  // namespace testsupport
