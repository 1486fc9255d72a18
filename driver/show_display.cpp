/*
 * Lends the renderer pointers into this display, which must outlive their use.
 */
#include "driver/show_display.h"

#include "engine/renderer.h"

void ShowDisplay::AttachTo(Renderer& renderer) {
  renderer.frameTarget = this;
  renderer.frameDrawer = &Drawer();
  renderer.hardware = Hardware();
}
