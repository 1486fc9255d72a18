/*
 * Builds the Direct3D rendering path in two stages: a windowed or full-screen step makes the
 * primary and render surfaces, then a step common to both attaches a z-buffer, creates the device
 * and picks the texture formats. The stages hand their results on in the HardwareDisplay struct,
 * and the second needs the render surface of the first. Formats are picked by enumeration
 * callbacks that keep the best-ranked candidate in that struct. A failing step ends the set-up and
 * leaves the objects already made in the struct, to be released from there.
 */
#include "display/hardware_display.h"

#include <cstdio>

namespace {
// Below the 16-bit ranks 1 to 5 but above RANK_NONE, so a 32-bit format is still taken when no
// 16-bit one is offered.
constexpr int8_t RANK_FORCED_16_BIT = -1;

// Mostly called before the step it describes, so that a failing step needs just a return. The
// buffer therefore holds a text after a successful set-up too, and means something only when the
// result is false.
void SetError(char (&errorText)[DISPLAY_TEXT_SIZE], const char* text) {
  std::snprintf(errorText, sizeof errorText, "%s", text);
}

bool ChooseZBuffer(const PixelFormat& format, void* context) {
  auto& display = *static_cast<HardwareDisplay*>(context);
  const int8_t rank = ZBufferRank(format);
  if (rank > display.zBufferRank) {
    display.zBufferFormat = format;
    display.zBufferRank = rank;
  }
  // Keeps the enumeration going, as a better format may follow. Of equally ranked formats the
  // first one offered stays.
  return true;
}

bool ChooseTexture(const PixelFormat& format, void* context) {
  auto& display = *static_cast<HardwareDisplay*>(context);
  const int8_t rank = TextureRank(format, display.force16BitTextures);
  const bool alpha = format.flags & DDPF_ALPHAPIXELS;
  // Opaque and alpha formats compete separately within one enumeration; their ranks are not
  // compared with each other.
  PixelFormat& chosen = alpha ? display.alphaTextureFormat : display.textureFormat;
  int8_t& chosenRank = alpha ? display.alphaTextureRank : display.textureRank;
  if (rank > chosenRank) {
    chosen = format;
    chosenRank = rank;
  }
  return true;
}

// Drops the pointers without releasing them, so an earlier set-up must have been released first or
// its references are lost. Null then marks what a failed set-up did not reach, which
// ReleaseAndClear skips.
void Forget(HardwareDisplay& display) {
  display.direct3D = nullptr;
  display.device = nullptr;
  display.primarySurface = display.renderSurface = display.zBufferSurface = nullptr;
}

bool SetupWindowed(HardwareDisplay& display, char (&errorText)[DISPLAY_TEXT_SIZE]) {
  DirectDraw& dd = *display.directDraw;
  SetError(errorText, "Could not set cooperative level!");
  if (Failed(dd.SetCooperativeLevel(display.window, DDSCL_NORMAL | DDSCL_FPUSETUP))) return false;
  if (display.window) {
    display.srcRect = display.window->ClientRectangle();
    display.destRect = display.window->ClientToScreen(display.srcRect);
  } else {
    // Both rectangles are equal, so the presenting blit neither moves nor scales the frame.
    display.srcRect = display.destRect = {0, 0, display.renderWidth, display.renderHeight};
  }
  SetError(errorText, "Could not create windowed primary surface!");
  SurfaceDesc primary;
  primary.flags = DDSD_CAPS;
  primary.caps = DDSCAPS_PRIMARYSURFACE;
  if (Failed(dd.CreateSurface(primary, &display.primarySurface))) return false;
  SetError(errorText, "Could not create primary surface clipper!");
  DirectDrawClipper* clipper = nullptr;
  if (Failed(dd.CreateClipper(0, &clipper))) return false;
  clipper->SetHWnd(0, display.window);
  display.primarySurface->SetClipper(clipper);
  // Gives back the creator's reference; the primary surface keeps its own on the attached clipper.
  clipper->Release();
  SetError(errorText,
           "Could not create RENDER surface!\nPlease try another bpp...\nMight help: TNT renders 32bpp\n"
           "Voodoo renders 16bpp");
  // No pixel format is given, so the surface takes the desktop's; renderDepth counts only in full
  // screen.
  SurfaceDesc render;
  render.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  render.width = static_cast<uint32_t>(display.renderWidth);
  render.height = static_cast<uint32_t>(display.renderHeight);
  render.caps = DDSCAPS_3DDEVICE;
  return !Failed(dd.CreateSurface(render, &display.renderSurface));
}

bool SetupFullscreen(HardwareDisplay& display, char (&errorText)[DISPLAY_TEXT_SIZE]) {
  DirectDraw& dd = *display.directDraw;
  SetError(errorText, "Could not switch to exclusive mode (fullscreen)!");
  if (Failed(dd.SetCooperativeLevel(display.window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE | DDSCL_FPUSETUP)))
    return false;
  SetError(errorText, "Failed to set display mode!");
  if (Failed(dd.SetDisplayMode(static_cast<uint32_t>(display.renderWidth),
                               static_cast<uint32_t>(display.renderHeight),
                               static_cast<uint32_t>(display.renderDepth), 0, 0)))
    return false;
  SetError(errorText, "Failed to create primary surface!");
  SurfaceDesc primary;
  primary.flags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  primary.caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE;
  // One back buffer beside the front one: drawing goes to the back buffer fetched below, and a
  // flip swaps the two.
  primary.backBufferCount = 1;
  if (Failed(dd.CreateSurface(primary, &display.primarySurface))) return false;
  SetError(errorText, "Could not attach backbuffer!");
  return !Failed(display.primarySurface->GetAttachedSurface(DDSCAPS_BACKBUFFER, &display.renderSurface));
}

void SetFixedStates(Direct3DDevice& device) {
  device.SetRenderState(D3DRENDERSTATE_SUBPIXEL, 1);
  device.SetRenderState(D3DRENDERSTATE_DITHERENABLE, 1);
  for (uint32_t stage : {0u, 1u}) {
    device.SetTextureStageState(stage, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
    device.SetTextureStageState(stage, D3DTSS_MINFILTER, D3DTFN_LINEAR);
  }
  device.SetRenderState(D3DRENDERSTATE_TEXTUREPERSPECTIVE, 1);
  // With clipping and lighting off, vertices must reach the device already clipped and coloured.
  device.SetRenderState(D3DRENDERSTATE_CLIPPING, 0);
  device.SetRenderState(D3DRENDERSTATE_LIGHTING, 0);
  // Equal depth passes, so a second pass over the same geometry is drawn over the first.
  device.SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL);
  device.SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 1);
}

