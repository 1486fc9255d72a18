/*
 * Draws text by turning each set glyph pixel into a square block of `scale` pixels a side, with
 * one fixed advance shared by measuring and drawing.
 */
#include "tools/view/bitmap_font.h"

int32_t TextWidth(std::string_view text, int32_t scale) {
  return static_cast<int32_t>(text.size()) * GLYPH_ADVANCE * scale;
}

void DrawText(const FrameImage& image, int32_t x, int32_t y, std::string_view text, uint32_t colour,
              int32_t scale) {
  for (const char c : text) {
    for (int32_t row = 0; row < formats::GLYPH_HEIGHT; ++row)
      for (int32_t column = 0; column < formats::GLYPH_WIDTH; ++column) {
        if (!formats::GlyphPixel(c, column, row)) continue;
        for (int32_t sy = 0; sy < scale; ++sy)
          for (int32_t sx = 0; sx < scale; ++sx) {
            const int32_t px = x + column * scale + sx, py = y + row * scale + sy;
            // Clipped pixel by pixel, so text may start left of or above the image and still show
            // the part inside.
            if (px >= 0 && py >= 0 && px < image.width && py < image.height)
              image.pixels[size_t(py) * image.pitch + px] = colour;
          }
      }
    x += GLYPH_ADVANCE * scale;
  }
}
