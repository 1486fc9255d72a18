#pragma once
// The software fog pass. While the queue is drawn far to near, each polygon also writes its depth into
// the target's depth buffer (WriteFogDepth), so that the buffer ends up holding the depth of the visible
// surface of every pixel; once the frame is drawn, ApplyFog blends each pixel of the scene's clip
// window towards the fog colour by that depth, linearly between fogStart and fogEnd.

#include <cstdint>

struct ScreenPolygon;
struct RasterTarget;
struct Scene;

// What the fog of a frame reads of its scene, taken when the frame's draw starts: the next frame's
// update moves the fog and the clip window while this one may still be drawn.
struct FogSetting {
  uint16_t clipTop = 0, clipBottom = 0;  // layout rows
  float start = 0.0f, end = 0.0f;
  uint32_t colour = 0;  // 0x00RRGGBB
};
FogSetting FogOf(const Scene& scene);

// Depth along the spans as integers stepped in pairs of pixels (half the horizontal resolution of the
// slope): an odd first pixel alone, then pairs sharing one value.
void WriteFogDepth(const ScreenPolygon& polygon, const RasterTarget& target);

// Rows ceil(clipTop x scale) + 2 .. floor(clipBottom x scale) - 3 of the frame, every column, as far as
// they lie in the target's band.
void ApplyFog(const FogSetting& fog, const RasterTarget& target);
// Every depth of the target's rows back to FOG_DEPTH_FAR, ready for the next fogged frame.
void ResetFogDepth(const RasterTarget& target);
