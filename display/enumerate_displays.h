#pragma once
// EnumerateDisplays lists the drivers of a DisplaySource with their devices and modes into a
// DisplayConfigList. Called once before the setup dialog.

#include "display/display_config.h"
#include "display/display_source.h"

// True on success, also when the source reports no driver at all. False after a failing step, with
// list.errorText (list.deviceErrorText for the 3D steps) describing it. No driver stays open afterwards.
bool EnumerateDisplays(DisplaySource& source, DisplayConfigList& list);
