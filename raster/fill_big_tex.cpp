// Affine fillers of row-table ("big") textures: 16.16 coordinates through the map's row table, cut into
// runs by ClampToImage so that no fetch leaves the image.

#include "raster/clamp_to_image.h"
#include "raster/filler_kit.h"
#include "raster/fillers.h"

namespace {

// drawRun(first pixel, coords, pixel count) returns the pixel after the run.
template <class DrawRun>
void FillRowTable(const ScreenPolygon& polygon, const TexMap& map, const RasterTarget& target, int stage,
                  CoordRounding rounding, const DrawRun& drawRun) {
  WalkPolygon<2>(polygon, target, Extract(StageCoords{stage, TexelScaleOf(map)}), [&](const Span<2>& span) {
    uint32_t* pixel = SpanPixels(target, span);
    ClampToImage(map.rowStart, ToRowRamp(CoordRampAt(span, 0), rounding), span.count, map.width, map.height,
                 [&](const RowCoords16& coords, int32_t count) { pixel = drawRun(pixel, coords, count); });
  });
}

template <class Op>
void FillBigTexels(const ScreenPolygon& polygon, const TexMap& map, const RasterTarget& target, int stage) {
  FillRowTable(polygon, map, target, stage, TRUNCATED_START,
               [&](uint32_t* pixel, const RowCoords16& coords, int32_t count) {
                 Texels<RowCoords16> texels{map.texels, coords};
                 Op op;
                 return RunSpan(pixel, count, texels, op);
               });
}

}  // namespace

void FillBigTex(const ScreenPolygon& polygon, const TexMap& map, const RasterTarget& target, int stage) {
  FillBigTexels<Replace>(polygon, map, target, stage);
}

void FillBigTexAdd(const ScreenPolygon& polygon, const TexMap& map, const RasterTarget& target, int stage) {
  FillBigTexels<Add>(polygon, map, target, stage);
}

// Its map coordinates start rounded upward, unlike the other row-table fillers.
void FillBigTransMap(const ScreenPolygon& polygon, uint32_t colour, const TexMap& transMap,
                     const RasterTarget& target) {
  FillRowTable(polygon, transMap, target, 3, ROUNDED_UP,
               [&](uint32_t* pixel, const RowCoords16& coords, int32_t count) {
                 ConstantColour source{colour};
                 TransMapBlend<RowCoords16> op(transMap, coords);
                 return RunSpan(pixel, count, source, op);
               });
}
