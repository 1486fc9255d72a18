#pragma once
// A mesh saved as a LightWave object: its points, the surfaces' names, its polygons and a SURF chunk
// for each surface, in the order of the list its polygons index.

#include <cstdint>
#include <vector>

#include "formats/lwo_writer.h"
#include "show/mesh/mesh.h"

namespace show {

std::vector<uint8_t> WriteLwo(const Mesh& mesh, const std::vector<formats::LwoSurface>& surfaces);

}  // namespace show
