#pragma once
// The machine's display system as the enumeration sees it: a list of display drivers, and per driver its
// desktop, identity, capabilities, rendering devices, full-screen modes and the pixel formats its devices
// offer. Every question reports success, so that a failing step can be named to the viewer.
//
// Two back-ends: SdlDisplaySource (the real displays, probed with SDL2 and OpenGL) and
// ScriptedDisplaySource (drivers, devices and modes described as data, for tests and bug reports).

#include <cstdint>
#include <memory>

#include "display/display_config.h"
#include "display/pixel_format.h"

// DriverCaps::caps and caps2.
constexpr uint32_t DDCAPS_3D = 1u << 0;
constexpr uint32_t DDCAPS2_CANRENDERWINDOWED = 1u << 0;

// DeviceDescription::devCaps, triangleRasterCaps and renderBitDepths.
constexpr uint32_t D3DDEVCAPS_HWRASTERIZATION = 1u << 0;
constexpr uint32_t D3DPRASTERCAPS_FOGRANGE = 1u << 0;
constexpr uint32_t DDBD_8 = 1u << 0;
constexpr uint32_t DDBD_16 = 1u << 1;
constexpr uint32_t DDBD_24 = 1u << 2;
constexpr uint32_t DDBD_32 = 1u << 3;

struct DriverCaps {
  uint32_t caps;
  uint32_t caps2;
};

struct DeviceDescription {
  Guid guid;
  uint32_t devCaps;
  uint32_t triangleRasterCaps;
  uint32_t renderBitDepths;
  uint32_t minTextureWidth, minTextureHeight, maxTextureWidth, maxTextureHeight;  // 0 when unknown
  uint16_t maxTextureBlendStages, maxSimultaneousTextures;
};

struct ModeDescription {
  int32_t width, height;
  int32_t pitch;
  int32_t bitCount;
  int32_t refreshRate;  // Hz, 0 when unknown
};

// Enumeration callbacks return whether to go on.
using DriverCallback = bool (*)(const Guid* guid, const char* description, const char* name, void* context);
using DeviceCallback = bool (*)(const char* description, const char* name, const DeviceDescription& device,
                                void* context);
using ModeCallback = bool (*)(const ModeDescription& mode, void* context);
using FormatCallback = bool (*)(const PixelFormat& format, void* context);

// Reports each format of a list until the callback asks to stop.
template <typename Formats>
bool ReportFormats(const Formats& formats, FormatCallback callback, void* context) {
  for (const PixelFormat& format : formats) {
    if (!callback(format, context)) break;
  }
  return true;
}

// One opened display driver. Destroying it releases everything it opened.
class DisplayDriver {
 public:
  virtual ~DisplayDriver() = default;

  virtual bool SetNormalCooperation() = 0;
  // Bits per pixel of the desktop, read from its primary surface.
  virtual bool ReadDesktopDepth(int32_t* depth) = 0;
  virtual bool GetIdentifier(char (&description)[DISPLAY_TEXT_SIZE]) = 0;
  virtual bool GetCaps(DriverCaps* caps) = 0;
  // Opens the 3D side; EnumDevices needs it.
  virtual bool Open3D() = 0;
  // Every device, also those without hardware rasterization.
  virtual bool EnumDevices(DeviceCallback callback, void* context) = 0;
  // Every full-screen mode, each refresh rate separately.
  virtual bool EnumDisplayModes(ModeCallback callback, void* context) = 0;
  // The depth-buffer and texture formats a device (by its guid) can use.
  virtual bool EnumZBufferFormats(const Guid& device, FormatCallback callback, void* context) = 0;
  virtual bool EnumTextureFormats(const Guid& device, FormatCallback callback, void* context) = 0;
};

class DisplaySource {
 public:
  virtual ~DisplaySource() = default;

  // Reports every driver, the primary one first and without a guid.
  virtual bool EnumerateDrivers(DriverCallback callback, void* context) = 0;
  // Opens the primary driver (no guid) or the driver of a guid reported by EnumerateDrivers; null on failure.
  virtual std::unique_ptr<DisplayDriver> OpenDriver(const Guid* guid) = 0;
};
