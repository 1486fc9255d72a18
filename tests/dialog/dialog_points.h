#pragma once
// Where the setup dialog's controls are on the screen, from the template's dialog units and the
// geometry of the window that shows it, for the tests that click them.

#include <cstdint>

#include "tests/display/private_xvfb.h"

struct ScreenPoint {
  int x = 0, y = 0;
};

// The point (unitsX, unitsY), in dialog units, of the setup dialog shown in `window`.
ScreenPoint DialogPoint(const WindowGeometry& window, double unitsX, double unitsY);
// The middle of control `id`, a drop-down list taken as closed; the test fails for an id the template
// does not have.
ScreenPoint ControlCentre(const WindowGeometry& window, int32_t id);
