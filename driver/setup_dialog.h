#pragma once
// The setup dialog's behaviour: it works directly on the global settings and on the display table, and
// ends only through its two buttons, with showState 1 (start) or 3 (exit).

#include <cstdint>

#include "display/display_config.h"
#include "driver/dialog_host.h"

void SetupDialogProc(DialogHost& dialog, DisplayConfigList& displays, DialogMessage message, uint32_t wParam);

// Rebuilds both lists and the controls that depend on the settings; after every change.
void RefreshDialog(DialogHost& dialog, DisplayConfigList& displays);
