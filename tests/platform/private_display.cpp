// Test programs that link this open their windows on an X server of their own, started once for the
// program: tests that ctest runs side by side then never take each other's keyboard focus, which would
// drop the Alt of an Alt+Enter on the way. Without any X display the tests skip themselves as before.

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/display/private_xvfb.h"
#include "tests/platform/x_session.h"

namespace {
class PrivateDisplay : public testing::Environment {
 public:
  void SetUp() override {
    if (!HaveXDisplay() || !server_.Start()) return;
    setenv("DISPLAY", server_.display().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
  }

 private:
  PrivateXvfb server_;
};

testing::Environment* const privateDisplay = testing::AddGlobalTestEnvironment(new PrivateDisplay);
}  // namespace
