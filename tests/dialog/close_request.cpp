/*
 * Sends one window a WM_DELETE_WINDOW client message over a short-lived X connection of its own.
 */
#include "tests/dialog/close_request.h"

#include <X11/Xlib.h>

bool SendCloseRequest(const std::string& displayName, unsigned long window) {
  Display* display = XOpenDisplay(displayName.c_str());
  if (!display) return false;
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(display, window, False, NoEventMask, &event) != 0;
  // Closing the display also flushes queued requests, so the event goes out without a separate
  // XFlush.
  XCloseDisplay(display);
  return sent;
}
