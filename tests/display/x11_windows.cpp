#include "tests/display/x11_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <thread>

namespace {
// A window that XQueryTree listed can be gone by the time it is asked about (the dialog closing as the
// show's window opens); Xlib's default handler would end the test for that.
int IgnoreVanishedWindows(Display*, XErrorEvent*) {
  return 0;
}

Display* OpenDisplay(const std::string& name) {
  XSetErrorHandler(IgnoreVanishedWindows);
  return XOpenDisplay(name.c_str());
}

std::string Title(Display* display, Window window) {
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after,
                         &data) == Success &&
      data) {
    std::string title(reinterpret_cast<char*>(data), count);
    XFree(data);
    if (!title.empty()) return title;
  }
  char* name = nullptr;
  if (!XFetchName(display, window, &name) || !name) return "";
  std::string title = name;
  XFree(name);
  return title;
}

// Calls `visit` with each viewable window at the top of `parent` and, below the untitled ones (a window
// manager's frames), with the viewable windows inside them, until it returns true.
template <typename Visit>
bool VisitViewable(Display* display, Window parent, int depth, Visit& visit) {
  Window root = 0, grandparent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, parent, &root, &grandparent, &children, &count)) return false;
  bool done = false;
  for (unsigned int i = 0; i < count && !done; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
      continue;
    const std::string title = Title(display, children[i]);
    done = visit(children[i], title) ||
           (title.empty() && depth > 0 && VisitViewable(display, children[i], depth - 1, visit));
  }
  if (children) XFree(children);
  return done;
}

template <typename Visit>
void VisitViewable(Display* display, Visit visit) {
  VisitViewable(display, DefaultRootWindow(display), 2, visit);
}

// The first viewable window for which `match(display, window, title)` holds; 0 when there is none.
template <typename Match>
unsigned long FindViewable(Display* display, Match match) {
  unsigned long found = 0;
  VisitViewable(display, [&](Window window, const std::string& title) {
    if (match(display, window, title)) found = window;
    return found != 0;
  });
  return found;
}

auto TitleIs(const std::string& title) {
  return [&title](Display*, Window, const std::string& name) { return name == title; };
}

// The process that says it made `window`; 0 when it does not say.
unsigned long ProcessOf(Display* display, Window window) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  unsigned long pid = 0;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False,
                         XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
      data) {
    // Xlib hands 32-bit properties over as longs.
    if (format == 32 && count == 1) pid = *reinterpret_cast<unsigned long*>(data);
    XFree(data);
  }
  return pid;
}

// Looks every 50 ms for up to `seconds` for a viewable window that `match` accepts.
template <typename Match>
unsigned long WaitForViewable(const std::string& displayName, int seconds, Match match) {
  Display* display = OpenDisplay(displayName);
  if (!display) return 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  unsigned long found = 0;
  while (!(found = FindViewable(display, match)) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  XCloseDisplay(display);
  return found;
}

auto MadeBy(pid_t pid) {
  return [pid](Display* display, Window window, const std::string&) {
    return ProcessOf(display, window) == static_cast<unsigned long>(pid);
  };
}
}  // namespace

unsigned long WaitForTitledWindow(const std::string& displayName, const std::string& title, int seconds) {
  return WaitForViewable(displayName, seconds, TitleIs(title));
}

unsigned long WaitForWindowOfProcess(const std::string& displayName, pid_t pid, int seconds) {
  return WaitForViewable(displayName, seconds, MadeBy(pid));
}

std::vector<unsigned long> WindowsOfProcess(const std::string& displayName, pid_t pid) {
  std::vector<unsigned long> windows;
  Display* display = OpenDisplay(displayName);
  if (!display) return windows;
  const auto made = MadeBy(pid);
  VisitViewable(display, [&](Window window, const std::string& title) {
    if (made(display, window, title)) windows.push_back(window);
    return false;
  });
  XCloseDisplay(display);
  return windows;
}

bool HasTitledWindow(const std::string& displayName, const std::string& title) {
  Display* display = OpenDisplay(displayName);
  if (!display) return false;
  const bool found = FindViewable(display, TitleIs(title)) != 0;
  XCloseDisplay(display);
  return found;
}

std::vector<std::string> ViewableTitles(const std::string& displayName) {
  std::vector<std::string> titles;
  Display* display = OpenDisplay(displayName);
  if (!display) return titles;
  VisitViewable(display, [&titles](Window, const std::string& title) {
    if (!title.empty()) titles.push_back(title);
    return false;
  });
  XCloseDisplay(display);
  return titles;
}
