#include "display/sdl_display_source.h"

#include <GL/glcorearb.h>
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr uint8_t DISPLAY_GUID_TAG = 0x5D;  // marks a guid as naming an SDL display
constexpr int32_t MAX_TEXTURE_SIZE = 2048;  // the largest texture the show asks for
constexpr int32_t MAX_TEXTURE_STAGES = 8;   // fixed-function devices combine at most eight stages

struct GlProbe {
  bool contextCreated = false;
  std::string renderer;
  int32_t maxTextureSize = 0;
  int32_t textureUnits = 0;
};

// Makes a hidden window with an OpenGL 3.3 core context on the display and reads what the device needs.
GlProbe ProbeOpenGl(int display) {
  GlProbe probe;
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  const int position = SDL_WINDOWPOS_UNDEFINED_DISPLAY(display);
  if (SDL_Window* window =
          SDL_CreateWindow("", position, position, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN)) {
    if (SDL_GLContext context = SDL_GL_CreateContext(window)) {
      // Looked up through SDL, so that the GL library SDL loaded is the one asked.
      auto getString = reinterpret_cast<PFNGLGETSTRINGPROC>(SDL_GL_GetProcAddress("glGetString"));
      auto getIntegerv = reinterpret_cast<PFNGLGETINTEGERVPROC>(SDL_GL_GetProcAddress("glGetIntegerv"));
      if (getString && getIntegerv) {
        probe.contextCreated = true;
        const unsigned char* renderer = getString(GL_RENDERER);
        probe.renderer = renderer ? reinterpret_cast<const char*>(renderer) : "OpenGL";
        getIntegerv(GL_MAX_TEXTURE_SIZE, &probe.maxTextureSize);
        getIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &probe.textureUnits);
      }
      SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(window);
  }
  SDL_GL_ResetAttributes();
  return probe;
}

// SDL falls back to these when it finds no display; nothing they show can be seen.
bool IsHeadlessVideoDriver(const char* name) {
  return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

// Starts SDL's video subsystem on a display a viewer can see; false (and nothing started) otherwise.
bool StartVideo(std::string* reason) {
  // Without any display named, SDL would only find a headless driver, after its Wayland probe has
  // complained on standard error: say so at once.
  if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    if (reason) *reason = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (reason) *reason = SDL_GetError();
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (IsHeadlessVideoDriver(driver) || SDL_GetNumVideoDisplays() < 1) {
    if (reason) *reason = std::string("no display that can show windows (SDL video driver: ") + driver + ")";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  return true;
}

struct ModeSize {
  int32_t width, height, refreshRate;
};

// The display's own sizes (each refresh rate once) and the classic ones that fit its desktop, smallest
// first so that the dialog lists them in reading order.
std::vector<ModeSize> ModeSizes(int display) {
  std::vector<ModeSize> sizes;
  auto known = [&sizes](int32_t width, int32_t height, int32_t refreshRate, bool anyRate) {
    return std::any_of(sizes.begin(), sizes.end(), [&](const ModeSize& size) {
      return size.width == width && size.height == height && (anyRate || size.refreshRate == refreshRate);
    });
  };
  const int count = SDL_GetNumDisplayModes(display);
  for (int index = 0; index < count; ++index) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(display, index, &mode) == 0 && mode.w > 0 && mode.h > 0 &&
        !known(mode.w, mode.h, mode.refresh_rate, false))
      sizes.push_back({mode.w, mode.h, mode.refresh_rate});
  }
  SDL_DisplayMode desktop;
  if (SDL_GetDesktopDisplayMode(display, &desktop) == 0) {
    static constexpr ModeSize CLASSIC_SIZES[] = {{320, 240, 0}, {640, 480, 0}, {800, 600, 0}, {1024, 768, 0}};
    for (const ModeSize& size : CLASSIC_SIZES) {
      if (size.width <= desktop.w && size.height <= desktop.h && !known(size.width, size.height, 0, true))
        sizes.push_back(size);
    }
  }
  std::sort(sizes.begin(), sizes.end(), [](const ModeSize& a, const ModeSize& b) {
    if (a.width != b.width) return a.width < b.width;
    if (a.height != b.height) return a.height < b.height;
    return a.refreshRate < b.refreshRate;
  });
  return sizes;
}

Guid DisplayGuid(int display) {
  Guid guid = {};
  guid.bytes[0] = DISPLAY_GUID_TAG;
  guid.bytes[1] = static_cast<uint8_t>(display);
  return guid;
}

Guid DeviceGuid(int display) {
  Guid guid = DisplayGuid(display);
  guid.bytes[2] = 1;  // the OpenGL renderer, the display's one device
  return guid;
}

class SdlDisplayDriver final : public DisplayDriver {
 public:
  explicit SdlDisplayDriver(int display) : display_(display), gl_(ProbeOpenGl(display)) {}

