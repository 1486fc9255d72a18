// The software path's display on a screen kept in memory: the exact conversions to 16 and 24 bits, the
// colour fill and lock of the render surface, presentation into the window or full screen, the
// rectangles of a moved window, lost surfaces, release, and the 2D surface layer under it.

#include "display/software/software_display.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "display/software/ddraw2d.h"
#include "display/software/frame_conversion.h"
#include "display/software/memory_screen.h"
#include "platform/scripted_window_host.h"

using namespace ddraw2d;

namespace {
// The sides differ, so a swapped width and height would show. A row of 32 pixels takes 64 bytes at
// 16 bits and 96 at 24, both multiples of four, so rows need no padding.
constexpr int32_t WIDTH = 32, HEIGHT = 24;

// A source pixel, 0xRRGGBB in a 32-bit word, and the value each 16-bit layout must give for it.
// For 0x123456 the channels 0x12, 0x34, 0x56 become 2, 6, 10 in 5-5-5, which is 0x08CA; in 5-6-5
// green keeps one bit more and becomes 13, which is 0x11AA.
struct ConversionCase {
  uint32_t pixel;
  uint16_t rgb555, rgb565;
};

TEST(FrameConversionTest, SixteenBitsDropTheLowBitsOfEachChannel) {
  const ConversionCase cases[] = {
      {0xFFFFFF, 0x7FFF, 0xFFFF}, {0xFF0000, 0x7C00, 0xF800},   {0x00FF00, 0x03E0, 0x07E0},
      {0x0000FF, 0x001F, 0x001F}, {0x000000, 0x0000, 0x0000},   {0x123456, 0x08CA, 0x11AA},
      {0x070307, 0x0000, 0x0000}, {0xFF123456, 0x08CA, 0x11AA},  // the fourth byte is ignored
      {0x080408, 0x0401, 0x0821},
  };
  for (const ConversionCase& c : cases) {
    // The second element is a sentinel: the frame is one pixel wide, so it must still read 0xAAAA
    // after both conversions.
    uint16_t converted[2] = {0xAAAA, 0xAAAA};
    // The source pitch counts pixels and the destination pitch counts bytes, hence 1 and 2 for the
    // same single pixel. The last argument picks 5-5-5 over 5-6-5.
    ConvertFrame(&c.pixel, 1, 1, 1, reinterpret_cast<uint8_t*>(converted), 2, 16, true);
    EXPECT_EQ(converted[0], c.rgb555) << std::hex << c.pixel;
    ConvertFrame(&c.pixel, 1, 1, 1, reinterpret_cast<uint8_t*>(converted), 2, 16, false);
    EXPECT_EQ(converted[0], c.rgb565) << std::hex << c.pixel;
    EXPECT_EQ(converted[1], 0xAAAA);  // nothing written past the frame
  }
}

TEST(FrameConversionTest, TwentyFourBitsKeepBlueGreenRedAndRespectBothPitches) {
  // Two rows of two pixels, the source rows three pixels apart, the destination rows eight bytes apart.
  const uint32_t source[] = {0x112233, 0xFF445566, 0xDEAD, 0x778899, 0xAABBCC, 0xBEEF};
  uint8_t dest[16];
  // Two pixels fill six of the eight bytes in a row, so bytes 6, 7, 14 and 15 must keep this
  // filler. The third source pixel of each row is padding too and must not turn up in the output.
  std::memset(dest, 0xEE, sizeof dest);
  ConvertFrame(source, 3, 2, 2, dest, 8, 24, false);
  const uint8_t expected[16] = {0x33, 0x22, 0x11, 0x66, 0x55, 0x44, 0xEE, 0xEE,
                                0x99, 0x88, 0x77, 0xCC, 0xBB, 0xAA, 0xEE, 0xEE};
  EXPECT_EQ(std::vector<uint8_t>(dest, dest + 16), std::vector<uint8_t>(expected, expected + 16));
}

TEST(FrameConversionTest, OtherDepthsAreLeftAlone) {
  const uint32_t pixel = 0xFFFFFF;
  // A converted white pixel would write 0xFF bytes and raise the sum above 1 + 2 + 3 + 4 = 10. 32
  // belongs here because a 32-bit display takes the render surface's pixels without conversion.
  for (int32_t depth : {0, 8, 15, 32}) {
    uint8_t dest[4] = {1, 2, 3, 4};
    ConvertFrame(&pixel, 1, 1, 1, dest, 4, depth, false);
    EXPECT_EQ(dest[0] + dest[1] + dest[2] + dest[3], 10) << depth;
  }
}

// A software display on a scripted window and a screen in memory, at 32 x 24.
struct SoftwareDisplayTest : testing::Test {
  // The client area starts at (100, 50) rather than at the origin, so mixing up screen and client
  // coordinates changes the result. No surfaces exist yet: each test picks its mode through the
  // setup.
  void SetUp() override {
    window.Create({"show", {100, 50, 100 + WIDTH, 50 + HEIGHT}});
    ASSERT_EQ(DirectDrawCreateEx(screen, nullptr, &display.directDraw), DD_OK);
    display.window = &window;
  }
  // Runs after a failed SetUp as well, hence the null check. Some tests have already released the
  // display by now, so ReleaseSoftwareDisplay has to bear a second call. It comes before the
  // DirectDraw object's own release because it leaves that object alive.
  void TearDown() override {
    ReleaseSoftwareDisplay(display);
    if (display.directDraw) display.directDraw->Release();
  }

