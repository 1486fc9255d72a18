#pragma once
// The 5 x 7 pixel font of printable ASCII that the show's block letters and the previewer's head-up
// text are both made of.

namespace formats {

constexpr int GLYPH_WIDTH = 5;
constexpr int GLYPH_HEIGHT = 7;

// Whether pixel (column, row) of the character's glyph is lit; row 0 is the top, and pixels outside the
// glyph are dark. Characters outside ' '..'~' have the glyph of '?'.
bool GlyphPixel(char character, int column, int row);

}  // namespace formats