bool SetupDevice(HardwareDisplay& display, const DeviceEntry* device, char (&errorText)[DISPLAY_TEXT_SIZE]) {
  DirectDraw& dd = *display.directDraw;
  const Guid guid = device ? device->guid : Guid{};
  display.fogRange = device ? device->fogRange : true;
  SetError(errorText,
           "Could not retrieve a D3D interface for this board...\nMaybe it has no 3D capabilities");
  if (Failed(dd.QueryDirect3D(&display.direct3D))) return false;

  // Forget leaves the ranks alone, so they are reset here. With a rank left from an earlier
  // set-up, an equal format would not be taken and the check below would pass without any match.
  display.zBufferRank = RANK_NONE;
  display.direct3D->EnumZBufferFormats(guid, ChooseZBuffer, &display);
  if (display.zBufferRank == RANK_NONE) {
    SetError(errorText, "Could not find any ZBuffer! Gulp ):");
    return false;
  }
  SetError(
      errorText,
      "Could not create zbuffer!\nYour board maybe lack of memory. \n Please try a lower resolution or a "
      "lower ZBuffer bit depth.");
  SurfaceDesc z;
  z.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  z.width = static_cast<uint32_t>(display.renderWidth);
  z.height = static_cast<uint32_t>(display.renderHeight);
  z.caps = DDSCAPS_ZBUFFER | DDSCAPS_VIDEOMEMORY;
  z.pixelFormat = display.zBufferFormat;
  if (Failed(dd.CreateSurface(z, &display.zBufferSurface))) return false;
  SetError(errorText, "Could not attach zbuffer to surface! Reboot? ;D");
  // Must come before CreateDevice: a Direct3D 7 device takes up the z-buffer attached to its
  // render target when it is created.
  if (Failed(display.renderSurface->AddAttachedSurface(display.zBufferSurface))) return false;
  SetError(errorText, "Could not create device!");
  if (Failed(display.direct3D->CreateDevice(guid, display.renderSurface, &display.device))) return false;
  SetError(errorText, "Could not select primary viewport!");
  const D3DViewport7 viewport = {
      0,    0,   static_cast<uint32_t>(display.renderWidth), static_cast<uint32_t>(display.renderHeight),
      0.0f, 1.0f};
  if (Failed(display.device->SetViewport(viewport))) return false;
  SetFixedStates(*display.device);

  // Texture formats are asked of the created device, z-buffer formats of direct3D by guid, so this
  // choice has to come last.
  display.textureRank = display.alphaTextureRank = RANK_NONE;
  display.device->EnumTextureFormats(ChooseTexture, &display);
  if (display.textureRank == RANK_NONE) {
    SetError(errorText, "Could not find any compatible texture format!");
    return false;
  }
  if (display.alphaTextureRank == RANK_NONE) {
    SetError(errorText, "Could not find any compatible alpha texture format!");
    return false;
  }
  return true;
}
}  // namespace

