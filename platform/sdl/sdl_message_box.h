#pragma once
// Modal message boxes of the player: an OK box without owner window for every ShowMessageBox, and the
// same text on standard error, so that a run without a display (or one watched from a terminal) still
// tells what went wrong. Without a display only standard error gets the text.

// Opens the box (when a display is available) and returns when the viewer has pressed OK.
void ShowSdlMessageBox(const char* text, const char* caption);

// Makes ShowSdlMessageBox the handler of every ShowMessageBox (platform/message_box.h).
void InstallSdlMessageBoxes();
