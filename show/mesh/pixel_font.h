#pragma once
// Block letters from the 5 x 7 pixel font: each lit pixel becomes a box, and the faces two lit pixels
// share are left out, so a letter is one closed solid with flat, faceted sides.

#include <string_view>

#include "formats/glyphs.h"
#include "show/mesh/mesh.h"

namespace show {

using formats::GLYPH_HEIGHT;
using formats::GLYPH_WIDTH;

// One line of text centred on the origin in the x-y plane, front faces looking along -z; each pixel
// is pixel units wide and depth deep. Front and back faces get surface face, the sides surface side.
Mesh MakeText(std::string_view text, float pixel, float depth, uint16_t face, uint16_t side);

// The width MakeText gives a line of the given length.
float TextWidth(size_t characters, float pixel);

}  // namespace show
