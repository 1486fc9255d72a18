#pragma once
// The device state of one polygon of the hardware frame: the blend and fog states set for every polygon
// (they follow its transparency and owner), and the surface's shading and texture stages, set only when
// the surface changes. Split from the frame loop so that each rule can be checked on its own.

#include <cstdint>

class Direct3DDevice;
struct ScreenPolygon;
struct Surface;

// The transparency the engine marks a polygon with when its state is its surface's last one.
constexpr uint32_t SAME_STATE_TRANSPARENCY_BITS = 0xC479E333;  // -999.55f

// Blend state and stage-0 alpha; true when the polygon is blended with the frame.
bool SetBlendState(Direct3DDevice& device, const ScreenPolygon& polygon, bool fogEnabled);
// Fog on or off for this polygon, when the scene has fog.
void SetPolygonFog(Direct3DDevice& device, const ScreenPolygon& polygon);
// Shade mode, texture stages with their textures and addressing, the end of the alpha pipeline and
// depth writes.
void SetSurfaceState(Direct3DDevice& device, const Surface& surface, bool blended);
// The fixed states of the additive highlight pass.
void SetHighlightState(Direct3DDevice& device);
// Back to the states every frame starts from once the highlights are drawn.
void EndHighlightState(Direct3DDevice& device);
