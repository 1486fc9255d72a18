#include "images/tex_map.h"

#include "images/mul_table.h"

namespace {
template <typename T>
void FreeArray(T*& array) {
  delete[] array;
  array = nullptr;
}

uint32_t Channel(uint32_t texel, uint32_t shift) {
  return texel >> shift & 0xFF;
}

bool DifferInAllChannels(uint32_t a, uint32_t b) {
  return Channel(a, 0) != Channel(b, 0) && Channel(a, 8) != Channel(b, 8) && Channel(a, 16) != Channel(b, 16);
}

// weight / 255 of the way from `from` to `to`, per channel, through the multiplication table.
uint32_t Blend(uint32_t from, uint32_t to, uint32_t weight) {
  const uint8_t* keep = MulRow(255 - weight);
  const uint8_t* take = MulRow(weight);
  uint32_t result = 0;
  for (uint32_t shift = 0; shift < 24; shift += 8)
    result |= uint32_t{static_cast<uint8_t>(keep[Channel(from, shift)] + take[Channel(to, shift)])} << shift;
  return result;
}

uint32_t Average(uint32_t a, uint32_t b) {
  uint32_t result = 0;
  for (uint32_t shift = 0; shift < 24; shift += 8)
    result |= (Channel(a, shift) + Channel(b, shift)) / 2 << shift;
  return result;
}
}  // namespace

void TexMap::Release() {
  if (d3dTexture && releaseTexture) {
    releaseTexture(d3dTexture);
    d3dTexture = nullptr;
    releaseTexture = nullptr;
  }
  FreeArray(name);
  FreeArray(texels);
  FreeArray(rowStart);
  FreeArray(offsets);
  FreeArray(transmission);
  FreeArray(opacity);
}

void TextureList::Release() {
  while (TextureNode* node = head) {
    head = node->next;
    if (node->map) {
      node->map->Release();
      delete node->map;
    }
    delete node;
  }
}

// Each output texel averages a horizontal and a vertical blend of its source texel with the next one
// over, by the fractional source position. A neighbour is blended in only when it differs from the
// source in all three channels, so flat areas and hard one-channel edges come through unchanged.
void TexMap::Resample(uint32_t newWidth, uint32_t newHeight, uint32_t newRowLength) {
  if (newWidth == width && newHeight == height && newRowLength == rowLength) return;
  const uint32_t stepX = (uint32_t{width} << 16) / newWidth;
  const uint32_t stepY = (uint32_t{height} << 16) / newHeight;
  uint32_t* resampled = new uint32_t[size_t{newHeight} * newRowLength]();
  uint32_t fy = 0;
  for (uint32_t y = 0; y < newHeight; ++y, fy += stepY) {
    const uint32_t sourceY = fy >> 16;
    const uint32_t weightY = fy >> 8 & 0xFF;
    const uint32_t* row = texels + size_t{sourceY} * rowLength;
    const uint32_t* below = sourceY + 1 < height ? row + rowLength : nullptr;
    uint32_t* out = resampled + size_t{y} * newRowLength;
    uint32_t fx = 0;
    for (uint32_t x = 0; x < newWidth; ++x, fx += stepX) {
      const uint32_t sourceX = fx >> 16;
      const uint32_t weightX = fx >> 8 & 0xFF;
      const uint32_t source = row[sourceX];
      uint32_t horizontal = source, vertical = source;
      if (sourceX + 1 < width && DifferInAllChannels(source, row[sourceX + 1]))
        horizontal = Blend(source, row[sourceX + 1], weightX);
      if (below && DifferInAllChannels(source, below[sourceX]))
        vertical = Blend(source, below[sourceX], weightY);
      out[x] = Average(horizontal, vertical);
    }
  }
  delete[] texels;
  texels = resampled;
  width = static_cast<uint16_t>(newWidth);
  height = static_cast<uint16_t>(newHeight);
  rowLength = static_cast<uint16_t>(newRowLength);
  storedRows = height;
  if (rowStart) {
    delete[] rowStart;
    rowStart = new uint32_t[height + 1u];
    for (uint32_t i = 0; i <= height; ++i) rowStart[i] = i * rowLength;
    variant |= TEXMAP_ROW_TABLE;
  }
}