  // The assertion returns from this helper only: after a failed setup the calling test is marked
  // as failed but carries on with its next line.
  void SetupAt(int32_t depth, bool windowed) {
    display.render = {WIDTH, HEIGHT, depth};
    ASSERT_TRUE(SetupSoftwareDisplay(display, windowed));
  }

  // A frame cleared to `background` with `pixel` at (x, y), shown.
  void Frame(uint32_t background, int32_t x, int32_t y, uint32_t pixel, bool windowed,
             bool showRunning = true) {
    // Begin locks the render surface and publishes it through pixels and pitch; Present ends that
    // lock, so the pixel has to be written between the two.
    BeginSoftwareFrame(display, true, background);
    ASSERT_NE(display.pixels, nullptr);
    // The pitch is in pixels here, since pixels points to 32-bit values. The screen's own pitches
    // below are in bytes.
    display.pixels[y * display.pitch + x] = pixel;
    PresentSoftwareFrame(display, windowed, showRunning);
  }

  // Reads a pixel of the last frame shown full screen. With a 64-byte pitch, (3, 2) lies at byte 2
  // * 64 + 2 * 3 = 134. Copying the bytes avoids reading a byte buffer through a pointer of
  // another type.
  uint16_t Shown16(int32_t x, int32_t y) const {
    uint16_t value;
    std::memcpy(&value, screen.fullscreenFrame.pixels + y * screen.fullscreenFrame.pitch + 2 * x, 2);
    return value;
  }
  // Coordinates count from the corner of the client area, not of the screen. The top byte carries
  // no colour and is masked off, so comparisons need only 0xRRGGBB.
  uint32_t Window32(int32_t x, int32_t y) const {
    uint32_t value;
    std::memcpy(&value, screen.windowPixels.data() + y * screen.windowPitch + 4 * x, 4);
    return value & 0xFFFFFF;
  }

