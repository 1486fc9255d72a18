#pragma once
// The scenery of the mine-cart ride: the rails winding down a canyon under timber arches, and the mine
// tunnel the rails run through near the end of the ride. Distances are along the rails (world z).

#include "show/mesh/mesh.h"

namespace show {

constexpr float RIDE_LENGTH = 300;
// The tunnel's mouths along the rails.
constexpr float TUNNEL_FROM = 176, TUNNEL_TO = 242;

Vec3 RailCentre(float z);

// The track between from and to: rails (surface 0) on sleepers (surface 1), or bare rails.
Mesh Railway(float from, float to, bool sleepers);
// The canyon's walls between from and to, cellsZ cells long and cellsY high.
Mesh Canyon(float from, float to, int cellsY, int cellsZ);
// Timber arches over the rails, close together inside the tunnel, where they shore up its roof.
Mesh Arches();
// The tunnel's vault and floor seen from inside, and the rock faces around its mouths seen from outside.
Mesh Tunnel();

}  // namespace show
