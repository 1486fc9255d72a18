#pragma once
// A dialog described as data: its size and font, and each control's kind, id, text and rectangle in
// dialog units (a quarter of the font's average character width across, an eighth of its height down).
// The GTK host builds a window from it; commands come back as a control id and a notification code.
// Free of GTK: the resources and the dialog procedures include it.

#include <cstdint>
#include <span>

enum class DialogControlKind {
  CENTRED_TEXT,
  DROP_DOWN_LIST,
  GROUP_BOX,
  CHECK_BOX,  // toggles itself when clicked
  RADIO_BUTTON,
  PUSH_BUTTON,
};

constexpr int32_t DIALOG_NO_ID = -1;  // a control that never sends commands and is never addressed

struct DialogControl {
  DialogControlKind kind;
  int32_t id;
  const char* text;
  int16_t x, y, width, height;  // dialog units; a drop-down list's height includes its open list
};

struct DialogTemplate {
  int16_t width, height;  // dialog units
  const char* fontFamily;
  int32_t fontPoints;
  std::span<const DialogControl> controls;
};

// Notification codes sent with a control's id.
enum DialogNotification : uint16_t {
  DIALOG_CLICKED = 0,
  DIALOG_SELECTION_CHANGED = 1,  // a drop-down list's selection changed by the viewer
};
