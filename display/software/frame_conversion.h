#pragma once
// The software frame's conversion for displays that are not 32 bits deep: every 32-bit pixel (bytes
// blue, green, red and an ignored fourth) becomes the display's pixel by dropping low bits, exactly:
//   16 bits, 5-5-5: (red >> 3) << 10 | (green >> 3) << 5 | (blue >> 3)
//   16 bits, 5-6-5: (red >> 3) << 11 | (green >> 2) << 5 | (blue >> 3)
//   24 bits:        the three bytes blue, green, red
// Any other depth is not converted: the destination is left as it is.

#include <cstdint>

// `source` rows are `sourcePitch` pixels apart, `dest` rows `destPitch` bytes apart.
void ConvertFrame(const uint32_t* source, int32_t sourcePitch, int32_t width, int32_t height, uint8_t* dest,
                  int32_t destPitch, int32_t depth, bool is555);
