#pragma once
// What the tests of real SDL windows need of the X server named by DISPLAY: whether there is one, the X
// window of an SDL window, top-level windows found by title, and input delivered to one window alone
// (so that tests running side by side on one server never take each other's keys).

#include <string>

struct SDL_Window;

bool HaveXDisplay();
unsigned long XWindowOf(SDL_Window* window);
// The first top-level window with exactly this title; 0 when there is none.
unsigned long FindXWindowByTitle(const std::string& title);
// Key presses as xdotool names them ("Escape", "alt+Return"), sent to `window` only.
bool SendKeys(unsigned long window, const std::string& keys);
// Output of a shell command, empty when it fails.
std::string CommandOutput(const std::string& command);
