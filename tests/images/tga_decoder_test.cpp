/*
 * Feeds DecodeTga files built in memory or written by netpbm and compares the pixels left in the
 * ImageReader, or the returned status, with the expected ones. MakeTga encodes a known picture as
 * type 2, uncompressed, or type 10, run-length, and the tests decode it as it is or after changing
 * header and data bytes. Intact files have to give the picture back exactly, whatever their depth,
 * origin or packing; each altered file has its own expected status.
 */
#include <gtest/gtest.h>

#include "tests/images/image_fixtures.h"

namespace {
// Flat stretches three pixels wide give the run-length writer runs, some across a row's end; colours
// with 5 significant bits survive 16-bit pixels.
Image RunFriendlyPattern(uint32_t width, uint32_t height) {
  // Rounding x down to a multiple of 3 gives columns 0 to 2 the colour of column 0; in a row of 11
  // the last stretch is just columns 9 and 10. The mask clears the low three bits, which 16-bit
  // pixels cannot hold.
  const Image base = TestPattern(width, height);
  Image picture = base;
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x)
      picture.pixels[size_t{y} * width + x] = base.At(x / 3 * 3, y) & 0xF8F8F8;
  return picture;
}

// A type 2 or type 10 file whose run-length packets run on across rows, as the format allows.
Bytes MakeTga(const Image& picture, uint8_t type, uint32_t bits, bool topLeft) {
  return formats::EncodeTga(picture, {.runLength = type == 10,
                                      .topLeft = topLeft,
                                      .bits = static_cast<int>(bits),
                                      .packetsCrossRows = true});
}

using TgaCase = std::tuple<uint8_t, uint32_t, bool>;  // image type, bits per pixel, top-left origin

class TgaLayout : public testing::TestWithParam<TgaCase> {};

TEST_P(TgaLayout, DecodesEveryPixelInPlace) {
  const auto [type, bits, topLeft] = GetParam();
  const Image picture = RunFriendlyPattern(11, 5);
  ImageReader reader;
  // Both origins are compared with the same picture, so the order of rows in the file must not
  // show in the result.
  ASSERT_EQ(DecodeBytes(DecodeTga, MakeTga(picture, type, bits, topLeft), reader), DECODE_OK);
  EXPECT_TRUE(SamePicture(PictureOf(reader), picture));
}

INSTANTIATE_TEST_SUITE_P(TypesDepthsOrigins, TgaLayout,
                         testing::Combine(testing::Values(uint8_t{2}, uint8_t{10}),
                                          testing::Values(16u, 24u, 32u), testing::Bool()),
                         [](const auto& info) {
                           // to_string widens the 8-bit type to a number, giving names such as
                           // type10_24bit_top_left.
                           return "type" + std::to_string(std::get<0>(info.param)) + "_" +
                                  std::to_string(std::get<1>(info.param)) + "bit_" +
                                  (std::get<2>(info.param) ? "top_left" : "bottom_left");
                         });

TEST(TgaDecoder, PixelBytesAreBlueGreenRed) {
  // An 18-byte header for one 24-bit pixel of type 2, then its bytes: the first, 0x10, ends up
  // lowest in the result.
  Bytes file{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 0x10, 0x20, 0x30, 0};
  ImageReader reader;
  ASSERT_EQ(DecodeBytes(DecodeTga, file, reader), DECODE_OK);
  EXPECT_EQ(reader.pixels[0], 0x302010u);
}

TEST(TgaDecoder, SkipsIdentificationFieldAndColourMap) {
  const Image picture = TestPattern(4, 3);
  Bytes file = MakeTga(picture, 2, 24, false);
  const Bytes id{'h', 'e', 'l', 'l', 'o'};
  const Bytes colourMap(2 * 3, 0x77);  // two 24-bit entries, not used by true colour
  file[0] = static_cast<uint8_t>(id.size());
  file[1] = 1;
  // The number of entries, low byte first, and the bits of each: 2 * 3 = 6 bytes for the decoder
  // to step over.
  file[5] = 2, file[6] = 0, file[7] = 24;
  // Both go in right behind the header, the colour map first, so that the identification field
  // then pushes it back. The pixels start at 18 + 5 + 6 = 29.
  file.insert(file.begin() + 18, colourMap.begin(), colourMap.end());
  file.insert(file.begin() + 18, id.begin(), id.end());
  ImageReader reader;
  ASSERT_EQ(DecodeBytes(DecodeTga, file, reader), DECODE_OK);
  EXPECT_TRUE(SamePicture(PictureOf(reader), picture));
}

