#pragma once
// Finds the top-level windows of an X display by their exact title, as the window manager would show it
// (_NET_WM_NAME, else WM_NAME), or by the process that made them: xdotool's name search misses the titles
// SDL sets, and its searches end with an X error when a window they list goes before they look at it,
// as windows that toolkits and window managers make for a moment do.

#include <sys/types.h>

#include <string>
#include <vector>

// The window id of the first viewable top-level window titled `title`, waiting up to `seconds` for one;
// 0 when none came.
unsigned long WaitForTitledWindow(const std::string& display, const std::string& title, int seconds);
// The same for the first such window that process `pid` made (_NET_WM_PID).
unsigned long WaitForWindowOfProcess(const std::string& display, pid_t pid, int seconds);
// The viewable top-level windows that process `pid` has now, in stacking order.
std::vector<unsigned long> WindowsOfProcess(const std::string& display, pid_t pid);
// The titles of the viewable top-level windows that have one, in stacking order.
std::vector<std::string> ViewableTitles(const std::string& display);
// Whether a viewable top-level window titled `title` is there now.
bool HasTitledWindow(const std::string& display, const std::string& title);
