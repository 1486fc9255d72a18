// vrn displays: what the display enumeration finds on this machine (or in a scripted set), as the setup
// dialog will offer it: drivers, their devices with capabilities and pixel formats, and their modes.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "display/enumerate_displays.h"
#include "display/scripted_display_source.h"
#include "display/sdl_display_source.h"
#include "tools/command.h"
#include "tools/options.h"

namespace {
constexpr const char* USAGE =
    "usage: vrn displays [--scripted NAME]\n"
    "\n"
    "Lists the display drivers, their rendering devices and full-screen modes as the setup dialog\n"
    "offers them, for bug reports.\n"
    "\n"
    "  --scripted NAME  list a scripted display set instead of this machine's displays\n";

// Every newline becomes a space, so "a\nb" prints as "a b" and an error message stays on one line.
// The text is taken by value, so the caller's string is untouched.
std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

// The width of a channel is the number of set bits in its mask: 0xF800 gives 5, and a zero mask
// gives 0.
int BitsIn(uint32_t mask) {
  return __builtin_popcount(mask);
}

// "RGB 5-6-5", "ARGB 4-4-4-4", "BGR 5-6-5": channels from the highest mask down.
std::string DescribeColourFormat(const PixelFormat& format) {
  struct Channel {
    char letter;
    uint32_t mask;
  };
  std::vector<Channel> channels = {{'R', format.redMask}, {'G', format.greenMask}, {'B', format.blueMask}};
  // The alpha mask counts only when the flag is set; without it the format is described by its
  // three colours, whatever alphaMask holds.
  if (format.flags & DDPF_ALPHAPIXELS) channels.push_back({'A', format.alphaMask});
  // Comparing masks as numbers puts the channel in the highest bits first. Red 0xF800, green
  // 0x07E0 and blue 0x001F in a 16-bit format give "16 RGB 5-6-5"; with red and blue swapped the
  // same code gives "16 BGR 5-6-5".
  std::sort(channels.begin(), channels.end(),
            [](const Channel& a, const Channel& b) { return a.mask > b.mask; });
  std::string letters, bits;
  for (const Channel& channel : channels) {
    letters += channel.letter;
    if (!bits.empty()) bits += '-';
    bits += std::to_string(BitsIn(channel.mask));
  }
  return std::to_string(format.bitCount) + " " + letters + " " + bits;
}

std::string DescribeDepthFormat(const PixelFormat& format) {
  return std::to_string(format.bitCount) + (format.flags & DDPF_STENCILBUFFER ? "+stencil" : "");
}

// What CollectFormat receives through its untyped context: the function that words a format and
// the list it fills. Pairing them lets one callback serve both depth and texture formats.
struct FormatNames {
  std::string (*describe)(const PixelFormat&);
  std::vector<std::string> names;
};

// The context must point to a FormatNames, since the cast cannot check it. The format is turned
// into text at once, so no reference to it is kept after the call.
bool CollectFormat(const PixelFormat& format, void* context) {
  auto& collected = *static_cast<FormatNames*>(context);
  collected.names.push_back(collected.describe(format));
  return true;
}

std::string Join(const std::vector<std::string>& names) {
  std::string text;
  // The separator goes in front of a name once there is text before it, so none trails at the end.
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text.empty() ? "none" : text;
}

const char* YesNo(bool value) {
  return value ? "yes" : "no";
}

// The driver may be null; the table's values still print, and both format lists then read "none".
void PrintDevice(const DisplayConfig& config, int32_t index, DisplayDriver* driver) {
  const DeviceEntry& device = config.devices[index];
  std::printf("  device %d%s: %s\n", index, index == config.selectedDevice ? " (selected)" : "", device.name);
  std::string depths;
  // canRender is indexed by the bit depth itself, not by a position in this list. Each depth found
  // brings its own leading space, so 16 and 32 print as "renders 16 32 bpp", and no depth as
  // "renders no bpp".
  for (int32_t depth : {8, 16, 24, 32}) {
    if (!device.canRender[depth]) continue;
    depths += ' ';
    depths += std::to_string(depth);
  }
  std::printf(
      "    renders%s bpp; textures %dx%d to %dx%d; %d blend stages, %d simultaneous textures; fog range: "
      "%s\n",
      depths.empty() ? " no" : depths.c_str(), device.minTextureWidth, device.minTextureHeight,
      device.maxTextureWidth, device.maxTextureHeight, device.maxTextureBlendStages,
      device.maxSimultaneousTextures, YesNo(device.fogRange));
  FormatNames zBuffers{DescribeDepthFormat, {}}, textures{DescribeColourFormat, {}};
  if (driver) {
    driver->EnumZBufferFormats(device.guid, CollectFormat, &zBuffers);
    driver->EnumTextureFormats(device.guid, CollectFormat, &textures);
  }
  std::printf("    z-buffers: %s\n", Join(zBuffers.names).c_str());
  std::printf("    textures: %s\n", Join(textures.names).c_str());
}

// The driver opened here is held until the function returns, so it outlives every PrintDevice call
// that borrows it. Entry 0 is opened with a null GUID pointer, the others with their own GUID.
void PrintDriver(DisplaySource& source, const DisplayConfig& config, int32_t index) {
  std::printf("driver %d%s: %s\n", index, index == 0 ? " (primary)" : "", config.description);
  std::printf("  3D: %s, windowed rendering: %s\n", YesNo(config.has3D), YesNo(config.canRenderWindowed));
  // The formats are not part of the table: ask the driver again.
  std::unique_ptr<DisplayDriver> driver = source.OpenDriver(index == 0 ? nullptr : &config.guid);
  if (config.deviceCount == 0) std::printf("  no hardware device\n");
  for (int32_t device = 0; device < config.deviceCount; ++device) PrintDevice(config, device, driver.get());
  std::printf("  modes: %d\n", config.modeCount);
  for (int32_t mode = 0; mode < config.modeCount; ++mode) std::printf("    %s\n", config.modes[mode].label);
}

int RunDisplays(const CommandArgs& args) {
  ArgList list(args);
  // Help is looked for before anything is checked, so it prints the usage and returns 0 even
  // beside a wrong option.
  if (list.TakeFlag("--help") || list.TakeFlag("-h")) {
    std::fputs(USAGE, stdout);
    return 0;
  }
  // This must be taken before RejectUnknownOptions, which judges what is left in the list.
  const std::optional<std::string> scripted = list.TakeValue("--scripted");
  if (!list.RejectUnknownOptions() && !list.positional().empty())
    list.Fail("unexpected argument '" + list.positional().front() + "'");
  if (list.failed()) return CommandError("displays", list.error());

  std::unique_ptr<DisplaySource> source;
  if (scripted) {
    const ScriptedDisplaySet* set = FindScriptedDisplaySet(*scripted);
    if (!set) {
      std::string names;
      // Each name brings its own leading space, which also separates the first one from "there
      // are:" in the message.
      for (const std::string& name : ScriptedDisplaySetNames()) names += " " + name;
      return CommandError("displays",
                          "no scripted display set '" + *scripted + "' (there are:" + names + ")");
    }
    source = std::make_unique<ScriptedDisplaySource>(*set);
  } else {
    std::string reason;
    if (!DisplayAvailable(&reason))
      return CommandError("displays", "cannot open a display: " + OneLine(reason));
    source = std::make_unique<SdlDisplaySource>();
  }

  // A reference, so the enumeration fills displayConfigList itself, and on failure errorText is
  // read from that same object.
  DisplayConfigList& displays = displayConfigList;
  if (!EnumerateDisplays(*source, displays)) return CommandError("displays", OneLine(displays.errorText));
  std::printf("%d display driver%s, desktop depth %d bits\n", displays.driverCount,
              displays.driverCount == 1 ? "" : "s", displays.desktopDepth);
  // The source has to stay alive through this loop, because PrintDriver opens each driver through
  // it again.
  for (int32_t index = 0; index < displays.driverCount; ++index)
    PrintDriver(*source, displays.displayConfigs[index], index);
  return 0;
}

const VrnCommand DISPLAYS_COMMAND("displays", "list the display drivers, devices and modes found",
                                  RunDisplays);
}  // namespace
