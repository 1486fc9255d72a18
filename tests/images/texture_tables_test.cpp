#include <gtest/gtest.h>

#include "tests/images/texmap_fixture.h"

namespace {
TEST(BuildTransparency, TransmissionIsLuminanceAndOpacityItsComplement) {
  const std::pair<uint32_t, uint8_t> cases[] = {
      {0xFF0000, 54}, {0x00FF00, 182}, {0x0000FF, 18}, {0xFFFFFF, 255}, {0x000000, 0}, {0x048800 | 234, 114},
  };
  for (const auto& [colour, luminance] : cases) {
    ScopedTexMap texture(Uniform(3, 2, colour));
    BuildTransparency(texture.map);
    EXPECT_EQ(texture.map.transmission[5], luminance) << std::hex << colour;
    EXPECT_EQ(texture.map.opacity[5], 255 - luminance) << std::hex << colour;
  }
}

TEST(BuildTransparency, CoversTheWholeRowLengthAndIsBuiltOnce) {
  ScopedTexMap texture(Uniform(2, 2, 0xFF0000));
  texture.map.Resample(2, 2, 256);  // software layout: two texels, then padding
  BuildTransparency(texture.map);
  EXPECT_EQ(texture.map.transmission[256 + 1], 54);
  EXPECT_EQ(texture.map.transmission[256 + 255], 0);
  const uint8_t* first = texture.map.transmission;
  BuildTransparency(texture.map);
  EXPECT_EQ(texture.map.transmission, first);
}

int16_t OffsetAt(const TexMap& map, uint32_t x, uint32_t y) {
  return static_cast<int16_t>(map.offsets[size_t{y} * map.rowLength + x]);
}

TEST(BuildOffsetMap, FlatImageHasNoOffsets) {
  ScopedTexMap texture(Uniform(256, 8, 0x808080));
  BuildOffsetMap(texture.map);
  for (size_t i = 0; i < 256 * 8; ++i) ASSERT_EQ(texture.map.offsets[i], 0) << i;
}

// Two rows of 256, black over white. Smoothing pulls row 0 towards white four times, except the last
// column, which is never smoothed and so stays black (239 is 0 -> 127 -> 191 -> 223 -> 239; next to the
// black column the values lag behind: 169 at x = 254).
TEST(BuildOffsetMap, SmoothedGradientBecomesTexelDistances) {
  Image picture = Uniform(256, 2, 0x000000);
  std::fill(picture.pixels.begin() + 256, picture.pixels.end(), 0xFFFFFF);
  ScopedTexMap texture(picture);
  BuildOffsetMap(texture.map);
  EXPECT_EQ(OffsetAt(texture.map, 0, 0), 16 * 256);          // one step down: 255 - 239
  EXPECT_EQ(OffsetAt(texture.map, 254, 0), 86 * 256 - 169);  // right: 0 - 169, down: 255 - 169
  EXPECT_EQ(OffsetAt(texture.map, 255, 0), static_cast<int16_t>(255 * 256 - 169));  // last column looks left
  EXPECT_EQ(OffsetAt(texture.map, 0, 1), 16 * 256);                                 // last row looks up
  EXPECT_EQ(OffsetAt(texture.map, 255, 1), static_cast<int16_t>(255 * 256));        // wraps in 16 bits
}

TEST(BuildOffsetMap, NegativeDistancesAreStoredInSixteenBits) {
  Image picture = Uniform(256, 2, 0xFFFFFF);
  std::fill(picture.pixels.begin() + 256, picture.pixels.end(), 0x000000);
  ScopedTexMap texture(picture);
  BuildOffsetMap(texture.map);
  EXPECT_EQ(OffsetAt(texture.map, 0, 0), -15 * 256);  // 255 -> 127 -> 63 -> 31 -> 15, then down to 0
}

Image Greys(uint32_t width, uint32_t height, std::vector<uint32_t> levels) {
  Image picture(width, height, {});
  for (uint32_t level : levels) picture.pixels.push_back(level * 0x010101u);  // luminance == level
  return picture;
}

// A texture one texel high or wide is not smoothed, and has no neighbour to look back to across: its
// gradient across is 0.
TEST(BuildOffsetMap, SingleRowAndSingleColumnStayInside) {
  std::vector<uint32_t> levels(256, 100);
  levels[0] = 10, levels[1] = 50, levels[254] = 30, levels[255] = 200;
  ScopedTexMap row(Greys(256, 1, levels));
  BuildOffsetMap(row.map);
  EXPECT_EQ(OffsetAt(row.map, 0, 0), 40);
  EXPECT_EQ(OffsetAt(row.map, 255, 0), 170);

  ScopedTexMap column(Greys(1, 5, {10, 50, 20, 20, 90}));
  BuildOffsetMap(column.map);
  const int16_t expected[] = {40, -30, 0, 70, 70};
  for (uint32_t y = 0; y < 5; ++y) EXPECT_EQ(OffsetAt(column.map, 0, y), expected[y]) << y;
  const uint16_t* first = column.map.offsets;
  BuildOffsetMap(column.map);
  EXPECT_EQ(column.map.offsets, first);
}
}  // namespace
