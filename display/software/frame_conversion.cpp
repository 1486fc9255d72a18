/*
 * ConvertFrame picks one row converter from the depth and runs it over each row, stepping the
 * source in pixels and the destination in bytes. The converters write only the pixels of a row, so
 * padding in the destination keeps its content.
 */
#include "display/software/frame_conversion.h"

#include <cstddef>
#include <cstring>

namespace {
uint16_t To555(uint32_t pixel) {
  const uint32_t red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
  // For 0xFF8040 the fields are 31, 16 and 8, giving 0x7E08.
  return static_cast<uint16_t>((red >> 3) << 10 | (green >> 3) << 5 | (blue >> 3));
}

uint16_t To565(uint32_t pixel) {
  const uint32_t red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
  // Green keeps six bits here: 0xFF8040 gives 31, 32 and 8, packed as 0xFC08.
  return static_cast<uint16_t>((red >> 3) << 11 | (green >> 2) << 5 | (blue >> 3));
}

template <uint16_t (*Pack)(uint32_t)>
void ConvertRow16(const uint32_t* source, int32_t width, uint8_t* dest) {
  for (int32_t x = 0; x < width; ++x) {
    const uint16_t value = Pack(source[x]);
    // Copying bytes puts no alignment demand on the destination row.
    std::memcpy(dest + 2 * x, &value, 2);
  }
}

void ConvertRow24(const uint32_t* source, int32_t width, uint8_t* dest) {
  for (int32_t x = 0; x < width; ++x, dest += 3) {
    dest[0] = static_cast<uint8_t>(source[x]);
    dest[1] = static_cast<uint8_t>(source[x] >> 8);
    dest[2] = static_cast<uint8_t>(source[x] >> 16);
  }
}
}  // namespace

void ConvertFrame(const uint32_t* source, int32_t sourcePitch, int32_t width, int32_t height, uint8_t* dest,
                  int32_t destPitch, int32_t depth, bool is555) {
  void (*convertRow)(const uint32_t*, int32_t, uint8_t*) = nullptr;
  if (depth == 16)
    convertRow = is555 ? ConvertRow16<To555> : ConvertRow16<To565>;
  else if (depth == 24)
    convertRow = ConvertRow24;
  // A depth without a converter, 32 included, ends here with nothing written.
  if (!convertRow) return;
  for (int32_t y = 0; y < height; ++y)
    convertRow(source + static_cast<std::ptrdiff_t>(y) * sourcePitch, width,
               dest + static_cast<std::ptrdiff_t>(y) * destPitch);
}
