// The shared 5 x 7 font at the edges of what it is asked: characters it has no glyph for, and pixels
// outside the glyph.

#include "formats/glyphs.h"

#include <gtest/gtest.h>

namespace {
using formats::GLYPH_HEIGHT;
using formats::GLYPH_WIDTH;
using formats::GlyphPixel;

bool SameGlyph(char a, char b) {
  for (int row = 0; row < GLYPH_HEIGHT; ++row)
    for (int column = 0; column < GLYPH_WIDTH; ++column)
      if (GlyphPixel(a, column, row) != GlyphPixel(b, column, row)) return false;
  return true;
}

TEST(Glyphs, CharactersOutsidePrintableAsciiLookLikeTheQuestionMark) {
  // A byte above 0x7F is negative where char is signed: it must not index before the table.
  for (const char c : {'\0', '\t', '\x1F', '\x7F', '\x80', '\xE9', '\xFF'})
    EXPECT_TRUE(SameGlyph(c, '?')) << int(static_cast<unsigned char>(c));
  EXPECT_FALSE(SameGlyph(' ', '?'));
  EXPECT_FALSE(SameGlyph('~', '?'));
}

TEST(Glyphs, PixelsOutsideTheGlyphAreDark) {
  // Read unchecked, the row below '#' would be the top row of '$', lit in its middle column, and the
  // columns beside it would be other bytes of the row or of its neighbours.
  struct Pixel {
    int column, row;
  };
  for (const Pixel p : {Pixel{2, GLYPH_HEIGHT}, Pixel{2, -1}, Pixel{-1, 2}, Pixel{GLYPH_WIDTH, 2}})
    EXPECT_FALSE(GlyphPixel('#', p.column, p.row)) << p.column << ", " << p.row;
  EXPECT_TRUE(GlyphPixel('$', 2, 0));
}
}  // namespace