  bool SetNormalCooperation() override { return true; }

  bool ReadDesktopDepth(int32_t* depth) override {
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(display_, &desktop) != 0) return false;
    // A four-byte desktop holds 24 colour bits in 32-bit pixels: what a 32-bit render surface presents to.
    *depth =
        SDL_BYTESPERPIXEL(desktop.format) == 4 ? 32 : static_cast<int32_t>(SDL_BITSPERPIXEL(desktop.format));
    return true;
  }

  bool GetIdentifier(char (&description)[DISPLAY_TEXT_SIZE]) override {
    const char* name = SDL_GetDisplayName(display_);
    std::string text = name ? name : "Display " + std::to_string(display_);
    if (gl_.contextCreated) text += " - " + gl_.renderer;
    std::snprintf(description, sizeof description, "%s", text.c_str());
    return true;
  }

  bool GetCaps(DriverCaps* caps) override {
    caps->caps = gl_.contextCreated ? DDCAPS_3D : 0;
    caps->caps2 = DDCAPS2_CANRENDERWINDOWED;
    return true;
  }

  bool Open3D() override { return true; }

  bool EnumDevices(DeviceCallback callback, void* context) override {
    if (!gl_.contextCreated) return true;
    DeviceDescription device = {};
    device.guid = DeviceGuid(display_);
    device.devCaps = D3DDEVCAPS_HWRASTERIZATION;
    device.triangleRasterCaps = D3DPRASTERCAPS_FOGRANGE;
    device.renderBitDepths = DDBD_16 | DDBD_24 | DDBD_32;
    const uint32_t maxSize = static_cast<uint32_t>(std::clamp(gl_.maxTextureSize, 0, MAX_TEXTURE_SIZE));
    device.minTextureWidth = device.minTextureHeight = 1;
    device.maxTextureWidth = device.maxTextureHeight = maxSize;
    const auto stages = static_cast<uint16_t>(std::clamp(gl_.textureUnits, 0, MAX_TEXTURE_STAGES));
    device.maxTextureBlendStages = device.maxSimultaneousTextures = stages;
    callback("OpenGL 3.3 core", gl_.renderer.c_str(), device, context);
    return true;
  }

  bool EnumDisplayModes(ModeCallback callback, void* context) override {
    const std::vector<ModeSize> sizes = ModeSizes(display_);
    // One group per size: every refresh rate at 16 bits, then at 32.
    for (size_t first = 0; first < sizes.size();) {
      size_t end = first;
      while (end < sizes.size() && sizes[end].width == sizes[first].width &&
             sizes[end].height == sizes[first].height)
        ++end;
      for (int32_t depth : {16, 32}) {
        for (size_t index = first; index < end; ++index) {
          const ModeSize& size = sizes[index];
          if (!callback({size.width, size.height, size.width * depth / 8, depth, size.refreshRate}, context))
            return true;
        }
      }
      first = end;
    }
    return true;
  }

  bool EnumZBufferFormats(const Guid& device, FormatCallback callback, void* context) override {
    return IsOwnDevice(device) && ReportFormats(GL_ZBUFFER_FORMATS, callback, context);
  }

  bool EnumTextureFormats(const Guid& device, FormatCallback callback, void* context) override {
    return IsOwnDevice(device) && ReportFormats(GL_TEXTURE_FORMATS, callback, context);
  }

 private:
  bool IsOwnDevice(const Guid& device) const { return gl_.contextCreated && device == DeviceGuid(display_); }

  int display_;
  GlProbe gl_;
};
}  // namespace

SdlDisplaySource::SdlDisplaySource() : videoStarted_(StartVideo(nullptr)) {}

SdlDisplaySource::~SdlDisplaySource() {
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlDisplaySource::EnumerateDrivers(DriverCallback callback, void* context) {
  if (!videoStarted_) return false;
  const int count = SDL_GetNumVideoDisplays();
  if (count < 0) return false;
  for (int display = 0; display < count; ++display) {
    const Guid guid = DisplayGuid(display);
    const char* name = SDL_GetDisplayName(display);
    if (!callback(display == 0 ? nullptr : &guid, name ? name : "", "display", context)) break;
  }
  return true;
}

std::unique_ptr<DisplayDriver> SdlDisplaySource::OpenDriver(const Guid* guid) {
  if (!videoStarted_) return nullptr;
  const int display = SdlDisplayOfGuid(guid);
  if (display < 0 || display >= SDL_GetNumVideoDisplays()) return nullptr;
  return std::make_unique<SdlDisplayDriver>(display);
}

int SdlDisplayOfGuid(const Guid* guid) {
  if (!guid) return 0;
  return *guid == DisplayGuid(guid->bytes[1]) ? guid->bytes[1] : -1;
}

bool DisplayAvailable(std::string* reason) {
  if (!StartVideo(reason)) return false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return true;
}
