/*
 * Passes messages and warnings to the installed handler, or to standard error without one; null
 * strings arrive as empty ones.
 */
#include "platform/message_box.h"

#include <cstdio>
#include <utility>

namespace {
// Built on first use, so static initialisers elsewhere can already report or install a handler.
MessageBoxHandler& CurrentHandler() {
  static MessageBoxHandler handler;
  return handler;
}

WarningLogHandler& CurrentLog() {
  static WarningLogHandler handler;
  return handler;
}
}  // namespace

void ShowMessageBox(const char* text, const char* caption) {
  if (const MessageBoxHandler& handler = CurrentHandler()) {
    handler(text ? text : "", caption ? caption : "");
    return;
  }
  std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
}

// Passing an empty handler brings back standard error.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
  return std::exchange(CurrentHandler(), std::move(handler));
}

void LogWarning(const char* text) {
  if (const WarningLogHandler& handler = CurrentLog()) {
    handler(text ? text : "");
    return;
  }
  std::fprintf(stderr, "warning: %s\n", text ? text : "");
}

WarningLogHandler SetWarningLogHandler(WarningLogHandler handler) {
  return std::exchange(CurrentLog(), std::move(handler));
}
