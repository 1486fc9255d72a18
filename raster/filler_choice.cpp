/*
 * Picks one filler per polygon and runs it. DrawPolygonSoftware passes the surface's flags and
 * options and the polygon's transparency to ChooseFiller, which maps them to a FillerKind without
 * looking at the polygon or its maps. A second switch then turns the kind into a call with the
 * maps, stage and colour that filler takes. A new kind therefore needs a row in both switches.
 */
#include "raster/filler_choice.h"

#include "raster/filler_kit.h"
#include "raster/fillers.h"

FillerKind ChooseFiller(uint32_t renderFlags, uint32_t options, float transparency) {
  // Only an exact zero counts as opaque; 0.01 is already transparent.
  const bool opaque = transparency == 0.0f;
  const bool big = options & SURFOPT_BIGTEXTURE;
  // For kinds whose filler does not read the transparency: at 0.5, say, the polygon goes to
  // FILL_GENERAL instead.
  const auto opaqueOnly = [opaque](FillerKind kind) { return opaque ? kind : FILL_GENERAL; };
  // The whole flag word must match, so one extra flag leaves a row: SURF_TEX0 | SURF_TEX1 has no
  // case and ends in the default.
  switch (renderFlags) {
    case SURF_SOLID:
    case SURF_SOLID | SURF_POLYCOLOUR:
      return opaque ? FILL_FLAT : FILL_FLAT_BLEND;
    case SURF_GOURAUD:
      return opaque ? FILL_GOURAUD : FILL_GOURAUD_BLEND;
    case SURF_TEX0:
    case SURF_TEX1:
      // The big option is tested first, so transparency only decides between the two wrapped
      // fillers.
      return big ? FILL_BIG_TEX : opaque ? FILL_TEX : FILL_TEX_BLEND;
    case SURF_TEX0 | SURF_ADDITIVE:
    case SURF_TEX1 | SURF_ADDITIVE:
      return big ? FILL_BIG_TEX_ADD : opaque ? FILL_TEX_ADD : FILL_TEX_ADD_BLEND;
    case SURF_TEX0 | SURF_POLYCOLOUR:
      return opaqueOnly(FILL_TEX_MOD_COLOUR);
    case SURF_TEX0 | SURF_GOURAUD:
    case SURF_TEX1 | SURF_GOURAUD:
      return opaqueOnly(FILL_TEX_GOURAUD);
    case SURF_TEX0 | SURF_PERSPECTIVE:
      return opaqueOnly(big ? FILL_BIG_TEX_PERSP : FILL_TEX_PERSP);
    case SURF_TEX0 | SURF_PERSPECTIVE | SURF_ADDITIVE:
      return opaqueOnly(FILL_TEX_PERSP_ADD);
    case SURF_TEX0 | SURF_PERSPECTIVE | SURF_GOURAUD:
      return opaqueOnly(FILL_TEX_PERSP_GOURAUD);
    case SURF_TEX1 | SURF_OFFSETMAP:
      return opaqueOnly(FILL_TEX_OFFSET);
    case SURF_TRANSMAP:
    case SURF_TRANSMAP | SURF_POLYCOLOUR:
      return opaqueOnly(big ? FILL_BIG_TRANS_MAP : FILL_TRANS_MAP);
    case SURF_TRANSMAP | SURF_TEX0:
    case SURF_TRANSMAP | SURF_TEX1:
      return opaqueOnly(FILL_TEX_TRANS_MAP);
    case SURF_SOLID | SURF_ADDITIVE:
      return opaqueOnly(FILL_GOURAUD_ADD);
    default:
      return FILL_GENERAL;
  }
}

void DrawPolygonSoftware(const ScreenPolygon& polygon, const RasterTarget& target) {
  const Surface& surface = *polygon.surface;
  const uint32_t flags = surface.renderFlags;
  const uint32_t colour = (flags & SURF_POLYCOLOUR) ? polygon.flatColour : SurfaceColourOf(surface);
  // Surfaces without a texture get stage 1 too, which does no harm: maps[stage] is dereferenced
  // only in the cases that draw a texture.
  const int stage = (flags & SURF_TEX0) ? 0 : 1;
  TexMap* const* maps = surface.stageMap;
  switch (ChooseFiller(flags, surface.options, polygon.transparency)) {
    case FILL_FLAT:
      return FillFlat(polygon, colour, target);
    case FILL_FLAT_BLEND:
      return FillFlatBlend(polygon, colour, target);
    case FILL_GOURAUD:
      return FillGouraud(polygon, target);
    case FILL_GOURAUD_BLEND:
      return FillGouraudBlend(polygon, target);
    case FILL_GOURAUD_ADD:
      return FillGouraudAdd(polygon, target);
    case FILL_TEX:
      return FillTex(polygon, *maps[stage], target, stage);
    case FILL_TEX_BLEND:
      return FillTexBlend(polygon, *maps[stage], target, stage);
    case FILL_TEX_ADD:
      return FillTexAdd(polygon, *maps[stage], target, stage);
    case FILL_TEX_ADD_BLEND:
      return FillTexAddBlend(polygon, *maps[stage], target, stage);
    case FILL_TEX_MOD_COLOUR:
      return FillTexModColour(polygon, *maps[stage], colour, target, stage);
    case FILL_TEX_GOURAUD:
      return FillTexGouraud(polygon, *maps[stage], target, stage);
    case FILL_TEX_OFFSET:
      // The offset map goes first, then the map whose texels are drawn. No stage is passed,
      // because FillTexOffset has coordinate sets 1 and 2 built in.
      return FillTexOffset(polygon, *maps[STAGE_BUMP], *maps[STAGE_ENVIRONMENT], target);
    case FILL_TEX_PERSP:
      return FillTexPersp(polygon, *maps[stage], target, stage);
    case FILL_TEX_PERSP_ADD:
      return FillTexPerspAdd(polygon, *maps[stage], target, stage);
    case FILL_TEX_PERSP_GOURAUD:
      return FillTexPerspGouraud(polygon, *maps[stage], target, stage);
    case FILL_TRANS_MAP:
      return FillTransMap(polygon, colour, *maps[STAGE_TRANSPARENCY], target);
    case FILL_TEX_TRANS_MAP:
      return FillTexTransMap(polygon, *maps[stage], *maps[STAGE_TRANSPARENCY], target, stage);
    case FILL_BIG_TEX:
      return FillBigTex(polygon, *maps[stage], target, stage);
    case FILL_BIG_TEX_ADD:
      return FillBigTexAdd(polygon, *maps[stage], target, stage);
    case FILL_BIG_TEX_PERSP:
      return FillBigTexPersp(polygon, *maps[stage], target, stage);
    case FILL_BIG_TRANS_MAP:
      return FillBigTransMap(polygon, colour, *maps[STAGE_TRANSPARENCY], target);
    case FILL_GENERAL:
      // Takes the whole surface, as it works out flags, base colour and maps for itself.
      return FillGeneral(polygon, surface, target);
  }
}
