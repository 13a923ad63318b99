// The suite's error boxes: recorded, never shown (installed before the backend).
#pragma once
#include "support/FakeMessageBoxes.h"

inline fakes::FakeMessageBoxes& ErrorBoxes() {
  static fakes::FakeMessageBoxes boxes;
  return boxes;
}
