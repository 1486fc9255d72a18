/*
 * Writes each message to standard error, then shows it in an SDL box if the environment names a
 * display.
 */
#include "platform/sdl/sdl_message_box.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/message_box.h"

namespace {
bool DisplayAvailable() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(variable);
    // A variable set to an empty string counts as no display.
    if (value && *value) return true;
  }
  return false;
}
}  // namespace

void ShowSdlMessageBox(const char* text, const char* caption) {
  std::fprintf(stderr, "%s: %s\n", caption, text);
  std::fflush(stderr);
  if (DisplayAvailable()) SDL_ShowSimpleMessageBox(0, caption, text, nullptr);
}

void InstallSdlMessageBoxes() {
  SetMessageBoxHandler(ShowSdlMessageBox);
}
