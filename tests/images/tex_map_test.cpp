/*
 * Checks how a picture held in a TexMap becomes a texture for the software fillers or for
 * hardware, and how it is resampled and released. Most tests copy a small Image into a
 * ScopedTexMap, run one conversion or resample on its map, and read back the size, row length,
 * variant and texels. The transparency and offset tables are built after conversion, since they
 * follow the converted row layout. Two parameterised suites cover sizes and limits; the other
 * tests look at texel values, row tables and ownership.
 */
#include <gtest/gtest.h>

#include "images/mul_table.h"
#include "tests/images/texmap_fixture.h"

namespace {
class TexMapTest : public testing::Test {
 protected:
  // Inherited by the parameterised suites too, so googletest calls it once for each suite and the
  // build has to stand being repeated in one process.
  static void SetUpTestSuite() { BuildMulTable(); }
};

struct SoftwareCase {
  // Becomes part of the test's name: letters, digits and underscores only, and no two alike.
  const char* label;
  uint32_t width, height;
  int32_t wrapU, wrapV;
  bool big;
  uint32_t expectWidth, expectHeight, expectRowLength, expectVariant;
  bool expectBig;
};

class SoftwareConversion : public TexMapTest, public testing::WithParamInterface<SoftwareCase> {};

TEST_P(SoftwareConversion, GivesTheSizeAndVariant) {
  const SoftwareCase& c = GetParam();
  ScopedTexMap texture(TestPattern(c.width, c.height));
  StageConversion stage{false, c.wrapU, c.wrapV, c.big};
  // The stage is changed as well: a 200 x 256 picture goes in with bigTexture set and comes back
  // with it cleared, because both sides fit in 256.
  ConvertForSoftware(texture.map, stage);
  EXPECT_EQ(texture.map.width, c.expectWidth);
  EXPECT_EQ(texture.map.height, c.expectHeight);
  EXPECT_EQ(texture.map.rowLength, c.expectRowLength);
  EXPECT_EQ(texture.map.variant, c.expectVariant);
  EXPECT_EQ(stage.bigTexture, c.expectBig);
  // Only textures that stay big carry a row table; in the others row y starts at y * 256.
  EXPECT_EQ(texture.map.rowStart != nullptr, c.expectBig);
}

// Without the big flag a side above 256 shrinks to 256 and a repeating side is stretched to 256,
// while a short side that does not repeat keeps its size. 100 x 80 repeating in u thus becomes 256
// x 80. Big 300 x 200 is left alone, with its rows 300 texels apart.
INSTANTIATE_TEST_SUITE_P(
    Sizes, SoftwareConversion,
    testing::Values(
        SoftwareCase{"wide_not_repeating", 300, 200, 0, 0, false, 256, 200, 256, 0, false},
        SoftwareCase{"wide_repeating_v", 300, 200, 0, WRAP_REPEAT, false, 256, 256, 256, 0, false},
        SoftwareCase{"small_not_repeating", 100, 80, 0, 0, false, 100, 80, 256, 0, false},
        SoftwareCase{"small_repeating_u", 100, 80, WRAP_REPEAT, 0, false, 256, 80, 256, 0, false},
        SoftwareCase{"big_wide", 300, 200, 0, 0, true, 300, 200, 300, TEXMAP_ROW_TABLE, true},
        SoftwareCase{"big_tall", 256, 300, WRAP_REPEAT, 0, true, 256, 300, 256, TEXMAP_ROW_TABLE, true},
        SoftwareCase{"big_that_fits", 200, 256, 0, 0, true, 200, 256, 256, 0, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(TexMapTest, BigTextureKeepsItsTexelsAndGetsARowTable) {
  const Image picture = TestPattern(300, 20);
  ScopedTexMap texture(picture);
  StageConversion stage{false, 0, 0, true};
  ConvertForSoftware(texture.map, stage);
  EXPECT_TRUE(std::equal(picture.pixels.begin(), picture.pixels.end(), texture.map.texels));
  // The bound is inclusive: the table has one entry more than there are rows, here 20 * 300 =
  // 6000, the end of the last row.
  for (uint32_t i = 0; i <= 20; ++i) EXPECT_EQ(texture.map.rowStart[i], i * 300) << i;
}

TEST_F(TexMapTest, SameWidthSoftwareCopyIsExact) {
  const Image picture = TestPattern(100, 30);
  ScopedTexMap texture(picture);
  StageConversion stage;
  ConvertForSoftware(texture.map, stage);
  for (uint32_t y = 0; y < 30; ++y) {
    for (uint32_t x = 0; x < 100; ++x) ASSERT_EQ(texture.At(x, y), picture.At(x, y)) << x << "," << y;
    // Rows are now 256 apart, so 156 texels follow each row of the picture and have to be zero,
    // not leftover memory.
    for (uint32_t x = 100; x < 256; ++x) ASSERT_EQ(texture.At(x, y), 0u);
  }
}

TEST_F(TexMapTest, WrappedSoftwareTextureHoldsEveryRowTheFillersCanAddress) {
  // The fillers wrap the row index at 256 too, so coordinates past the bottom of a short texture that
  // does not repeat still land inside its arrays (black, no offset) rather than past them.
  ScopedTexMap texture(Uniform(100, 30, 0xFFFFFF));
  StageConversion stage;
  ConvertForSoftware(texture.map, stage);
  // Conversion has to come first: the tables follow its row length and stored rows, and a
  // transparency table that already exists is kept, not rebuilt.
  BuildTransparency(texture.map);
  BuildOffsetMap(texture.map);
  EXPECT_EQ(texture.map.height, 30);
  EXPECT_EQ(texture.map.StoredRows(), 256u);
  // Texel (255, 255), the furthest one that wrapped coordinates reach.
  const size_t last = size_t{256} * 256 - 1;
  EXPECT_EQ(texture.map.texels[last], 0u);
  EXPECT_EQ(texture.map.transmission[last], 0);
  EXPECT_EQ(texture.map.opacity[last], 255);
  EXPECT_EQ(texture.map.offsets[last], 0);
  // Row 29 is the last one of the white picture, so it lets everything through, unlike the black
  // rows stored below it.
  EXPECT_EQ(texture.map.transmission[29 * 256], 255);
}

TEST_F(TexMapTest, NegativeImageInvertsEveryChannel) {
  ScopedTexMap software(Uniform(4, 4, 0x10C0FF));
  StageConversion negative{true, 0, 0, false};
  ConvertForSoftware(software.map, negative);
  // Each channel becomes 255 minus itself: 0x10 gives 0xEF, 0xC0 gives 0x3F and 0xFF gives 0.
  EXPECT_EQ(software.At(3, 3), 0xEF3F00u);
  EXPECT_EQ(software.map.variant, uint32_t{TEXMAP_NEGATIVE});

  ScopedTexMap hardware(Uniform(4, 4, 0x10C0FF));
  ConvertForHardware(hardware.map, negative, TextureLimits{});
  EXPECT_EQ(hardware.At(0, 0), 0xEF3F00u);
  EXPECT_EQ(hardware.map.variant, uint32_t{TEXMAP_NEGATIVE});
}

struct HardwareCase {
  const char* label;
  uint32_t width, height;
  // Written as two minimums, then the largest width, then the largest height.
  TextureLimits limits;
  uint32_t expectWidth, expectHeight;
};

class HardwareConversion : public TexMapTest, public testing::WithParamInterface<HardwareCase> {};

TEST_P(HardwareConversion, GivesAPowerOfTwoWithinTheLimits) {
  const HardwareCase& c = GetParam();
  ScopedTexMap texture(TestPattern(c.width, c.height));
  ConvertForHardware(texture.map, StageConversion{}, c.limits);
  EXPECT_EQ(texture.map.width, c.expectWidth);
  EXPECT_EQ(texture.map.height, c.expectHeight);
  // Hardware rows are packed, without the padding to 256 that software rows get.
  EXPECT_EQ(texture.map.rowLength, c.expectWidth);
  EXPECT_EQ(texture.map.variant, 0u);
}

// Sides round up to a power of two before the limits apply: 300 becomes 512 if 1024 is allowed,
// but 256 by default, and 600 stops at 512. A side of 1 is already a power of two and stays.
INSTANTIATE_TEST_SUITE_P(Limits, HardwareConversion,
                         testing::Values(HardwareCase{"default_limits", 300, 200, {}, 256, 256},
                                         HardwareCase{"max_1024", 300, 200, {1, 1, 1024, 1024}, 512, 256},
                                         HardwareCase{"min_8", 3, 5, {8, 8, 256, 256}, 8, 8},
                                         HardwareCase{"already_power_of_two", 64, 128, {}, 64, 128},
                                         HardwareCase{"one_row", 200, 1, {}, 256, 1},
                                         HardwareCase{
                                             "max_narrower_than_tall", 100, 600, {1, 1, 128, 512}, 128, 512}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(TexMapTest, UniformColourSurvivesEveryResample) {
  // width, height -> new width, height, row length
  const uint32_t sizes[][5] = {
      {300, 200, 256, 256, 256}, {7, 3, 256, 256, 256},      {256, 256, 64, 32, 64}, {5, 5, 5, 5, 256},
      {1, 1, 256, 256, 256},     {1024, 768, 256, 256, 256}, {3, 9, 2, 4, 2}};
  for (const auto& size : sizes) {
    ScopedTexMap texture(Uniform(size[0], size[1], 0x7F3A91));
    // All source texels are equal, so any other colour in the result was read from outside the
    // picture or spoilt in scaling. The 5 x 5 entry changes only the row length.
    texture.map.Resample(size[2], size[3], size[4]);
    for (uint32_t y = 0; y < texture.map.height; ++y)
      for (uint32_t x = 0; x < texture.map.width; ++x)
        ASSERT_EQ(texture.At(x, y), 0x7F3A91u) << size[0] << "x" << size[1] << " at " << x << "," << y;
  }
}

TEST_F(TexMapTest, ResampleBlendsNeighboursThatDifferInAllChannels) {
  // Doubling 2 x 1: the in-between texel sits half-way (weight 128) to white horizontally and has no row
  // below, so its value is (128 + 0) / 2 = 64 per channel; the last column is never blended.
  ScopedTexMap across(Image(2, 1, {0x000000, 0xFFFFFF}));
  across.map.Resample(4, 1, 4);
  EXPECT_EQ(std::vector<uint32_t>(across.map.texels, across.map.texels + 4),
            (std::vector<uint32_t>{0x000000, 0x404040, 0xFFFFFF, 0xFFFFFF}));

  ScopedTexMap down(Image(1, 2, {0x000000, 0xFFFFFF}));
  down.map.Resample(1, 4, 1);
  EXPECT_EQ(std::vector<uint32_t>(down.map.texels, down.map.texels + 4),
            (std::vector<uint32_t>{0x000000, 0x404040, 0xFFFFFF, 0xFFFFFF}));

  // Blue is equal on both sides: not every channel differs, so nothing is blended.
  ScopedTexMap sameBlue(Image(2, 1, {0x000010, 0xFFFF10}));
  // Texel 1 lies half-way again but takes its left neighbour unchanged, although red and green
  // differ by 255.
  sameBlue.map.Resample(4, 1, 4);
  EXPECT_EQ(sameBlue.map.texels[1], 0x000010u);
}

TEST_F(TexMapTest, ResampleToTheSameSizeChangesNothing) {
  ScopedTexMap texture(TestPattern(16, 8));
  // Kept to compare the address: with size and row length unchanged, the array stays in place.
  const uint32_t* before = texture.map.texels;
  texture.map.Resample(16, 8, 16);
  EXPECT_EQ(texture.map.texels, before);
}

TEST_F(TexMapTest, ResampleRebuildsARowTable) {
  ScopedTexMap texture(TestPattern(300, 280));
  StageConversion stage{false, 0, 0, true};
  ConvertForSoftware(texture.map, stage);
  texture.map.Resample(128, 64, 128);
  EXPECT_EQ(texture.map.variant, uint32_t{TEXMAP_ROW_TABLE});
  // The old table had rows 300 apart; entry 1 is now 128 and the closing entry 64 * 128 = 8192.
  for (uint32_t i = 0; i <= 64; ++i) ASSERT_EQ(texture.map.rowStart[i], i * 128) << i;
}

// The release callback captures nothing, so it reports through these globals.
DirectDrawSurface* released = nullptr;
int releaseCalls = 0;

TEST_F(TexMapTest, ReleaseFreesEverythingOnce) {
  TexMap map;
  map.releaseTexture = [](DirectDrawSurface* surface) {
    released = surface;
    ++releaseCalls;
  };
  map.name = new char[4]{'a', '.', 'b', 0};
  map.width = map.height = map.rowLength = 256;
  map.texels = new uint32_t[256 * 256]();
  map.rowStart = new uint32_t[257]();
  BuildTransparency(map);
  BuildOffsetMap(map);
  // Only an address to recognise; the callback stores it and never reads through it.
  DirectDrawSurface* surface = reinterpret_cast<DirectDrawSurface*>(&map);
  map.d3dTexture = surface;
  map.Release();
  EXPECT_EQ(released, surface);
  EXPECT_EQ(map.name, nullptr);
  EXPECT_EQ(map.texels, nullptr);
  EXPECT_EQ(map.rowStart, nullptr);
  EXPECT_EQ(map.offsets, nullptr);
  EXPECT_EQ(map.transmission, nullptr);
  EXPECT_EQ(map.opacity, nullptr);
  EXPECT_EQ(map.d3dTexture, nullptr);
  // Finds only null pointers and does nothing, so a destructor may release a map that was already
  // released by hand.
  map.Release();
  EXPECT_EQ(releaseCalls, 1);
}
}  // namespace
