#pragma once
// Which filler draws a polygon in software mode: chosen by the exact value of the surface's render
// flags, then by the big-texture option and by whether the polygon is transparent. Every combination
// without a filler of its own, and every row whose condition fails, goes to FillGeneral.

#include <cstdint>

struct ScreenPolygon;
struct RasterTarget;

enum FillerKind : uint8_t {
  FILL_FLAT,
  FILL_FLAT_BLEND,
  FILL_GOURAUD,
  FILL_GOURAUD_BLEND,
  FILL_GOURAUD_ADD,
  FILL_TEX,
  FILL_TEX_BLEND,
  FILL_TEX_ADD,
  FILL_TEX_ADD_BLEND,
  FILL_TEX_MOD_COLOUR,
  FILL_TEX_GOURAUD,
  FILL_TEX_OFFSET,
  FILL_TEX_PERSP,
  FILL_TEX_PERSP_ADD,
  FILL_TEX_PERSP_GOURAUD,
  FILL_TRANS_MAP,
  FILL_TEX_TRANS_MAP,
  FILL_BIG_TEX,
  FILL_BIG_TEX_ADD,
  FILL_BIG_TEX_PERSP,
  FILL_BIG_TRANS_MAP,
  FILL_GENERAL,
};

FillerKind ChooseFiller(uint32_t renderFlags, uint32_t options, float transparency);

// Draws the polygon with its filler: the colour is the polygon's flatColour for SURF_POLYCOLOUR surfaces
// and the surfaceColour otherwise; single-texture fillers read stage 1 when only SURF_TEX1 is set.
void DrawPolygonSoftware(const ScreenPolygon& polygon, const RasterTarget& target);
