#pragma once
// The software polygon fillers. Each draws one clipped, convex, screen-space polygon into the target's
// frame, specialised for one combination of colour source, texture addressing and pixel operation, so
// that its inner loop carries no decisions; FillGeneral covers every other combination in passes over a
// span. DrawFrame picks the filler by the surface's exact render flags (ChooseFiller).
//
// `stage` (0 or 1) selects the vertex coordinate set a texture filler reads. Wrapped textures hold 256 x
// 256 texels, 256 per row; row-table ("big") textures are addressed through rowStart and never read
// outside the image. Transparency maps and offset maps are read at coordinate sets 3 and 2.
// Transparency t blends as frame x floor(255 t) + source x floor(255 (1 - t)).

#include <cstdint>

struct ScreenPolygon;
struct RasterTarget;
struct TexMap;
struct Surface;

// Constant colour: replace (whole 32-bit value) / blend by transparency.
void FillFlat(const ScreenPolygon& polygon, uint32_t colour, const RasterTarget& target);
void FillFlatBlend(const ScreenPolygon& polygon, uint32_t colour, const RasterTarget& target);

// Gouraud vertex colours: replace / blend / saturating add.
void FillGouraud(const ScreenPolygon& polygon, const RasterTarget& target);
void FillGouraudBlend(const ScreenPolygon& polygon, const RasterTarget& target);
void FillGouraudAdd(const ScreenPolygon& polygon, const RasterTarget& target);

// Affine, wrapped textures.
void FillTex(const ScreenPolygon& polygon, const TexMap& map, const RasterTarget& target, int stage);
void FillTexBlend(const ScreenPolygon& polygon, const TexMap& map, const RasterTarget& target, int stage);
void FillTexAdd(const ScreenPolygon& polygon, const TexMap& map, const RasterTarget& target, int stage);
void FillTexAddBlend(const ScreenPolygon& polygon, const TexMap& map, const RasterTarget& target, int stage);
void FillTexModColour(const ScreenPolygon& polygon, const TexMap& map, uint32_t colour,
                      const RasterTarget& target, int stage);
void FillTexGouraud(const ScreenPolygon& polygon, const TexMap& map, const RasterTarget& target, int stage);
// The stage-1 texture `map` fetched through `offsetMap`.
void FillTexOffset(const ScreenPolygon& polygon, const TexMap& offsetMap, const TexMap& map,
                   const RasterTarget& target);

// Perspective-correct, wrapped textures.
void FillTexPersp(const ScreenPolygon& polygon, const TexMap& map, const RasterTarget& target, int stage);
void FillTexPerspAdd(const ScreenPolygon& polygon, const TexMap& map, const RasterTarget& target, int stage);
void FillTexPerspGouraud(const ScreenPolygon& polygon, const TexMap& map, const RasterTarget& target,
                         int stage);

// Transparency maps over a constant colour or a wrapped texture.
void FillTransMap(const ScreenPolygon& polygon, uint32_t colour, const TexMap& transMap,
                  const RasterTarget& target);
void FillTexTransMap(const ScreenPolygon& polygon, const TexMap& map, const TexMap& transMap,
                     const RasterTarget& target, int stage);

// Row-table textures.
void FillBigTex(const ScreenPolygon& polygon, const TexMap& map, const RasterTarget& target, int stage);
void FillBigTexAdd(const ScreenPolygon& polygon, const TexMap& map, const RasterTarget& target, int stage);
void FillBigTexPersp(const ScreenPolygon& polygon, const TexMap& map, const RasterTarget& target, int stage);
void FillBigTransMap(const ScreenPolygon& polygon, uint32_t colour, const TexMap& transMap,
                     const RasterTarget& target);

// Any combination of Gouraud or flat light, stages 0 and 1 (with the offset map), a transparency map,
// additive blending and transparency.
void FillGeneral(const ScreenPolygon& polygon, const Surface& surface, const RasterTarget& target);
