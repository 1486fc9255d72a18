/*
 * Encodes generated pictures as BMP files, decodes them in memory and compares every pixel, with
 * either header kind and at widths that need different row padding. Files written by ImageMagick
 * are a second, independent source, so a mistake shared by the test encoder and the decoder would
 * still show. The damage cases start from one valid file, change a few bytes or its length, and
 * expect a particular status in place of a picture.
 */
#include <gtest/gtest.h>

#include "tests/images/image_fixtures.h"

namespace {
constexpr uint8_t ROW_PADDING = 0xAA;  // must not leak into pixels

struct BmpCase {
  const char* label;
  uint32_t width, height;
  bool coreHeader;
};

class BmpLayout : public testing::TestWithParam<BmpCase> {};

TEST_P(BmpLayout, DecodesEveryPixelInPlace) {
  const BmpCase& c = GetParam();
  const Image picture = TestPattern(c.width, c.height);
  ImageReader reader;
  ASSERT_EQ(DecodeBytes(DecodeBmp,
                        formats::EncodeBmp(picture, {.coreHeader = c.coreHeader, .rowPadding = ROW_PADDING}),
                        reader),
            DECODE_OK);
  EXPECT_TRUE(SamePicture(PictureOf(reader), picture));
  // The pitch counts pixels of the decoded picture, so the padding of the file's rows must not be
  // part of it.
  EXPECT_EQ(reader.pitch, c.width);
}

// Widths 1 to 5 cover every amount of row padding (3, 2, 1, 0, 3 bytes).
INSTANTIATE_TEST_SUITE_P(Widths, BmpLayout,
                         testing::Values(BmpCase{"w1", 1, 3, false}, BmpCase{"w2", 2, 3, false},
                                         BmpCase{"w3", 3, 2, false}, BmpCase{"w4", 4, 2, false},
                                         BmpCase{"w5", 5, 4, false}, BmpCase{"core_w5", 5, 4, true},
                                         BmpCase{"core_w6", 6, 1, true}, BmpCase{"tall", 3, 17, false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(BmpDecoder, MatchesImageMagickFiles) {
  if (!HaveProgram("convert")) GTEST_SKIP() << "ImageMagick's convert is not installed";
  ScratchDir dir;
  const Image picture = TestPattern(13, 7);
  WritePpm(dir.Path("in.ppm"), picture);
  // BMP3 is the 40-byte info header, BMP2 the 12-byte core header.
  for (const char* format : {"BMP3", "BMP2"}) {
    SCOPED_TRACE(format);
    // Forcing TrueColor keeps the tool from writing a palette image, which the decoder would
    // reject as an unsupported variant.
    ASSERT_TRUE(
        RunShell("convert " + dir.Path("in.ppm") + " -type TrueColor " + format + ":" + dir.Path("out.bmp")));
    ImageReader reader;
    ASSERT_EQ(DecodeBytes(DecodeBmp, ReadFileBytes(dir.Path("out.bmp")), reader), DECODE_OK);
    EXPECT_TRUE(SamePicture(PictureOf(reader), picture));
  }
}

TEST(BmpDecoder, LastRowMayLackItsPadding) {
  const Image picture = TestPattern(5, 3);
  Bytes file = formats::EncodeBmp(picture, {.rowPadding = ROW_PADDING});
  // Five pixels take 15 bytes and one byte of padding, so dropping one byte removes padding and no
  // pixel data.
  file.resize(file.size() - 1);
  ImageReader reader;
  ASSERT_EQ(DecodeBytes(DecodeBmp, file, reader), DECODE_OK);
  EXPECT_TRUE(SamePicture(PictureOf(reader), picture));
}

// The damage function edits a valid file in place, and expected is the status that decoding the
// result must return.
struct DamagedBmp {
  const char* label;
  void (*damage)(Bytes& file);
  DecodeStatus expected;
};

class BmpDamage : public testing::TestWithParam<DamagedBmp> {};

TEST_P(BmpDamage, GivesStatus) {
  // The rows of this 5 x 4 picture take 16 bytes each with padding. The damage functions rely on
  // that size and on the header layout.
  Bytes file = formats::EncodeBmp(TestPattern(5, 4), {.rowPadding = ROW_PADDING});
  GetParam().damage(file);
  ImageReader reader;
  EXPECT_EQ(DecodeBytes(DecodeBmp, file, reader), GetParam().expected);
}

// Bytes 10 to 13 hold the pixel offset, 18 to 21 the width, 22 to 25 the height and 28 the bits
// per pixel, low byte first. Cutting 16 bytes removes one whole row, and a height of 200 claims
// 3200 bytes of pixels where 64 exist. An offset of 0xFFFFFFFF would wrap in a 32-bit sum and seem
// to fit. A readable header with another bit depth or a zero dimension gets its own status, while
// truncated or inconsistent files count as not this format.
INSTANTIATE_TEST_SUITE_P(
    Files, BmpDamage,
    testing::Values(DamagedBmp{"empty", [](Bytes& f) { f.clear(); }, DECODE_NOT_THIS_FORMAT},
                    DamagedBmp{"fifteen_bytes", [](Bytes& f) { f.resize(15); }, DECODE_NOT_THIS_FORMAT},
                    DamagedBmp{"wrong_magic", [](Bytes& f) { f[1] = 'A'; }, DECODE_NOT_THIS_FORMAT},
                    DamagedBmp{"header_cut", [](Bytes& f) { f.resize(24); }, DECODE_NOT_THIS_FORMAT},
                    DamagedBmp{"bits_32", [](Bytes& f) { f[28] = 32; }, DECODE_UNSUPPORTED_VARIANT},
                    DamagedBmp{"bits_8", [](Bytes& f) { f[28] = 8; }, DECODE_UNSUPPORTED_VARIANT},
                    DamagedBmp{"one_row_missing", [](Bytes& f) { f.resize(f.size() - 16); },
                               DECODE_NOT_THIS_FORMAT},
                    DamagedBmp{"more_rows_claimed", [](Bytes& f) { f[22] = 200; }, DECODE_NOT_THIS_FORMAT},
                    DamagedBmp{"huge_size_claimed", [](Bytes& f) { f[18] = f[19] = f[22] = f[23] = 0xFF; },
                               DECODE_NOT_THIS_FORMAT},
                    DamagedBmp{"offset_past_end", [](Bytes& f) { f[13] = 0x7F; }, DECODE_NOT_THIS_FORMAT},
                    DamagedBmp{"offset_wraps", [](Bytes& f) { f[10] = f[11] = f[12] = f[13] = 0xFF; },
                               DECODE_NOT_THIS_FORMAT},
                    DamagedBmp{"zero_width", [](Bytes& f) { f[18] = 0; }, DECODE_NO_PIXELS},
                    DamagedBmp{"zero_height", [](Bytes& f) { f[22] = 0; }, DECODE_NO_PIXELS}),
    [](const auto& info) { return std::string(info.param.label); });
}  // namespace
