#pragma once
// What the display enumeration found, one DisplayConfig per display driver: identity, capabilities, the
// hardware rendering devices and the full-screen modes. Filled once before the setup dialog; the dialog
// writes the viewer's choices back into it; the display set-up and the texture code read them from it.

#include <cstdint>

constexpr int32_t MAX_DISPLAY_DRIVERS = 8;
constexpr int32_t MAX_DISPLAY_DEVICES = 8;
constexpr int32_t MAX_DISPLAY_MODES = 128;
constexpr int32_t DISPLAY_TEXT_SIZE = 256;
constexpr int32_t MAX_RENDER_DEPTH = 32;

// Identifies a driver or a device to its back-end. All zero for the primary driver.
struct Guid {
  uint8_t bytes[16];

  bool operator==(const Guid&) const = default;
};

struct DisplayModeEntry {
  char label[DISPLAY_TEXT_SIZE];  // "%dx%dx%d bpp in FullScreen"
  int32_t width, height;
  int32_t pitch;
  int32_t depth;  // bits per pixel
};

struct DisplayMode {
  int32_t width, height, depth;

  bool operator==(const DisplayMode&) const = default;
};

struct DeviceEntry {
  char name[DISPLAY_TEXT_SIZE];
  Guid guid;
  uint16_t minTextureWidth, minTextureHeight, maxTextureWidth, maxTextureHeight;
  uint8_t maxTextureBlendStages, maxSimultaneousTextures;
  bool fogRange;
  bool canRender[MAX_RENDER_DEPTH + 1];  // indexed by bits per pixel: 8, 16, 24, 32

  // A depth the table has no slot for (a malformed mode or desktop) is one the device cannot render.
  bool CanRender(int32_t depth) const { return depth >= 0 && depth <= MAX_RENDER_DEPTH && canRender[depth]; }
};

struct DisplayConfig {
  char description[DISPLAY_TEXT_SIZE];
  Guid guid;
  bool has3D;
  bool canRenderWindowed;
  int32_t deviceCount;
  int32_t selectedDevice;  // the last hardware device enumerated, 0 when there is none
  int32_t modeCount;
  DisplayMode hardwareMode;  // 640 x 480 x 32 until the dialog chooses
  DisplayMode softwareMode;  // 320 x 240 x 32 until the dialog chooses
  DisplayModeEntry modes[MAX_DISPLAY_MODES];
  DeviceEntry devices[MAX_DISPLAY_DEVICES];
};

// The enumeration's global state gathered in one record. Zero-filled when created; large, so it lives in
// static storage (displayConfigList) or on the heap, never on the stack. Not copyable: currentConfig and
// currentDevice point into it.
struct DisplayConfigList {
  DisplayConfig displayConfigs[MAX_DISPLAY_DRIVERS];
  int32_t driverCount;
  DisplayConfig* currentConfig;  // during enumeration the driver being listed, then the dialog's choice
  DeviceEntry* currentDevice;    // the chosen device of the chosen driver (set by the dialog)
  int32_t desktopDepth;          // bits per pixel of driver 0's desktop
  // Before each step that can fail, the text describing its failure; whoever reports the failure shows it.
  char errorText[DISPLAY_TEXT_SIZE];
  char deviceErrorText[DISPLAY_TEXT_SIZE];  // the same for the 3D steps

  DisplayConfigList() = default;
  DisplayConfigList(const DisplayConfigList&) = delete;
  DisplayConfigList& operator=(const DisplayConfigList&) = delete;
};

extern DisplayConfigList displayConfigList;  // the player's table
