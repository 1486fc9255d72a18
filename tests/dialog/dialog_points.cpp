/*
 * Turns dialog template positions into screen pixels by scaling them with the window's actual
 * size, then adding its origin.
 */
#include "tests/dialog/dialog_points.h"

#include <gtest/gtest.h>

#include "resources/setup_dialog_template.h"

namespace {
constexpr int CLOSED_LIST_HEIGHT = 13;  // dialog units of a drop-down list before it opens
}  // namespace

ScreenPoint DialogPoint(const WindowGeometry& window, double unitsX, double unitsY) {
  return {window.x + static_cast<int>(unitsX * window.width / setupDialogTemplate.width),
          window.y + static_cast<int>(unitsY * window.height / setupDialogTemplate.height)};
}

ScreenPoint ControlCentre(const WindowGeometry& window, int32_t id) {
  for (const DialogControl& control : setupDialogTemplate.controls) {
    if (control.id != id) continue;
    // A drop-down list's template height includes its opened part, so half of it could miss the
    // closed box; 13 units give a middle 6.5 below the top.
    const int height =
        control.kind == DialogControlKind::DROP_DOWN_LIST ? CLOSED_LIST_HEIGHT : control.height;
    return DialogPoint(window, control.x + control.width / 2.0, control.y + height / 2.0);
  }
  ADD_FAILURE() << "no control " << id;
  return {};
}
