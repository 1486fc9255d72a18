// The preference ranks of the hardware display's z-buffer and texture format choice.

#include <gtest/gtest.h>

#include "display/hardware_display.h"

namespace {

struct ZCase {
  PixelFormat format;
  int8_t rank;
};

class ZBufferRanks : public testing::TestWithParam<ZCase> {};

TEST_P(ZBufferRanks, FollowTheDepth) {
  EXPECT_EQ(ZBufferRank(GetParam().format), GetParam().rank);
}

// The bit count alone must not decide: the last case has 16 bits like the first, but as a colour
// format it is ignored.
INSTANTIATE_TEST_SUITE_P(Depths, ZBufferRanks,
                         testing::Values(ZCase{DepthFormat(16), 1}, ZCase{DepthFormat(24), 2},
                                         ZCase{DepthFormat(32), 3}, ZCase{DepthFormat(48), 4},
                                         ZCase{DepthFormat(8), RANK_IGNORED},
                                         // stencil formats are no candidates, whatever their depth
                                         ZCase{DepthFormat(16, true), RANK_IGNORED},
                                         ZCase{DepthFormat(24, true), RANK_IGNORED},
                                         ZCase{RgbFormat(16, 0xF800, 0x7E0, 0x1F), RANK_IGNORED}));

struct TextureCase {
  PixelFormat format;
  int8_t rank, forcedRank;  // without and with force16BitTextures
};

class TextureRanks : public testing::TestWithParam<TextureCase> {};

// Each format is ranked twice, so the flag is the only difference between the two results.
TEST_P(TextureRanks, FollowTheTable) {
  EXPECT_EQ(TextureRank(GetParam().format, false), GetParam().rank);
  EXPECT_EQ(TextureRank(GetParam().format, true), GetParam().forcedRank);
}

// Forcing 16 bits lowers both 32-bit layouts to -1, below the 16-bit ranks 1 to 5, which stay as
// they were. Unforced, 5-5-5 without alpha and 32 bits with alpha both rank 3, so a rank alone
// does not tell them apart. Masks are listed red, green, blue, then alpha.
INSTANTIATE_TEST_SUITE_P(
    Formats, TextureRanks,
    testing::Values(TextureCase{RgbFormat(32, 0xFF0000, 0xFF00, 0xFF), 6, -1},
                    TextureCase{RgbFormat(16, 0xF800, 0x7E0, 0x1F), 5, 5},
                    TextureCase{RgbFormat(16, 0x1F, 0x7E0, 0xF800), 4, 4},
                    TextureCase{RgbFormat(16, 0x7C00, 0x3E0, 0x1F), 3, 3},
                    TextureCase{RgbFormat(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000), 3, -1},
                    TextureCase{RgbFormat(16, 0xF00, 0xF0, 0xF, 0xF000), 2, 2},
                    TextureCase{RgbFormat(16, 0x7C00, 0x3E0, 0x1F, 0x8000), 1, 1},
                    // other layouts and depths are ignored
                    TextureCase{RgbFormat(16, 0xF00, 0xF0, 0xF), RANK_IGNORED, RANK_IGNORED},
                    TextureCase{RgbFormat(24, 0xFF0000, 0xFF00, 0xFF), RANK_IGNORED, RANK_IGNORED},
                    TextureCase{RgbFormat(8, 0xE0, 0x1C, 0x3), RANK_IGNORED, RANK_IGNORED},
                    TextureCase{DepthFormat(32), RANK_IGNORED, RANK_IGNORED}));

// The table puts the forced rank at -1, so RANK_NONE must lie below -1 and RANK_IGNORED lower
// still.
TEST(TextureRanks, ForcedThirtyTwoBitsStillBeatTheStart) {
  EXPECT_GT(TextureRank(RgbFormat(32, 0xFF0000, 0xFF00, 0xFF), true), RANK_NONE);
  EXPECT_GT(RANK_NONE, RANK_IGNORED);
}

}  // namespace
