#pragma once
// Modal messages the viewer must see ("Scene::Load (error)", "DDRAW: Error", ...). Every layer reports
// through ShowMessageBox; the player installs a handler that opens real message boxes, tests install one
// that records what was shown. Without a handler the text goes to standard error.

#include <functional>

using MessageBoxHandler = std::function<void(const char* text, const char* caption)>;

void ShowMessageBox(const char* text, const char* caption);

// Returns the previous handler so that a scope can put it back.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// The warning log: what an author needs beside a box, such as the name a loader asked for and why it
// could not be read. Lines go to standard error unless a handler is installed (vrn collects them).
using WarningLogHandler = std::function<void(const char* text)>;

void LogWarning(const char* text);

// Returns the previous handler so that a scope can put it back.
WarningLogHandler SetWarningLogHandler(WarningLogHandler handler);