  // The order of these members matters: the window is built on the clock and the screen on the
  // window, and C++ constructs members in declaration order and destroys them in reverse.
  VirtualClock clock;
  ScriptedWindowHost window{clock};
  MemoryScreen screen{window};
  SoftwareDisplay display;
};

TEST_F(SoftwareDisplayTest, FullScreenSixteenBitsConvertsExactlyAndFlips) {
  SetupAt(16, false);
  EXPECT_TRUE(screen.fullscreen);
  EXPECT_EQ(display.displayDepth, 16);
  EXPECT_FALSE(display.is555);
  EXPECT_NE(display.conversionSurface, nullptr);
  EXPECT_NE(display.backBuffer, nullptr);
  EXPECT_EQ(display.srcRect, (WindowRect{0, 0, WIDTH, HEIGHT}));
  EXPECT_EQ(display.destRect, display.srcRect);
  // Setup leaves the render surface unlocked; the pitch is known only while a frame is being
  // drawn.
  EXPECT_EQ(display.pitch, 0);
  Frame(0xFFFFFF, 3, 2, 0xFF0000, false);
  // Fatal on purpose: without a frame shown, the reads below would have no pixels to look at.
  ASSERT_EQ(screen.fullscreenShows, 1);
  EXPECT_EQ(screen.fullscreenFrame.width, WIDTH);
  EXPECT_EQ(screen.fullscreenFrame.format.bitCount, 16u);
  EXPECT_EQ(Shown16(3, 2), 0xF800);
  EXPECT_EQ(Shown16(0, 0), 0xFFFF);
  EXPECT_EQ(Shown16(WIDTH - 1, HEIGHT - 1), 0xFFFF);
  // The next frame goes through the other buffer of the chain.
  Frame(0x000000, 0, 0, 0x00FF00, false);
  EXPECT_EQ(screen.fullscreenShows, 2);
  EXPECT_EQ(Shown16(0, 0), 0x07E0);
  // Red was put here in the first frame. Black now shows that the whole picture was replaced, not
  // just the pixel that was drawn.
  EXPECT_EQ(Shown16(3, 2), 0x0000);
}

TEST_F(SoftwareDisplayTest, AFiveFiveFiveDisplayGetsFiveFiveFivePixels) {
  // Must come before the setup, because is555 is already decided when the setup returns.
  screen.sixteenBitFormat = RGB555_FORMAT;
  SetupAt(16, false);
  EXPECT_TRUE(display.is555);
  Frame(0xFFFFFF, 1, 1, 0xFF0000, false);
  EXPECT_EQ(Shown16(0, 0), 0x7FFF);
  // Full red is 31 << 10 in 5-5-5; the 5-6-5 layout would give 0xF800, so this value tells the two
  // apart.
  EXPECT_EQ(Shown16(1, 1), 0x7C00);
}

TEST_F(SoftwareDisplayTest, FullScreenTwentyFourBits) {
  SetupAt(24, false);
  EXPECT_EQ(display.displayDepth, 24);
  Frame(0x102030, 0, 0, 0xA1B2C3, false);
  const uint8_t* shown = screen.fullscreenFrame.pixels;
  // Blue comes first in memory, so 0xA1B2C3 reads C3 B2 A1. The background pixel follows at byte
  // 3, with no fourth byte between them.
  EXPECT_EQ((std::vector<uint8_t>{shown[0], shown[1], shown[2], shown[3], shown[4], shown[5]}),
            (std::vector<uint8_t>{0xC3, 0xB2, 0xA1, 0x30, 0x20, 0x10}));
}

TEST_F(SoftwareDisplayTest, WindowedOnA32BitDesktopBlitsTheRenderSurfaceIntoTheClientArea) {
  SetupAt(16, true);  // a 16-bit mode chosen in the dialog: the window keeps the desktop's depth
  EXPECT_FALSE(screen.fullscreen);
  EXPECT_EQ(display.displayDepth, 32);
  EXPECT_EQ(display.conversionSurface, nullptr);
  EXPECT_EQ(display.backBuffer, nullptr);
  EXPECT_EQ(display.srcRect, (WindowRect{0, 0, WIDTH, HEIGHT}));
  // The source rectangle is relative to the render surface, the destination to the whole screen,
  // which is why only the latter carries the window's offset.
  EXPECT_EQ(display.destRect, (WindowRect{100, 50, 100 + WIDTH, 50 + HEIGHT}));
  Frame(0x0A1428, 5, 7, 0x123456, true);
  EXPECT_EQ(screen.windowUpdates, 1);
  EXPECT_EQ(Window32(5, 7), 0x123456u);
  EXPECT_EQ(Window32(0, 0), 0x0A1428u);
  EXPECT_EQ(Window32(WIDTH - 1, HEIGHT - 1), 0x0A1428u);
}

TEST_F(SoftwareDisplayTest, WindowedOnA16BitDesktopConverts) {
  MemoryScreen desktop16(window, RGB565_FORMAT);
  // SetUp tied the display to the 32-bit screen. Its surfaces and then its DirectDraw object must
  // go before the pointer is overwritten, or nothing could release them any more.
  ReleaseSoftwareDisplay(display);
  display.directDraw->Release();
  ASSERT_EQ(DirectDrawCreateEx(desktop16, nullptr, &display.directDraw), DD_OK);
  // The render settings ask for 32 bits, but in a window the desktop's depth decides, so the
  // display still comes out at 16 and needs a conversion surface.
  display.render = {WIDTH, HEIGHT, 32};
  ASSERT_TRUE(SetupSoftwareDisplay(display, true));
  EXPECT_EQ(display.displayDepth, 16);
  ASSERT_NE(display.conversionSurface, nullptr);
  Frame(0x0000FF, 2, 3, 0xFFFFFF, true);
  uint16_t value;
  // Pixel (2, 3): three rows down, then 2 pixels of 2 bytes each, which is the 4.
  std::memcpy(&value, desktop16.windowPixels.data() + 3 * desktop16.windowPitch + 4, 2);
  EXPECT_EQ(value, 0xFFFF);
  std::memcpy(&value, desktop16.windowPixels.data(), 2);
  EXPECT_EQ(value, 0x001F);
  // The surfaces were made on desktop16, a local that is gone before TearDown runs, so they are
  // released here.
  ReleaseSoftwareDisplay(display);
}

TEST_F(SoftwareDisplayTest, TheColourFillIsTheFrameStartWhenAsked) {
  SetupAt(32, true);
  EXPECT_EQ(display.pitch, 0);
  BeginSoftwareFrame(display, true, 0x445566);
  ASSERT_NE(display.pixels, nullptr);
  EXPECT_EQ(display.pitch, WIDTH);
  // Walking the surface as one flat run works only because the pitch was just found equal to the
  // width.
  for (int32_t i = 0; i < WIDTH * HEIGHT; ++i) ASSERT_EQ(display.pixels[i], 0x445566u) << i;
  display.pixels[0] = 0x010203;
  PresentSoftwareFrame(display, true, true);
  EXPECT_EQ(display.pixels, nullptr);  // unlocked
  // Without the fill, the white passed here must be ignored and the last frame's pixels must still
  // be there. Presenting copies the render surface and does not swap it away.
  BeginSoftwareFrame(display, false, 0xFFFFFF);
  EXPECT_EQ(display.pixels[0], 0x010203u);
  EXPECT_EQ(display.pixels[1], 0x445566u);
  PresentSoftwareFrame(display, true, true);
}

TEST_F(SoftwareDisplayTest, WithTheShowPausedTheFrameIsConvertedButNotShown) {
  SetupAt(16, false);
  Frame(0xFFFFFF, 0, 0, 0xFF0000, false, false);
  EXPECT_EQ(screen.fullscreenShows, 0);
  void* pixels = nullptr;
  int32_t pitch = 0;
  // Doubles as a check that presenting let go of the surface: one still locked would answer
  // DDERR_SURFACEBUSY.
  ASSERT_EQ(display.conversionSurface->Lock(&pixels, &pitch, DDLOCK_WAIT), DD_OK);  // unlocked again
  uint16_t first;
  std::memcpy(&first, pixels, 2);
  EXPECT_EQ(first, 0xF800);
  display.conversionSurface->Unlock();
}

TEST_F(SoftwareDisplayTest, AMovedWindowShowsWhereItsRectanglesSay) {
  SetupAt(32, true);
  // The display still aims at (100, 50)-(132, 74), which has no point in common with the window's
  // new place.
  window.Place({300, 200, 300 + WIDTH, 200 + HEIGHT}, false);
  Frame(0x000000, 0, 0, 0xFFFFFF, true);  // still aimed at the old place: the picture misses the window
  EXPECT_EQ(Window32(0, 0), 0u);
  display.destRect = window.ClientToScreen(display.srcRect);  // what the window does on a move
  Frame(0x000000, 0, 0, 0xFFFFFF, true);
  EXPECT_EQ(Window32(0, 0), 0xFFFFFFu);
}

TEST_F(SoftwareDisplayTest, ALostSurfaceIsRestoredAndTheNextFrameShows) {
  for (bool windowed : {true, false}) {
    SCOPED_TRACE(windowed);
    SetupAt(32, windowed);
    screen.LoseSurfaces();
    // The same screen serves both passes, so its counters keep running and are compared with this
    // starting value. Adding them up covers both modes, as a window counts updates and full screen
    // counts shows.
    const int32_t shown = screen.windowUpdates + screen.fullscreenShows;
    Frame(0x000000, 0, 0, 0xFFFFFF, windowed);
    // The frame that meets the lost surfaces is spent on restoring them; only the one after it
    // reaches the screen.
    EXPECT_EQ(screen.windowUpdates + screen.fullscreenShows, shown);
    EXPECT_EQ(screen.restores, windowed ? 1 : 2);
    Frame(0x000000, 0, 0, 0xFFFFFF, windowed);
    EXPECT_EQ(screen.windowUpdates + screen.fullscreenShows, shown + 1);
    ReleaseSoftwareDisplay(display);
  }
}

TEST_F(SoftwareDisplayTest, ReleaseLeavesOnlyTheDirectDrawObject) {
  SetupAt(16, false);
  ReleaseSoftwareDisplay(display);
  EXPECT_FALSE(screen.fullscreen);
  EXPECT_EQ(display.primarySurface, nullptr);
  EXPECT_EQ(display.renderSurface, nullptr);
  EXPECT_EQ(display.backBuffer, nullptr);
  EXPECT_EQ(display.conversionSurface, nullptr);
  EXPECT_EQ(display.spanBuffer, nullptr);
  EXPECT_NE(display.directDraw, nullptr);
  // A frame without surfaces draws nowhere and shows nothing.
  BeginSoftwareFrame(display, true, 0);
  EXPECT_EQ(display.pixels, nullptr);
  // Nothing to check afterwards: the call only has to return without touching the surfaces that
  // are gone.
  PresentSoftwareFrame(display, false, true);
  // And the display can be built again.
  SetupAt(32, true);
  Frame(0, 0, 0, 0xFFFFFF, true);
  EXPECT_EQ(Window32(0, 0), 0xFFFFFFu);
}

TEST_F(SoftwareDisplayTest, FailingStepsLeaveWhatWasMadeForTheRelease) {
  screen.fullscreenRefused = true;
  // Set by hand because SetupAt insists on success.
  display.render = {WIDTH, HEIGHT, 32};
  EXPECT_FALSE(SetupSoftwareDisplay(display, false));
  screen.fullscreenRefused = false;
  // This attempt gets one step further than the first: exclusive mode is granted, then the display
  // mode is refused. There is no release in between, so the setup must also cope with what an
  // earlier failure left.
  display.render = {WIDTH, HEIGHT, 8};  // no such display mode
  EXPECT_FALSE(SetupSoftwareDisplay(display, false));
  EXPECT_TRUE(screen.fullscreen);  // exclusive already: the release goes back to normal
  ReleaseSoftwareDisplay(display);
  EXPECT_FALSE(screen.fullscreen);
  display.render = {0, 0, 32};
  EXPECT_FALSE(SetupSoftwareDisplay(display, true));
}

// --- The 2D surface layer ---

struct SurfaceLayerTest : SoftwareDisplayTest {
  // Makes a surface in system memory that the caller owns and must release. A function that
  // returns a value cannot use the fatal assertions, so a failed creation is recorded and the
  // pointer is returned as it stands.
  Surface* System(const PixelFormat& format, uint32_t width = 4, uint32_t height = 3) {
    Surface* surface = nullptr;
    EXPECT_EQ(
        display.directDraw->CreateSurface({.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT,
                                           .width = width,
                                           .height = height,
                                           .pixelFormat = format,
                                           .caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY},
                                          &surface),
        DD_OK);
    return surface;
  }
};

TEST_F(SurfaceLayerTest, DriversAreThoseTheScreenHas) {
  DirectDraw* other = nullptr;
  EXPECT_EQ(DirectDrawCreateEx(screen, &screen.secondDriver, &other), DD_OK);
  other->Release();
  const Guid unknown = {{0x5D, 7}};
  EXPECT_EQ(DirectDrawCreateEx(screen, &unknown, &other), DDERR_NODIRECTDRAWHW);
  // The pointer still held the released object of the first call, so null here shows that a
  // failing creation clears it.
  EXPECT_EQ(other, nullptr);
}

TEST_F(SurfaceLayerTest, LocksAndBlitsRefuseWhatCannotBeDone) {
  Surface* a = System(XRGB8888_FORMAT);
  Surface* b = System(XRGB8888_FORMAT);
  Surface* c = System(RGB565_FORMAT);
  void* pixels = nullptr;
  int32_t pitch = 0;
  ASSERT_EQ(a->Lock(&pixels, &pitch, DDLOCK_WAIT), DD_OK);
  EXPECT_EQ(pitch, 16);
  EXPECT_EQ(a->Lock(&pixels, &pitch, DDLOCK_WAIT), DDERR_SURFACEBUSY);
  // A lock on either side stops a blit: here the destination is locked, in the next line the
  // source.
  EXPECT_EQ(a->Blt(nullptr, b, nullptr, 0, 0), DDERR_SURFACEBUSY);
  EXPECT_EQ(b->Blt(nullptr, a, nullptr, 0, 0), DDERR_SURFACEBUSY);
  EXPECT_EQ(a->Unlock(), DD_OK);
  EXPECT_EQ(a->Unlock(), DDERR_INVALIDPARAMS);
  EXPECT_EQ(a->Blt(nullptr, c, nullptr, 0, 0), DDERR_INVALIDPIXELFORMAT);
  const WindowRect small = {0, 0, 2, 2};
  // Without a source rectangle the whole 4 x 3 surface is meant, which does not match the 2 x 2
  // destination.
  EXPECT_EQ(a->Blt(&small, b, nullptr, 0, 0), DDERR_INVALIDRECT);  // no stretching
  EXPECT_EQ(a->Flip(nullptr, DDFLIP_WAIT), DDERR_NOTFLIPPABLE);
  Surface* attached = nullptr;
  EXPECT_EQ(a->GetAttachedSurface(DDSCAPS_BACKBUFFER, &attached), DDERR_NOTFOUND);
  ASSERT_EQ(c->Lock(&pixels, &pitch, DDLOCK_WAIT), DD_OK);
  EXPECT_EQ(pitch, 8);  // rows start on four-byte boundaries
  c->Unlock();
  for (Surface* surface : {a, b, c}) surface->Release();
}

TEST_F(SurfaceLayerTest, SidesARectangleCannotHoldAreRefused) {
  // Zero gives an empty surface; 0x80000000 is one more than the largest signed 32-bit number, and
  // 0xFFFFFFFF would read as -1. Each is tried as width and as height beside a valid 4.
  for (uint32_t side : {0u, 0x80000000u, 0xFFFFFFFFu}) {
    for (const auto& [width, height] : {std::pair{side, 4u}, std::pair{4u, side}}) {
      Surface* surface = nullptr;
      EXPECT_EQ(display.directDraw->CreateSurface({.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT,
                                                   .width = width,
                                                   .height = height,
                                                   .caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY},
                                                  &surface),
                DDERR_INVALIDPARAMS)
          << width << " x " << height;
      EXPECT_EQ(surface, nullptr);
    }
  }
}

TEST_F(SurfaceLayerTest, BlitsAreCutToBothSurfacesOneToOne) {
  Surface* to = System(XRGB8888_FORMAT, 4, 3);
  Surface* from = System(XRGB8888_FORMAT, 4, 3);
  ASSERT_EQ(to->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, 0x111111), DD_OK);
  ASSERT_EQ(from->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, 0x222222), DD_OK);
  // Just the pixel at (3, 2), marked so that the copy shows which source pixel landed where.
  const WindowRect corner = {3, 2, 4, 3};
  ASSERT_EQ(from->Blt(&corner, nullptr, nullptr, DDBLT_COLORFILL, 0x333333), DD_OK);
  // Source (2, 1)-(6, 4) onto destination (1, 1)-(5, 4): only the part inside both is copied.
  const WindowRect source = {2, 1, 6, 4}, dest = {1, 1, 5, 4};
  // Both rectangles are 4 x 3, so nothing is stretched. The source ends at (4, 3), which leaves 2
  // x 2 pixels from (2, 1); they land on (1, 1)-(3, 3), and the marked pixel moves from (3, 2) to
  // (2, 2).
  ASSERT_EQ(to->Blt(&dest, from, &source, DDBLT_WAIT, 0), DD_OK);
  void* pixels = nullptr;
  int32_t pitch = 0;
  ASSERT_EQ(to->Lock(&pixels, &pitch, DDLOCK_WAIT), DD_OK);
  const uint32_t* p = static_cast<const uint32_t*>(pixels);
  const std::vector<uint32_t> expected = {0x111111, 0x111111, 0x111111, 0x111111,  //
                                          0x111111, 0x222222, 0x222222, 0x111111,  //
                                          0x111111, 0x222222, 0x333333, 0x111111};
  EXPECT_EQ(std::vector<uint32_t>(p, p + 12), expected);
  to->Unlock();
  to->Release();
  from->Release();
}

