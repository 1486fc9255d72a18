#include "raster/hardware/hardware_frame_drawer.h"

#include <algorithm>
#include <bit>

#include "content/scene.h"    // the device's fog runs from the scene's fog start to its end
#include "content/surface.h"  // queued polygons point at the loaded Surface records, not copies
#include "display/device/direct3d_device.h"
#include "engine/renderer.h"
#include "raster/hardware/polygon_state.h"

namespace {
// The vertices of one polygon are built here; a polygon with more is not drawn.
constexpr uint32_t MAX_FAN_VERTICES = 999;

uint32_t BaseColour(const ScreenVertex& v, const ScreenPolygon& polygon, const Surface& s) {
  const uint32_t f = s.renderFlags;
  if (f & SURF_GOURAUD) return v.colour;
  if (f & SURF_POLYCOLOUR) return polygon.flatColour;
  if (f & (SURF_TEX0 | SURF_TEX1)) return 0xFFFFFF;
  return s.surfaceColour[0] | (s.surfaceColour[1] << 8) | (s.surfaceColour[2] << 16);
}

// The alpha byte of the transparency, wrapped as the byte of a truncated integer.
uint32_t AlphaOf(float transparency) {
  const float scaled = std::clamp(transparency * 255.0f, -2147483520.0f, 2147483520.0f);
  return static_cast<uint32_t>(static_cast<int32_t>(scaled)) & 0xFF;
}

// A highlight is drawn one unit in front of its polygon; nearer than two units (the near plane lies at
// one) it moves half way to the eye instead, so that its depth never reaches 0 and 1 / depth stays finite.
float HighlightDepth(float z) {
  return std::max(z - 1.0f, 0.5f * z);
}

// Builds the fan of `polygon`; `depthBias` moves every vertex nearer (the highlight pass), and the
// highlight pass takes the specular colour instead of the base colour.
uint32_t BuildFan(const ScreenPolygon& polygon, float depthScale, bool highlight, D3DTLVertex4* out) {
  const Surface& s = *polygon.surface;
  const uint32_t f = s.renderFlags;
  const uint32_t alpha = AlphaOf(polygon.transparency) << 24;
  for (uint32_t i = 0; i < polygon.vertexCount; ++i) {
    const ScreenVertex& v = polygon.vertices[i];
    D3DTLVertex4& h = out[i];
    const float depth = highlight ? HighlightDepth(v.z) : v.z;
    h.x = v.x;
    h.y = v.y;
    h.z = depth * depthScale;
    h.rhw = 1.0f / depth;
    h.diffuse = alpha + (highlight ? v.specular : BaseColour(v, polygon, s));
    uint32_t pair = 0;
    for (int stage : {STAGE_COLOUR, STAGE_ENVIRONMENT, STAGE_TRANSPARENCY}) {
      if (!(f & STAGE_RENDER_FLAG[stage])) continue;
      h.tex[pair][0] = v.u[stage];
      h.tex[pair][1] = v.v[stage];
      ++pair;
    }
    for (; pair < 4; ++pair) h.tex[pair][0] = h.tex[pair][1] = 0.0f;
  }
  return polygon.vertexCount;
}

bool HasHighlight(const ScreenPolygon& polygon) {
  if (!(polygon.surface->options & SURFOPT_HIGHLIGHT)) return false;
  uint32_t grey = 0;
  for (uint32_t i = 0; i < polygon.vertexCount; ++i) grey += (polygon.vertices[i].specular >> 8) & 0xFF;
  return grey > 0;
}

bool IsSameStateMark(float transparency) {
  return std::bit_cast<uint32_t>(transparency) == SAME_STATE_TRANSPARENCY_BITS;
}
}  // namespace

bool HardwareFrameDrawer::Start(Renderer& renderer) {
  Direct3DDevice* device = device_;
  if (!device) return false;
  device->BeginScene();
  if (const uint32_t count = renderer.polygonCount; count > 0) {
    renderer.SortQueue();
    const bool fogEnabled = renderer.fogEnabled;
    const float depthRange = renderer.maxDepth + 1.0f;
    const float depthScale = 1.0f / depthRange;
    if (fogEnabled && renderer.currentScene) {
      const Scene& scene = *renderer.currentScene;
      device->SetRenderState(D3DRENDERSTATE_FOGSTART, FloatBits(scene.fogStart.value / depthRange));
      device->SetRenderState(D3DRENDERSTATE_FOGEND, FloatBits(scene.fogEnd.value / depthRange));
    }
    D3DTLVertex4 fan[MAX_FAN_VERTICES];
    const Surface* lastSurface = nullptr;
    const SortEntry* const first = renderer.sortBuffer[0];
    for (const SortEntry* entry = first + count; entry-- != first;) {
      const ScreenPolygon& polygon = renderer.polygonPool[entry->polygon];
      if (polygon.vertexCount > MAX_FAN_VERTICES) continue;
      const Surface* surface = polygon.surface;
      const uint32_t vertices = BuildFan(polygon, depthScale, false, fan);
      if (surface != lastSurface || !IsSameStateMark(polygon.transparency)) {
        const bool blended = SetBlendState(*device, polygon, fogEnabled);
        if (fogEnabled) SetPolygonFog(*device, polygon);
        if (surface != lastSurface) SetSurfaceState(*device, *surface, blended);
      }
      lastSurface = surface;
      device->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_PRETRANSFORMED_TEX4, fan, vertices, 0);
    }
    SetHighlightState(*device);
    for (const SortEntry* entry = first + count; entry-- != first;) {
      const ScreenPolygon& polygon = renderer.polygonPool[entry->polygon];
      if (polygon.vertexCount > MAX_FAN_VERTICES || !HasHighlight(polygon)) continue;
      const uint32_t vertices = BuildFan(polygon, depthScale, true, fan);
      device->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_PRETRANSFORMED_TEX4, fan, vertices, 0);
    }
    EndHighlightState(*device);
  }
  device->EndScene();
  device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  return false;
}
