// The named scripted display sets: machines of the kind the show was made for, to look at with
// `vrn displays --scripted NAME` and to run the setup dialog on without such hardware.

#include <map>

#include "display/scripted_display_source.h"

namespace {
std::vector<ScriptedMode> ModesAt(std::initializer_list<int32_t> depths) {
  static constexpr ScriptedMode SIZES[] = {{320, 240, 0}, {640, 480, 0}, {800, 600, 0}, {1024, 768, 0}};
  std::vector<ScriptedMode> modes;
  for (int32_t depth : depths) {
    for (ScriptedMode size : SIZES) modes.push_back({size.width, size.height, depth, 60});
  }
  return modes;
}

ScriptedDevice Accelerator(const char* name, uint8_t tag, std::vector<int32_t> renderDepths) {
  ScriptedDevice device;
  device.description = "Hardware rasterizer";
  device.name = name;
  device.guid.bytes[0] = tag;
  device.renderDepths = std::move(renderDepths);
  device.zBufferFormats = {DepthFormat(16), DepthFormat(24), DepthFormat(24, true), DepthFormat(32)};
  // A Direct3D 7 board's list, 16-bit formats first (not the GL device's order).
  device.textureFormats = {RGB565_FORMAT,   RGB555_FORMAT,   ARGB1555_FORMAT,
                           ARGB4444_FORMAT, XRGB8888_FORMAT, ARGB8888_FORMAT};
  return device;
}

ScriptedDevice SoftwareEmulation() {
  ScriptedDevice device;
  device.description = "Software emulation";
  device.name = "RGB Emulation";
  device.hardwareRasterization = false;
  device.renderDepths = {16, 24, 32};
  return device;
}

std::map<std::string, ScriptedDisplaySet> MakeSets() {
  std::map<std::string, ScriptedDisplaySet> sets;

  ScriptedDriver card;
  card.description = "Scripted AGP accelerator";
  card.devices = {SoftwareEmulation(), Accelerator("Scripted T&L HAL", 1, {16, 32})};
  card.modes = ModesAt({8, 16, 32});
  sets["single"].drivers = {card};

  // A 2D card driving the desktop beside a full-screen-only 3D add-on board that renders 16 bits and
  // reports no texture limits.
  ScriptedDriver desktop;
  desktop.description = "Scripted 2D display adapter";
  desktop.desktopDepth = 16;
  desktop.has3D = false;
  desktop.devices = {SoftwareEmulation()};
  desktop.modes = ModesAt({8, 16, 24, 32});
  ScriptedDriver addOn;
  addOn.description = "Scripted 3D add-on board";
  addOn.guid = Guid{{0x3D, 1}};
  addOn.canRenderWindowed = false;
  ScriptedDevice board = Accelerator("Scripted add-on HAL", 2, {16});
  board.minTextureWidth = board.minTextureHeight = board.maxTextureWidth = board.maxTextureHeight = 0;
  board.fogRange = false;
  addOn.devices = {board};
  addOn.modes = ModesAt({16});
  sets["add-on"].drivers = {desktop, addOn};

  sets["empty"] = {};
  return sets;
}

const std::map<std::string, ScriptedDisplaySet>& Sets() {
  static const std::map<std::string, ScriptedDisplaySet> sets = MakeSets();
  return sets;
}
}  // namespace

const ScriptedDisplaySet* FindScriptedDisplaySet(const std::string& name) {
  auto found = Sets().find(name);
  return found == Sets().end() ? nullptr : &found->second;
}

std::vector<std::string> ScriptedDisplaySetNames() {
  std::vector<std::string> names;
  for (const auto& [name, set] : Sets()) names.push_back(name);
  return names;
}