// netpbm's writer stores bottom-left pictures with a one-byte identification field; alpha makes it
// write 32-bit pixels.
TEST(TgaDecoder, MatchesNetpbmFiles) {
  if (!HaveProgram("pamtotga")) GTEST_SKIP() << "netpbm's pamtotga is not installed";
  ScratchDir dir;
  const Image picture = RunFriendlyPattern(14, 9);
  WritePpm(dir.Path("in.ppm"), picture);
  WritePamWithAlpha(dir.Path("in.pam"), picture);
  for (const char* input : {"in.ppm", "in.pam"})
    for (const char* options : {"-rgb -norle", "-rgb"}) {
      SCOPED_TRACE(std::string(input) + " " + options);
      // A failing pamtotga ends the test here, before an incomplete out.tga is decoded.
      ASSERT_TRUE(
          RunShell(std::string("pamtotga ") + options + " " + dir.Path(input) + " > " + dir.Path("out.tga")));
      ImageReader reader;
      ASSERT_EQ(DecodeBytes(DecodeTga, ReadFileBytes(dir.Path("out.tga")), reader), DECODE_OK);
      EXPECT_TRUE(SamePicture(PictureOf(reader), picture));
    }
}

struct DamagedTga {
  const char* label;
  uint8_t type;
  // Changes the file in place and may also shorten or extend it; lambdas without captures convert
  // to this pointer.
  void (*damage)(Bytes& file);
  DecodeStatus expected;
};

class TgaDamage : public testing::TestWithParam<DamagedTga> {};

TEST_P(TgaDamage, GivesStatus) {
  Bytes file = MakeTga(RunFriendlyPattern(9, 4), GetParam().type, 24, false);
  GetParam().damage(file);
  ImageReader reader;
  EXPECT_EQ(DecodeBytes(DecodeTga, file, reader), GetParam().expected);
}

// The indices are header bytes: 0 is the identification length, 1 and 2 the colour map flag and
// image type, 12 to 15 width and height with the low byte first, 16 the depth. Clearing byte 12
// alone makes the width zero because 9 fits in it. The colour map case claims 65535 entries of 4
// bytes, far more than the file holds.
INSTANTIATE_TEST_SUITE_P(
    Files, TgaDamage,
    testing::Values(
        DamagedTga{"nineteen_bytes", 2, [](Bytes& f) { f.resize(19); }, DECODE_NOT_THIS_FORMAT},
        DamagedTga{"depth_8", 2, [](Bytes& f) { f[16] = 8; }, DECODE_UNSUPPORTED_DEPTH},
        DamagedTga{"depth_15", 2, [](Bytes& f) { f[16] = 15; }, DECODE_UNSUPPORTED_DEPTH},
        DamagedTga{"depth_48", 2, [](Bytes& f) { f[16] = 48; }, DECODE_UNSUPPORTED_DEPTH},
        DamagedTga{"colour_mapped", 2, [](Bytes& f) { f[2] = 1; }, DECODE_UNSUPPORTED_VARIANT},
        DamagedTga{"grey_rle", 2, [](Bytes& f) { f[2] = 11; }, DECODE_UNSUPPORTED_VARIANT},
        DamagedTga{"rows_missing", 2, [](Bytes& f) { f.resize(f.size() - 10); }, DECODE_NOT_THIS_FORMAT},
        DamagedTga{"taller_than_data", 2, [](Bytes& f) { f[14] = 40; }, DECODE_NOT_THIS_FORMAT},
        DamagedTga{"id_field_past_end", 2, [](Bytes& f) { f[0] = 200; }, DECODE_NOT_THIS_FORMAT},
        DamagedTga{"colour_map_past_end", 2, [](Bytes& f) { f[1] = 1, f[5] = f[6] = 0xFF, f[7] = 32; },
                   DECODE_NOT_THIS_FORMAT},
        DamagedTga{"zero_width", 2, [](Bytes& f) { f[12] = 0; }, DECODE_NO_PIXELS},
        DamagedTga{"rle_truncated", 10, [](Bytes& f) { f.resize(f.size() - 2); }, DECODE_NOT_THIS_FORMAT},
        DamagedTga{"rle_packets_after_the_image_ignored", 10,
                   [](Bytes& f) {
                     // A run of 128 more pixels. All 36 pixels are decoded by then, so it is not
                     // read and the status stays OK.
                     f.insert(f.end(), {0xFF, 1, 2, 3});
                   },
                   DECODE_OK},
        DamagedTga{"rle_last_run_too_long", 10, [](Bytes& f) { f[f.size() - 4] = 0xFF; },
                   DECODE_NOT_THIS_FORMAT},
        DamagedTga{"rle_last_literal_too_long", 10,
                   [](Bytes& f) {
                     // Removes the last packet, a run of three pixels stored as a count byte and
                     // one colour.
                     f.resize(f.size() - 4);
                     // A literal packet of 0x7F + 1 = 128 pixels, where only three are still
                     // wanted.
                     f.push_back(0x7F);
                     // All 384 bytes of the packet are supplied, so the status comes from its
                     // running past the image, not from missing data.
                     f.resize(f.size() + 128 * 3, 9);
                   },
                   DECODE_NOT_THIS_FORMAT},
        DamagedTga{"rle_huge_size_claimed", 10, [](Bytes& f) { f[12] = f[13] = f[14] = f[15] = 0xFF; },
                   DECODE_NOT_THIS_FORMAT}),
    [](const auto& info) { return std::string(info.param.label); });
}  // namespace
