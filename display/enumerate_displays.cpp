/*
 * Fills a DisplayConfigList in two passes: the drivers are listed first, then opened one after
 * another in that order to read identity, capabilities, devices and modes. The callbacks receive
 * the list as their context and write to the driver that currentConfig points to, so it must be
 * set before devices or modes are enumerated. A text describing the possible failure is stored
 * ahead of the steps, and the first failure ends the whole enumeration with that text in place.
 */
#include "display/enumerate_displays.h"

#include <cstdio>

#include "platform/message_box.h"

namespace {
constexpr const char* DIRECTX_TEXT = "Please make sure you have at least M$ DirectX 7";

template <size_t N>
void CopyText(char (&target)[N], const char* text) {
  // A text that is too long is cut to N - 1 characters and still terminated. Passing it through
  // "%s" keeps percent signs in a driver's name from being read as formats.
  std::snprintf(target, N, "%s", text);
}

bool DriverFound(const Guid* guid, const char*, const char*, void* context) {
  DisplayConfigList& list = *static_cast<DisplayConfigList*>(context);
  if (list.driverCount >= MAX_DISPLAY_DRIVERS) return false;
  DisplayConfig& config = list.displayConfigs[list.driverCount];
  // Clears whatever an earlier enumeration left in the slot. The guid then stays zero for the
  // primary driver, which is reported without one.
  config = {};
  if (guid) config.guid = *guid;
  ++list.driverCount;
  // Stops the source once the table is full: the eighth driver is stored and the answer is false.
  return list.driverCount < MAX_DISPLAY_DRIVERS;
}

// A limit of 0 means the device did not say; the replacement lets textures be made at all.
uint16_t LimitOr(uint32_t reported, uint16_t replacement) {
  // Only the low 16 bits count, so a reported 65536 becomes 0 and is replaced as well.
  const uint16_t limit = static_cast<uint16_t>(reported);
  return limit != 0 ? limit : replacement;
}

bool DeviceFound(const char*, const char* name, const DeviceDescription& device, void* context) {
  DisplayConfig& config = *static_cast<DisplayConfigList*>(context)->currentConfig;
  // Returning true goes on to the next device without using up a slot.
  if (!(device.devCaps & D3DDEVCAPS_HWRASTERIZATION)) return true;  // software emulation: not a choice
  if (config.deviceCount >= MAX_DISPLAY_DEVICES) return false;
  DeviceEntry& entry = config.devices[config.deviceCount];
  // Overwritten for each device stored, so it ends as the index of the last one.
  config.selectedDevice = config.deviceCount;
  entry.guid = device.guid;
  CopyText(entry.name, name);
  entry.canRender[8] = device.renderBitDepths & DDBD_8;
  entry.canRender[16] = device.renderBitDepths & DDBD_16;
  entry.canRender[24] = device.renderBitDepths & DDBD_24;
  entry.canRender[32] = device.renderBitDepths & DDBD_32;
  const uint32_t limits[] = {device.minTextureWidth, device.minTextureHeight, device.maxTextureWidth,
                             device.maxTextureHeight};
  for (uint32_t limit : limits) {
    // The same 16-bit test as in LimitOr, so the message appears when at least one limit is going
    // to be replaced. The loop stops at the first, giving one message per device however many
    // limits are missing.
    if (static_cast<uint16_t>(limit) == 0) {
      ShowMessageBox("One of your 3D accelerator seems to be very old\nDirect3D might not work ):",
                     "Sorry...");
      break;
    }
  }
  entry.minTextureWidth = LimitOr(device.minTextureWidth, 1);
  entry.minTextureHeight = LimitOr(device.minTextureHeight, 1);
  entry.maxTextureWidth = LimitOr(device.maxTextureWidth, 256);
  entry.maxTextureHeight = LimitOr(device.maxTextureHeight, 256);
  entry.maxTextureBlendStages = static_cast<uint8_t>(device.maxTextureBlendStages);
  entry.maxSimultaneousTextures = static_cast<uint8_t>(device.maxSimultaneousTextures);
  entry.fogRange = device.triangleRasterCaps & D3DPRASTERCAPS_FOGRANGE;
  ++config.deviceCount;
  return config.deviceCount < MAX_DISPLAY_DEVICES;
}

// The refresh rate is not stored, so a size offered at several rates fills several entries that
// look alike.
bool ModeFound(const ModeDescription& mode, void* context) {
  DisplayConfig& config = *static_cast<DisplayConfigList*>(context)->currentConfig;
  if (config.modeCount >= MAX_DISPLAY_MODES) return false;
  DisplayModeEntry& entry = config.modes[config.modeCount];
  entry.width = mode.width;
  entry.height = mode.height;
  entry.pitch = mode.pitch;
  entry.depth = mode.bitCount;
  // Palette modes are no choice: the next mode overwrites the entry.
  if (entry.depth != 8) {
    std::snprintf(entry.label, sizeof entry.label, "%dx%dx%d bpp in FullScreen", entry.width, entry.height,
                  entry.depth);
    // Counting last is what makes an entry permanent; a skipped mode leaves the count and the slot
    // free.
    ++config.modeCount;
  }
  return config.modeCount < MAX_DISPLAY_MODES;
}

bool EnumerateDriver(DisplaySource& source, DisplayConfigList& list, int32_t index) {
  DisplayConfig& config = list.displayConfigs[index];
  // DeviceFound and ModeFound find their driver through this pointer.
  list.currentConfig = &config;
  CopyText(list.errorText, DIRECTX_TEXT);
  // The first driver is the primary one and is opened without a guid. The driver closes when this
  // function returns, on failure too, before the next is opened.
  std::unique_ptr<DisplayDriver> driver = source.OpenDriver(index == 0 ? nullptr : &config.guid);
  if (!driver) return false;
  // Only the primary driver has the desktop, so its depth is read once for the whole list.
  if (index == 0) {
    if (!driver->SetNormalCooperation()) return false;
    CopyText(list.errorText, "Failed to create desktop surface");
    if (!driver->ReadDesktopDepth(&list.desktopDepth)) return false;
  }

  CopyText(list.errorText, "Could not retrieve extra infos for device.");
  if (!driver->GetIdentifier(config.description)) return false;
  DriverCaps caps = {};
  if (!driver->GetCaps(&caps)) return false;
  config.has3D = caps.caps & DDCAPS_3D;
  config.canRenderWindowed = caps.caps2 & DDCAPS2_CANRENDERWINDOWED;

  // DeviceFound appends at this count, so it has to start from 0.
  config.deviceCount = 0;
  config.selectedDevice = 0;
  // The 3D steps describe their failure in a separate text; errorText keeps the message of the
  // step before.
  CopyText(list.deviceErrorText,
           "Could not retrieve a D3D interface for this board...\nMaybe it has no 3D capabilities");
  if (!driver->Open3D()) return false;
  CopyText(list.deviceErrorText, "Failed to enumerate devices!");
  if (!driver->EnumDevices(DeviceFound, &list)) return false;

  config.modeCount = 0;
  config.hardwareMode = {640, 480, 32};
  config.softwareMode = {320, 240, 32};
  CopyText(list.errorText, "Failed to enumerate display modes.");
  return driver->EnumDisplayModes(ModeFound, &list);
}
}  // namespace

bool EnumerateDisplays(DisplaySource& source, DisplayConfigList& list) {
  CopyText(list.errorText, DIRECTX_TEXT);
  // DriverFound appends at this count, so resetting it lets the same list be filled again.
  list.driverCount = 0;
  if (!source.EnumerateDrivers(DriverFound, &list)) return false;
  for (int32_t index = 0; index < list.driverCount; ++index) {
    // Drivers after the failing one keep only the guid from the first pass.
    if (!EnumerateDriver(source, list, index)) return false;
  }
  return true;
}