int8_t ZBufferRank(const PixelFormat& format) {
  // An exact comparison, so stencil formats are refused too. Of depths 16, 24, 24 with stencil and
  // 32, the ranks are 1, 2, ignored and 3, and 32 wins.
  if (format.flags != DDPF_ZBUFFER) return RANK_IGNORED;
  if (format.bitCount > 32) return 4;
  switch (format.bitCount) {
    case 32:
      return 3;
    case 24:
      return 2;
    case 16:
      return 1;
    default:
      return RANK_IGNORED;
  }
}

// For XRGB8888, RGB565 and BGR565 in that order the ranks are 6, 5 and 4, and the first stays.
// With 16 bits forced they are -1, 5 and 4, so RGB565 replaces XRGB8888. Bit counts other than 16
// and 32 are ignored.
int8_t TextureRank(const PixelFormat& f, bool force16BitTextures) {
  if (!(f.flags & DDPF_RGB)) return RANK_IGNORED;
  const int8_t rank32 = force16BitTextures ? RANK_FORCED_16_BIT : 0;
  if (f.flags & DDPF_ALPHAPIXELS) {
    if (f.bitCount == 32) return force16BitTextures ? rank32 : 3;
    if (f.bitCount != 16) return RANK_IGNORED;
    // HasMasksOf leaves the alpha mask out. ARGB1555 and RGB555 share their colour masks, so only
    // the flag test above tells them apart.
    if (HasMasksOf(f, ARGB4444_FORMAT)) return 2;
    if (HasMasksOf(f, ARGB1555_FORMAT)) return 1;
    return RANK_IGNORED;
  }
  if (f.bitCount == 32) return force16BitTextures ? rank32 : 6;
  if (f.bitCount != 16) return RANK_IGNORED;
  if (HasMasksOf(f, RGB565_FORMAT)) return 5;
  if (HasMasksOf(f, BGR565_FORMAT)) return 4;
  if (HasMasksOf(f, RGB555_FORMAT)) return 3;
  return RANK_IGNORED;
}

bool SetupHardwareDisplay(HardwareDisplay& display, const DeviceEntry* device,
                          char (&errorText)[DISPLAY_TEXT_SIZE]) {
  Forget(display);
  if (!display.directDraw) {
    SetError(errorText, "Could not set cooperative level!");
    return false;
  }
  const bool surfaces =
      display.windowed ? SetupWindowed(display, errorText) : SetupFullscreen(display, errorText);
  return surfaces && SetupDevice(display, device, errorText);
}

void ReleaseHardwareDisplay(HardwareDisplay& display) {
  if (!display.directDraw) return;
  // Leaves exclusive mode first; then the device goes before the surfaces it draws to. The
  // pointers end up null, so a second call releases nothing twice.
  display.directDraw->SetCooperativeLevel(display.window, DDSCL_NORMAL);
  ReleaseAndClear(display.device);
  ReleaseAndClear(display.zBufferSurface);
  ReleaseAndClear(display.renderSurface);
  ReleaseAndClear(display.primarySurface);
  ReleaseAndClear(display.direct3D);
}

// Expects the earlier objects to be released already, since the set-up starts by forgetting them.
// The result of restoring the surfaces is not looked at: true speaks for the set-up alone.
bool RestartHardwareDisplay(HardwareDisplay& display, const DeviceEntry* device,
                            char (&errorText)[DISPLAY_TEXT_SIZE]) {
  if (!SetupHardwareDisplay(display, device, errorText)) return false;
  display.directDraw->RestoreAllSurfaces();
  return true;
}

void SwitchOffHardwareFog(HardwareDisplay& display) {
  if (display.device) display.device->SetRenderState(D3DRENDERSTATE_FOGENABLE, 0);
}
