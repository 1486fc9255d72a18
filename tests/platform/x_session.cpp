/*
 * Connects the window tests to the X server through SDL's native handle, Xlib and shell commands.
 * Window ids pass between the helpers as plain numbers, with 0 for no window.
 */
#include "tests/platform/x_session.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

bool HaveXDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

unsigned long XWindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL reads the version from the struct to know its layout, so it must be filled in before the
  // query.
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
}

unsigned long FindXWindowByTitle(const std::string& title) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 0;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  unsigned long found = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
    // Only direct children of the root are searched, and the first match ends the loop.
    for (unsigned int i = 0; i < count && !found; ++i) {
      char* name = nullptr;
      if (XFetchName(display, children[i], &name) && name) {
        if (title == name) found = children[i];
        XFree(name);
      }
    }
    if (children) XFree(children);
  }
  XCloseDisplay(display);
  return found;
}

bool SendKeys(unsigned long window, const std::string& keys) {
  // The shell splits `keys` at spaces, so "a Return" sends two presses.
  const std::string command = "xdotool key --window " + std::to_string(window) + " " + keys + " 2>/dev/null";
  return std::system(command.c_str()) == 0;
}

std::string CommandOutput(const std::string& command) {
  // On return the deleter runs pclose, which waits for the command to finish.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return {};
  std::string output;
  char buffer[512];
  while (size_t read = std::fread(buffer, 1, sizeof buffer, pipe.get())) output.append(buffer, read);
  return output;
}
