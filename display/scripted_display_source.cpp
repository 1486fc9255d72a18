/*
 * Plays a ScriptedDisplaySet back through the display interfaces, so that an enumeration can run
 * without hardware. The source lists its drivers or opens one by guid; an opened driver answers
 * from its own ScriptedDriver entry and refuses the step that entry names as failing. Drivers
 * refer to the source's data and write their open count and desktop depth reads back into it, so
 * the source must outlive them.
 */
#include "display/scripted_display_source.h"

#include <cstdio>

namespace {
// A depth other than these four adds no bit, and repeats change nothing: {16, 32} gives DDBD_16 |
// DDBD_32.
uint32_t RenderBitDepths(const std::vector<int32_t>& depths) {
  uint32_t bits = 0;
  for (int32_t depth : depths) {
    if (depth == 8) bits |= DDBD_8;
    if (depth == 16) bits |= DDBD_16;
    if (depth == 24) bits |= DDBD_24;
    if (depth == 32) bits |= DDBD_32;
  }
  return bits;
}
}  // namespace

class ScriptedDisplaySource::Driver final : public DisplayDriver {
 public:
  Driver(ScriptedDisplaySource& source, int32_t index)
      : source_(source), index_(index), data_(source.set_.drivers[index]) {
    ++source_.openDrivers_;
  }
  ~Driver() override { --source_.openDrivers_; }

  bool SetNormalCooperation() override { return Passes(ScriptedStep::COOPERATION); }

  bool ReadDesktopDepth(int32_t* depth) override {
    // Logged before the failure check, so a read that is scripted to fail is recorded too.
    source_.desktopDepthReads_.push_back(index_);
    if (!Passes(ScriptedStep::DESKTOP_DEPTH)) return false;
    *depth = data_.desktopDepth;
    return true;
  }

  bool GetIdentifier(char (&description)[DISPLAY_TEXT_SIZE]) override {
    if (!Passes(ScriptedStep::IDENTIFIER)) return false;
    // Longer text is cut to DISPLAY_TEXT_SIZE - 1 characters; the terminator is written either
    // way.
    std::snprintf(description, sizeof description, "%s", data_.description.c_str());
    return true;
  }

  bool GetCaps(DriverCaps* caps) override {
    if (!Passes(ScriptedStep::CAPS)) return false;
    caps->caps = data_.has3D ? DDCAPS_3D : 0;
    caps->caps2 = data_.canRenderWindowed ? DDCAPS2_CANRENDERWINDOWED : 0;
    return true;
  }

  bool Open3D() override { return Passes(ScriptedStep::OPEN_3D); }

  bool EnumDevices(DeviceCallback callback, void* context) override {
    if (!Passes(ScriptedStep::DEVICES)) return false;
    for (const ScriptedDevice& device : data_.devices) {
      DeviceDescription description = {};
      description.guid = device.guid;
      description.devCaps = device.hardwareRasterization ? D3DDEVCAPS_HWRASTERIZATION : 0;
      description.triangleRasterCaps = device.fogRange ? D3DPRASTERCAPS_FOGRANGE : 0;
      description.renderBitDepths = RenderBitDepths(device.renderDepths);
      description.minTextureWidth = device.minTextureWidth;
      description.minTextureHeight = device.minTextureHeight;
      description.maxTextureWidth = device.maxTextureWidth;
      description.maxTextureHeight = device.maxTextureHeight;
      description.maxTextureBlendStages = device.maxTextureBlendStages;
      description.maxSimultaneousTextures = device.maxSimultaneousTextures;
      // A callback that returns false ends the list early, and that still counts as success; a
      // scripted failure returns before the first callback.
      if (!callback(device.description.c_str(), device.name.c_str(), description, context)) break;
    }
    return true;
  }

  bool EnumDisplayModes(ModeCallback callback, void* context) override {
    if (!Passes(ScriptedStep::MODES)) return false;
    for (const ScriptedMode& mode : data_.modes) {
      // The pitch rounds the depth up to whole bytes: 640 pixels at 16 bits take 640 * 2 = 1280
      // bytes, at 24 bits 1920.
      const ModeDescription description = {mode.width, mode.height, mode.width * ((mode.depth + 7) / 8),
                                           mode.depth, mode.refreshRate};
      if (!callback(description, context)) break;
    }
    return true;
  }

  bool EnumZBufferFormats(const Guid& device, FormatCallback callback, void* context) override {
    // No ScriptedStep covers the format queries; a guid that matches none of the driver's devices
    // makes them fail.
    const ScriptedDevice* found = FindDevice(device);
    return found && ReportFormats(found->zBufferFormats, callback, context);
  }

  bool EnumTextureFormats(const Guid& device, FormatCallback callback, void* context) override {
    const ScriptedDevice* found = FindDevice(device);
    return found && ReportFormats(found->textureFormats, callback, context);
  }

 private:
  // NONE is not passed by any caller, so a driver left at NONE passes each check. OPEN is tested
  // in OpenDriver, before a Driver exists.
  bool Passes(ScriptedStep step) const { return data_.failingStep != step; }

  const ScriptedDevice* FindDevice(const Guid& guid) const {
    // When devices share a guid, the first in the list is found.
    for (const ScriptedDevice& device : data_.devices) {
      if (device.guid == guid) return &device;
    }
    return nullptr;
  }

  ScriptedDisplaySource& source_;
  int32_t index_;
  const ScriptedDriver& data_;
};

bool ScriptedDisplaySource::EnumerateDrivers(DriverCallback callback, void* context) {
  if (set_.driverListFails) return false;
  for (const ScriptedDriver& driver : set_.drivers) {
    const Guid* guid = driver.guid ? &*driver.guid : nullptr;
    if (!callback(guid, driver.description.c_str(), "display", context)) break;
  }
  return true;
}

std::unique_ptr<DisplayDriver> ScriptedDisplaySource::OpenDriver(const Guid* guid) {
  for (size_t index = 0; index < set_.drivers.size(); ++index) {
    const ScriptedDriver& driver = set_.drivers[index];
    // A null guid takes the first entry, even if that entry has a guid. Otherwise an entry without
    // one cannot match, because an empty optional never equals a value.
    const bool matches = guid ? driver.guid == *guid : index == 0;
    if (!matches) continue;
    if (driver.failingStep == ScriptedStep::OPEN) return nullptr;
    return std::make_unique<Driver>(*this, static_cast<int32_t>(index));
  }
  return nullptr;
}
