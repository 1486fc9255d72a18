// The player's window on a real X server: what the viewer sees of it and what its keys and the window
// manager's requests do to the show.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "display/device/gl_context.h"
#include "driver/app_window.h"
#include "platform/sdl/sdl_window_host.h"
#include "tests/dialog/close_request.h"
#include "tests/platform/x_session.h"

namespace {
constexpr int32_t RENDER_WIDTH = 320, RENDER_HEIGHT = 240;

struct SdlWindowTest : testing::Test {
  SdlWindowHost host;
  ShowSettings settings;
  AppWindow window;
  WindowRect srcRect, destRect;
  int32_t rebuilds = 0;
  unsigned long xWindow = 0;

  void SetUp() override {
    if (!HaveXDisplay()) GTEST_SKIP() << "needs an X display";
    window.host = &host;
    window.srcRect = &srcRect;
    window.destRect = &destRect;
    window.canRenderWindowed = true;
    window.displaySwitch.release = [] {};
    window.displaySwitch.setup = [this] {
      ++rebuilds;
      return true;
    };
    settings.showState = SHOW_PLAY;
    settings.showRunning = true;
    settings.windowed = true;
    ASSERT_TRUE(CreateAppWindow(window, RENDER_WIDTH, RENDER_HEIGHT, false));
    xWindow = XWindowOf(host.window());
    ASSERT_NE(xWindow, 0u) << SDL_GetError() << " driver "
                           << (SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none");
  }

  // Pumps as the frame loop does until `done`; gives up after a few seconds (a broken path, not a slow one).
  bool PumpUntil(const std::function<bool()>& done) {
    for (int attempt = 0; attempt < 500; ++attempt) {
      PumpMessages(window, settings);
      if (done()) return true;
      SDL_Delay(10);
    }
    return false;
  }
};

TEST_F(SdlWindowTest, ShowsTheTitleTheIconAndTheRenderSize) {
  const std::string id = std::to_string(xWindow);
  EXPECT_NE(CommandOutput("xprop -id " + id + " WM_NAME").find("\"BRAXEN/QUILMOR' Lumavo [from OLDUR]\""),
            std::string::npos);
  EXPECT_NE(CommandOutput("xprop -id " + id + " _NET_WM_ICON").find("Icon (64 x 64)"), std::string::npos);
  EXPECT_EQ(host.ClientRectangle(), (WindowRect{0, 0, RENDER_WIDTH, RENDER_HEIGHT}));
}

TEST_F(SdlWindowTest, EscapeStopsTheShow) {
  ASSERT_TRUE(SendKeys(xWindow, "Escape"));
  EXPECT_TRUE(PumpUntil([this] { return settings.showState == SHOW_STOP; }));
  EXPECT_FALSE(settings.showRunning);
  EXPECT_TRUE(host.IsOpen());
}

TEST_F(SdlWindowTest, AltEnterRebuildsTheDisplay) {
  ASSERT_TRUE(SendKeys(xWindow, "a Return alt+Return"));
  EXPECT_TRUE(PumpUntil([this] { return rebuilds == 1; }));
  EXPECT_FALSE(settings.windowed);
  EXPECT_EQ(settings.showState, SHOW_PLAY);
}

TEST_F(SdlWindowTest, TheCloseRequestDestroysTheWindowAndStopsTheShow) {
  ASSERT_TRUE(SendCloseRequest(std::getenv("DISPLAY"), xWindow));
  EXPECT_TRUE(PumpUntil([this] { return !host.IsOpen(); }));
  EXPECT_EQ(settings.showState, SHOW_STOP);
}

// Without a window manager taking it first, Alt+F4 reaches the window, which closes itself.
TEST_F(SdlWindowTest, AltF4ClosesTheWindow) {
  ASSERT_TRUE(SendKeys(xWindow, "alt+F4"));
  EXPECT_TRUE(PumpUntil([this] { return !host.IsOpen(); }));
  EXPECT_EQ(settings.showState, SHOW_STOP);
}

TEST_F(SdlWindowTest, MovingTheWindowMovesThePresentation) {
  ASSERT_EQ(std::system(("xdotool windowmove " + std::to_string(xWindow) + " 200 150").c_str()), 0);
  EXPECT_TRUE(PumpUntil([this] { return destRect.left == 200 && destRect.top == 150; }));
  EXPECT_EQ(destRect, (WindowRect{200, 150, 200 + RENDER_WIDTH, 150 + RENDER_HEIGHT}));
  EXPECT_EQ(srcRect, (WindowRect{0, 0, RENDER_WIDTH, RENDER_HEIGHT}));
  EXPECT_EQ(window.savedWindowRect, destRect);
}

TEST_F(SdlWindowTest, TheCursorHidesAndShows) {
  host.ShowCursor(false);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  host.ShowCursor(true);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(SdlWindowTest, PlacingKeepsTheClientArea) {
  host.Place({40, 30, 40 + 400, 30 + 300}, true);
  EXPECT_TRUE(PumpUntil([this] { return host.WindowRectangle() == WindowRect{40, 30, 440, 330}; }));
  EXPECT_TRUE(SDL_GetWindowFlags(host.window()) & SDL_WINDOW_ALWAYS_ON_TOP);
}
// Closing the window destroys it at once, as the window manager's close button does; an OpenGL context
// on it keeps the native window (hidden) until the context goes, so that the device and its textures
// are released through a window that still exists. Without a context it goes at once.
TEST(SdlGlWindowTest, AWindowWithAGlContextOnItGoesWithTheContext) {
  if (!HaveXDisplay()) GTEST_SKIP() << "needs an X display";
  SdlWindowHost host;
  ShowSettings settings;
  AppWindow window;
  window.host = &host;
  for (const bool withContext : {false, true}) {
    SCOPED_TRACE(withContext ? "with a context" : "without one");
    ASSERT_TRUE(CreateAppWindow(window, RENDER_WIDTH, RENDER_HEIGHT, true));
    const Uint32 id = SDL_GetWindowID(host.window());
    std::unique_ptr<GlContext> context = withContext ? CreateGlContext(&host) : nullptr;
    if (withContext) {
      ASSERT_TRUE(context && context->HasWindow()) << "no OpenGL on the window";
    }
    DestroyAppWindow(window, settings);
    EXPECT_FALSE(host.IsOpen());
    EXPECT_EQ(host.window(), nullptr);
    EXPECT_EQ(SDL_GetWindowFromID(id) != nullptr, withContext);
    if (!withContext) continue;
    EXPECT_TRUE(SDL_GetWindowFlags(SDL_GetWindowFromID(id)) & SDL_WINDOW_HIDDEN);
    context->MakeCurrent();
    EXPECT_NE(SDL_GL_GetCurrentContext(), nullptr);
    context.reset();
    EXPECT_EQ(SDL_GetWindowFromID(id), nullptr);
  }
}

}  // namespace
