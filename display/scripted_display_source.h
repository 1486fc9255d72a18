#pragma once
// A display system described as data: drivers with their desktop depth, capabilities, devices (with the
// z-buffer and texture formats they offer) and modes, and the step at which a driver fails, if any.
// Tests build their own sets; a few named sets serve `vrn displays --scripted NAME`.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/display_source.h"

// The step of the enumeration a scripted driver fails at.
enum class ScriptedStep {
  NONE,
  OPEN,
  COOPERATION,
  DESKTOP_DEPTH,
  IDENTIFIER,
  CAPS,
  OPEN_3D,
  DEVICES,
  MODES,
};

struct ScriptedDevice {
  std::string description;
  std::string name;
  Guid guid = {};
  bool hardwareRasterization = true;
  std::vector<int32_t> renderDepths;  // bits per pixel: 8, 16, 24, 32
  uint32_t minTextureWidth = 1, minTextureHeight = 1, maxTextureWidth = 2048, maxTextureHeight = 2048;
  uint16_t maxTextureBlendStages = 2, maxSimultaneousTextures = 2;
  bool fogRange = true;
  std::vector<PixelFormat> zBufferFormats;
  std::vector<PixelFormat> textureFormats;
};

struct ScriptedMode {
  int32_t width, height, depth;
  int32_t refreshRate = 0;
};

struct ScriptedDriver {
  std::string description;
  std::optional<Guid> guid;  // reported to the driver list; the primary driver has none
  int32_t desktopDepth = 32;
  bool has3D = true;
  bool canRenderWindowed = true;
  std::vector<ScriptedDevice> devices;
  std::vector<ScriptedMode> modes;
  ScriptedStep failingStep = ScriptedStep::NONE;
};

struct ScriptedDisplaySet {
  std::vector<ScriptedDriver> drivers;
  bool driverListFails = false;
};

class ScriptedDisplaySource final : public DisplaySource {
 public:
  explicit ScriptedDisplaySource(ScriptedDisplaySet set) : set_(std::move(set)) {}

  bool EnumerateDrivers(DriverCallback callback, void* context) override;
  std::unique_ptr<DisplayDriver> OpenDriver(const Guid* guid) override;

  // What the enumeration did with the drivers, for tests.
  int32_t openDrivers() const { return openDrivers_; }
  const std::vector<int32_t>& desktopDepthReads() const { return desktopDepthReads_; }

 private:
  class Driver;

  ScriptedDisplaySet set_;
  int32_t openDrivers_ = 0;
  std::vector<int32_t> desktopDepthReads_;  // driver indices, in call order
};

// The named sets: nullptr for an unknown name.
const ScriptedDisplaySet* FindScriptedDisplaySet(const std::string& name);
std::vector<std::string> ScriptedDisplaySetNames();
