#pragma once
// Which mesh polygons are blended with the frame rather than replacing it: additive and transparency-
// mapped surfaces, stage-0 alpha, and any transparency left after the dissolve. Blended polygons are
// drawn after all opaque ones in hardware mode; effects are always blended.

#include "content/surface.h"

inline bool MeshPolygonBlended(const Surface& surface, float transparency) {
  return (surface.renderFlags & (SURF_ADDITIVE | SURF_TRANSMAP)) || (surface.options & SURFOPT_TEXALPHA) ||
         transparency > 0.0f;
}
