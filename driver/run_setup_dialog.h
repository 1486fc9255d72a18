#pragma once
// Runs the setup dialog modally in a GTK window: the viewer's choices land in the global settings
// (showState 1 to start, 3 to exit) and in the chosen driver's record of `displays`.

#include "display/display_config.h"

// False, with nothing changed, when GTK cannot open a display to show the dialog on.
bool RunSetupDialog(DisplayConfigList& displays);
