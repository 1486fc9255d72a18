/*
 * Turns a polygon's surface flags, transparency and owner into Direct3D render and texture stage
 * states. The device keeps each state until it is overwritten, so the order of calls matters.
 * SetBlendState comes first: SetPolygonFog may overrule the fog switch it sets, and
 * SetSurfaceState takes its result to finish the alpha stages and choose depth writes. The
 * highlight functions bracket a separate pass after the ordinary polygons.
 */
#include "raster/hardware/polygon_state.h"

#include "content/entity.h"   // a polygon's owner says whether the fog spares it
#include "content/surface.h"  // queued polygons point at the loaded Surface records, not copies
#include "display/device/direct3d_device.h"
#include "display/device/surface.h"
#include "engine/renderer.h"
#include "images/tex_map.h"

namespace {
DirectDrawSurface* TextureOf(const TexMap* map) {
  return map ? map->d3dTexture : nullptr;
}

// Expects the texture as argument 1 and the diffuse colour as argument 2. Without either lighting
// flag the texel passes unchanged.
void SetColourOpForLighting(Direct3DDevice& device, uint32_t stage, uint32_t flags) {
  device.SetTextureStageState(
      stage, D3DTSS_COLOROP,
      (flags & (SURF_GOURAUD | SURF_POLYCOLOUR)) ? D3DTOP_MODULATE : D3DTOP_SELECTARG1);
}
}  // namespace

bool SetBlendState(Direct3DDevice& device, const ScreenPolygon& polygon, bool fogEnabled) {
  const Surface& s = *polygon.surface;
  const uint32_t f = s.renderFlags;
  const bool texAlpha = s.options & SURFOPT_TEXALPHA;
  const float t = polygon.transparency;
  // The test against zero is exact: a transparency of 0.001 still takes the blended path, although
  // its vertex alpha truncates to 0.
  if (!(f & SURF_ADDITIVE) && t == 0.0f && !(f & SURF_TRANSMAP) && !texAlpha) {
    device.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
    device.SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL);
    // The frame loop calls SetPolygonFog straight after this when fog is on, and that call has the
    // last word.
    if (fogEnabled) device.SetRenderState(D3DRENDERSTATE_FOGENABLE, 1);
    return false;
  }
  // With the transparency as vertex alpha: transparent dest t + src (1 - t); additive dest + src (1 - t),
  // or dest + src without transparency.
  const bool plainSource = t == 0.0f && !(f & SURF_TRANSMAP) && !texAlpha;
  // Alpha means transparency here, hence the inverted source factor: t = 0.25 gives alpha 63, so
  // the source weighs 192/255 and a transparent polygon keeps 63/255 of the frame.
  device.SetRenderState(D3DRENDERSTATE_SRCBLEND, plainSource ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
  device.SetRenderState(D3DRENDERSTATE_DESTBLEND, (f & SURF_ADDITIVE) ? D3DBLEND_ONE : D3DBLEND_SRCALPHA);
  // Texture alpha takes precedence, so a nonzero t does not reach the blend factors of such a
  // surface.
  if (texAlpha) {
    device.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  } else if (t != 0.0f) {
    device.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  } else if (!(f & SURF_TRANSMAP)) {
    // Only a plain additive polygon gets here, and its ONE/ONE factors read no alpha. A
    // transparency map instead gets its alpha stage in SetSurfaceState.
    device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  }
  device.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
  return true;
}

// Additive polygons stay unfogged because their fog colour would be added to the frame and
// brighten it. A polygon without an owner is judged by its surface alone.
void SetPolygonFog(Direct3DDevice& device, const ScreenPolygon& polygon) {
  const bool clear =
      (polygon.owner && polygon.owner->unaffectedByFog) || (polygon.surface->renderFlags & SURF_ADDITIVE);
  device.SetRenderState(D3DRENDERSTATE_FOGENABLE, clear ? 0 : 1);
}

void SetSurfaceState(Direct3DDevice& device, const Surface& s, bool blended) {
  const uint32_t f = s.renderFlags;
  device.SetRenderState(D3DRENDERSTATE_SHADEMODE, (f & SURF_GOURAUD) ? D3DSHADE_GOURAUD : D3DSHADE_FLAT);
  device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  // This survives only when a transparency map is the sole map: it then supplies alpha from stage
  // 0 while the colour stays diffuse.
  device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  // The next free stage, which is also the index of its coordinate pair. BuildFan packs the pairs
  // without gaps in the same order, so a colour map plus a transparency map use stages and pairs 0
  // and 1.
  uint32_t stage = 0;
  if (f & SURF_TEX0) {
    device.SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    // One address mode covers both axes, so repeating in either makes both wrap.
    const bool repeat = s.wrapU[0] == 2 || s.wrapV[0] == 2;
    device.SetTextureStageState(0, D3DTSS_ADDRESS, repeat ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP);
    device.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device.SetTexture(0, TextureOf(s.stageMap[STAGE_COLOUR]));
    SetColourOpForLighting(device, 0, f);
    stage = 1;
  }
  if (f & SURF_TEX1) {
    device.SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, stage);
    device.SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device.SetTexture(stage, TextureOf(s.stageMap[STAGE_ENVIRONMENT]));
    // Alone, the environment map is lit like a colour map. Otherwise it combines with stage 0's
    // result, which already contains the light.
    if (stage == 0) {
      SetColourOpForLighting(device, 0, f);
    } else {
      device.SetTextureStageState(stage, D3DTSS_COLORARG2, D3DTA_CURRENT);
      device.SetTextureStageState(stage, D3DTSS_COLOROP,
                                  (s.options & SURFOPT_TEX1ADD) ? D3DTOP_ADD : D3DTOP_MODULATE);
    }
    ++stage;
  }
  uint32_t transparencyStage = 0;
  if (f & SURF_TRANSMAP) {
    transparencyStage = stage;
    device.SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, stage);
    device.SetTexture(stage, TextureOf(s.stageMap[STAGE_TRANSPARENCY]));
    device.SetTextureStageState(stage, D3DTSS_ADDRESS, D3DTADDRESS_WRAP);
    device.SetTextureStageState(stage, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device.SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    if (stage > 0) {
      // Passes the colour so far through, so that the map contributes only its alpha.
      device.SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_CURRENT);
      device.SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    }
    ++stage;
  }
  // The alpha pipeline ends after stage 1, or after the transparency map when that is stage 1 itself:
  // ending it there would throw away the map's alpha.
  if (blended)
    device.SetTextureStageState(transparencyStage == 1 ? 2 : 1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  else
    device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  // Ends the colour pipeline after the last map, cutting off stages left by an earlier surface.
  device.SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_DISABLE);
  // A blended surface leaves the depth buffer alone, so it cannot hide what is drawn after it.
  const bool writes = !blended && !(s.options & SURFOPT_NOZWRITE);
  device.SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, writes ? 1 : 0);
}

void SetHighlightState(Direct3DDevice& device) {
  device.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
  device.SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 0);
  device.SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
  device.SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
  device.SetRenderState(D3DRENDERSTATE_SHADEMODE, D3DSHADE_GOURAUD);
  // BuildFan puts the specular colour in the diffuse field for this pass, so the highlight needs
  // no texture.
  device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  device.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
}

// The remaining highlight states can stay: the next frame's first polygon always counts as a
// surface change and sets its own.
void EndHighlightState(Direct3DDevice& device) {
  device.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
  device.SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 1);
}
