// Preparing a decoded image for the render mode: the software fillers want 256 texels per row (or a row
// table for big unrepeated images), the hardware device a power-of-two size within its limits.

#include "images/tex_map.h"

namespace {
void ApplyNegative(TexMap& map) {
  const size_t count = size_t{map.height} * map.rowLength;
  for (size_t i = 0; i < count; ++i) map.texels[i] ^= 0x00FFFFFFu;  // 255 - c for every channel
  map.variant |= TEXMAP_NEGATIVE;
}

void BuildRowTable(TexMap& map) {
  delete[] map.rowStart;
  map.rowStart = new uint32_t[map.height + 1u];
  for (uint32_t i = 0; i <= map.height; ++i) map.rowStart[i] = i * map.width;
  map.variant |= TEXMAP_ROW_TABLE;
}

// The fillers wrap the row index at 256 as well as the column, so a texture that does not repeat
// vertically and is less than 256 rows high would be read past its last row by coordinates outside 0..1:
// its arrays get all 256 rows, the ones below the image black.
void PadToWrappedRows(TexMap& map) {
  if (map.StoredRows() >= SOFTWARE_ROW_LENGTH) return;
  const size_t used = size_t{map.StoredRows()} * map.rowLength;
  uint32_t* padded = new uint32_t[size_t{SOFTWARE_ROW_LENGTH} * map.rowLength]();
  for (size_t i = 0; i < used; ++i) padded[i] = map.texels[i];
  delete[] map.texels;
  map.texels = padded;
  map.storedRows = SOFTWARE_ROW_LENGTH;
}

uint32_t NextPowerOfTwo(uint32_t value) {
  uint32_t power = 1;
  while (power < value) power <<= 1;
  return power;
}

uint32_t ClampToLimits(uint32_t size, uint32_t minimum, uint32_t maximum) {
  if (size > maximum) return maximum;
  if (size < minimum) return minimum;
  return size;
}
}  // namespace

void ConvertForSoftware(TexMap& map, StageConversion& stage) {
  if (stage.negativeImage) ApplyNegative(map);
  if (stage.bigTexture && map.width <= SOFTWARE_ROW_LENGTH && map.height <= SOFTWARE_ROW_LENGTH)
    stage.bigTexture = false;
  if (stage.bigTexture) {
    BuildRowTable(map);
    return;
  }
  const uint32_t width =
      stage.wrapU == WRAP_REPEAT || map.width > SOFTWARE_ROW_LENGTH ? SOFTWARE_ROW_LENGTH : map.width;
  const uint32_t height =
      stage.wrapV == WRAP_REPEAT || map.height > SOFTWARE_ROW_LENGTH ? SOFTWARE_ROW_LENGTH : map.height;
  map.Resample(width, height, SOFTWARE_ROW_LENGTH);
  PadToWrappedRows(map);
}

void ConvertForHardware(TexMap& map, const StageConversion& stage, const TextureLimits& limits) {
  if (stage.negativeImage) ApplyNegative(map);
  const uint32_t width = ClampToLimits(NextPowerOfTwo(map.width), limits.minWidth, limits.maxWidth);
  const uint32_t height = ClampToLimits(NextPowerOfTwo(map.height), limits.minHeight, limits.maxHeight);
  map.Resample(width, height, width);
}
