#pragma once
// The 5 x 7 pixel font for the previewer's head-up text, drawn into 32-bit frames at a whole-number
// scale. Characters outside ' '..'~' draw as '?'.

#include <cstdint>
#include <string_view>

#include "formats/glyphs.h"
#include "tools/view/overlay_pass.h"

// Pixels from one character to the next, and rows of one line of text, at scale 1.
constexpr int32_t GLYPH_ADVANCE = formats::GLYPH_WIDTH + 1;
constexpr int32_t LINE_HEIGHT = 10;

int32_t TextWidth(std::string_view text, int32_t scale);
// Draws `text` with its top-left corner at (x, y); pixels outside the image are left out.
void DrawText(const FrameImage& image, int32_t x, int32_t y, std::string_view text, uint32_t colour,
              int32_t scale);
