/*
 * Builds a line of text as solid geometry by placing one box per lit glyph pixel and leaving out
 * the box sides that touch another lit pixel. TextWidth supplies the centring, so it must use the
 * same letter spacing as the placement in MakeText.
 */
#include "show/mesh/pixel_font.h"

#include "show/mesh/shapes.h"

namespace show {
namespace {

using formats::GlyphPixel;

constexpr float ADVANCE = GLYPH_WIDTH + 1;  // one blank column between letters

}  // namespace

// The blank column after the last letter is not counted: 3 characters are 3 x 6 - 1 = 17 pixels
// wide. Zero is handled apart, as it would give -1.
float TextWidth(size_t characters, float pixel) {
  return characters == 0 ? 0 : (characters * ADVANCE - 1) * pixel;
}

Mesh MakeText(std::string_view text, float pixel, float depth, uint16_t face, uint16_t side) {
  Mesh mesh;
  const float left = -TextWidth(text.size(), pixel) / 2;
  const float top = GLYPH_HEIGHT * pixel / 2;
  for (size_t index = 0; index < text.size(); ++index) {
    const char c = text[index];
    for (int row = 0; row < GLYPH_HEIGHT; ++row) {
      for (int column = 0; column < GLYPH_WIDTH; ++column) {
        if (!GlyphPixel(c, column, row)) continue;
        const float x0 = left + (index * ADVANCE + column) * pixel, y1 = top - row * pixel;
        Mesh box = MakeBox({x0, y1 - pixel, 0}, {x0 + pixel, y1, depth});
        // MakeBox lists its faces as -x, +x, -y, +y, -z, +z; drop those against a lit neighbour.
        const bool neighbour[6] = {GlyphPixel(c, column - 1, row),
                                   GlyphPixel(c, column + 1, row),
                                   GlyphPixel(c, column, row + 1),
                                   GlyphPixel(c, column, row - 1),
                                   false,
                                   false};
        Mesh kept;
        // All eight points are kept, used or not, so the box's corner indices stay valid.
        kept.points = box.points;
        for (int f = 0; f < 6; ++f) {
          if (!neighbour[f]) kept.AddPolygon(box.polygons[f].corners, f >= 4 ? face : side);
        }
        mesh.Append(kept);
      }
    }
  }
  return mesh;
}

}  // namespace show
