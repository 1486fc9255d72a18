// Tables derived from a texture's colours: the transmission/opacity bytes of transparency stages and the
// offset map of bump stages.

#include <vector>

#include "images/tex_map.h"

namespace {
// BT.709 luminance, truncated.
uint32_t Luminance(uint32_t texel) {
  const double red = texel >> 16 & 0xFF, green = texel >> 8 & 0xFF, blue = texel & 0xFF;
  return static_cast<uint32_t>(0.212671 * red + 0.71516 * green + 0.072169 * blue);
}

constexpr int SMOOTHING_PASSES = 4;

// Box-filters each texel with its right, lower and lower-right neighbours, in place and in scan order,
// so a texel sees its neighbours before they are replaced in this pass.
void SmoothHeights(std::vector<int32_t>& h, uint32_t stride, uint32_t rows) {
  for (int pass = 0; pass < SMOOTHING_PASSES; ++pass)
    for (uint32_t y = 0; y + 1 < rows; ++y)
      for (uint32_t x = 0; x + 1 < stride; ++x) {
        const size_t i = size_t{y} * stride + x;
        h[i] = (h[i] + h[i + 1] + h[i + stride] + h[i + stride + 1]) / 4;
      }
}
}  // namespace

void BuildTransparency(TexMap& map) {
  if (map.transmission) return;
  const size_t count = size_t{map.StoredRows()} * map.rowLength;
  map.transmission = new uint8_t[count];
  map.opacity = new uint8_t[count];
  for (size_t i = 0; i < count; ++i) {
    const uint32_t luminance = Luminance(map.texels[i]);
    map.transmission[i] = static_cast<uint8_t>(luminance);
    map.opacity[i] = static_cast<uint8_t>(255 - luminance);
  }
}

// The height field is the luminance; each offset is the height gradient (dx columns, dy rows) turned
// into the texel-index distance dy * rowLength + dx. Software textures have 256 texels per row; a
// texture with a row table keeps its own row length and gets distances in it. The gradient is taken
// backwards in the last column and row, and is 0 across a texture one texel wide or high.
void BuildOffsetMap(TexMap& map) {
  if (map.offsets) return;
  const uint32_t stride = map.rowLength, rows = map.height;
  const size_t count = size_t{rows} * stride;
  std::vector<int32_t> h(count);
  for (size_t i = 0; i < count; ++i) h[i] = static_cast<int32_t>(Luminance(map.texels[i]) & 0xFF);
  SmoothHeights(h, stride, rows);
  // Rows a wrapped texture holds below the image get no offset.
  map.offsets = new uint16_t[size_t{map.StoredRows()} * stride]();
  for (uint32_t y = 0; y < rows; ++y)
    for (uint32_t x = 0; x < stride; ++x) {
      const size_t i = size_t{y} * stride + x;
      int32_t dx = 0, dy = 0;
      if (x + 1 < stride)
        dx = h[i + 1] - h[i];
      else if (x > 0)
        dx = h[i] - h[i - 1];
      if (y + 1 < rows)
        dy = h[i + stride] - h[i];
      else if (y > 0)
        dy = h[i] - h[i - stride];
      map.offsets[i] = static_cast<uint16_t>(dy * static_cast<int32_t>(stride) + dx);
    }
}
