#pragma once
// Asks a window to close the way a window manager does (WM_DELETE_WINDOW), on the given X display.

#include <string>

bool SendCloseRequest(const std::string& display, unsigned long window);
