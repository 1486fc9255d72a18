#pragma once
// An X server of the test's own (Xvfb on a free display number), so that tests which open windows, move
// the pointer and take screenshots never meet each other when ctest runs them in parallel.

#include <sys/types.h>

#include <string>
#include <vector>

struct WindowGeometry {
  int x = 0, y = 0, width = 0, height = 0;
};

class PrivateXvfb {
 public:
  // Starts the server with one screen of the given size and depth ("1024x768x24") and any further server
  // options ("-extension", "GLX"); false when it fails.
  bool Start(const std::string& screen = "1024x768x24", const std::vector<std::string>& options = {});
  ~PrivateXvfb();

  const std::string& display() const { return display_; }  // ":N"

  // Runs `xdotool ARGUMENTS` on this server, given up after 30 seconds; its exit status, and what it
  // printed in `output`.
  int Xdotool(const std::string& arguments, std::string* output = nullptr) const;
  // Where a window (xdotool's id) is on the screen and how big; the test fails when xdotool does.
  WindowGeometry GeometryOf(const std::string& window) const;
  // The same for a window that may have gone meanwhile: false then, and the test goes on.
  bool FindGeometry(const std::string& window, WindowGeometry* geometry) const;

 private:
  pid_t pid_ = -1;
  std::string display_;
};