TEST_F(SurfaceLayerTest, AFlipShowsTheBackBufferAndTakesTheFrontAsTheNextOne) {
  // Exclusive mode comes first, then the display mode, then the primary surface, which is given no
  // size of its own and takes that of the mode.
  ASSERT_EQ(display.directDraw->SetCooperativeLevel(&window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
  ASSERT_EQ(display.directDraw->SetDisplayMode(4, 3, 32, 0, 0), DD_OK);
  Surface* primary = nullptr;
  ASSERT_EQ(
      display.directDraw->CreateSurface({.flags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT,
                                         .backBufferCount = 1,
                                         .caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX},
                                        &primary),
      DD_OK);
  Surface* back = nullptr;
  ASSERT_EQ(primary->GetAttachedSurface(DDSCAPS_BACKBUFFER, &back), DD_OK);
  back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, 0xABCDEF);
  ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  uint32_t shown;
  std::memcpy(&shown, screen.fullscreenFrame.pixels, 4);
  EXPECT_EQ(shown, 0xABCDEFu);
  void* pixels = nullptr;
  int32_t pitch = 0;
  // The flip swaps the memory behind the two surfaces, not the objects: the same back pointer now
  // reaches what was on show before.
  ASSERT_EQ(back->Lock(&pixels, &pitch, DDLOCK_WAIT), DD_OK);
  EXPECT_EQ(*static_cast<uint32_t*>(pixels), 0u);  // the black front of before
  back->Unlock();
  back->Release();
  primary->Release();
  // This test entered exclusive mode by itself, without the display's setup, so it also leaves it
  // by itself, once its surfaces are released.
  EXPECT_EQ(display.directDraw->SetCooperativeLevel(&window, DDSCL_NORMAL), DD_OK);
  EXPECT_FALSE(screen.fullscreen);
}
}  // namespace
