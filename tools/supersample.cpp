/*
 * Shrinks a supersampled frame to its output size, one output pixel for each factor x factor
 * block. Each channel is looked up in a table of linear light, summed over the block, divided with
 * rounding and mapped back to sRGB by a search in the same table.
 */
#include "tools/supersample.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
// Linear light of each 8-bit sRGB value, in units of 1/65535.
struct LinearTable {
  std::array<uint32_t, 256> linear;
  LinearTable() {
    for (int v = 0; v < 256; ++v) {
      const double c = v / 255.0;
      const double l = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
      linear[v] = static_cast<uint32_t>(std::lround(l * 65535.0));
    }
  }

  // The sRGB value whose linear light is nearest to `l`.
  uint32_t Encode(uint32_t l) const {
    // The table rises with v, so a binary search finds the two neighbours of l. A tie goes to the
    // lower one: entries 1 and 2 hold 20 and 40, so 30 gives 1.
    const auto above = std::lower_bound(linear.begin(), linear.end(), l);
    if (above == linear.begin()) return 0;
    if (above == linear.end()) return 255;
    const auto below = above - 1;
    return static_cast<uint32_t>((l - *below <= *above - l ? below : above) - linear.begin());
  }
};
}  // namespace

void DownsampleInLinearLight(const uint32_t* source, int32_t factor, int32_t width, int32_t height,
                             uint32_t* out) {
  static const LinearTable table;
  const size_t pitch = size_t(width) * factor;
  const uint32_t count = uint32_t(factor * factor);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // 32 bits hold 65535 times count plus the rounding term up to a factor of 256.
      uint32_t sum[3] = {};
      for (int32_t sy = 0; sy < factor; ++sy) {
        const uint32_t* row = source + (size_t(y) * factor + sy) * pitch + size_t(x) * factor;
        for (int32_t sx = 0; sx < factor; ++sx)
          for (int c = 0; c < 3; ++c) sum[c] += table.linear[(row[sx] >> (16 - 8 * c)) & 0xFF];
      }
      uint32_t pixel = 0;
      for (int c = 0; c < 3; ++c) pixel |= table.Encode((sum[c] + count / 2) / count) << (16 - 8 * c);
      out[size_t(y) * width + x] = pixel;
    }
  }
}
