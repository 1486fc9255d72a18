/*
 * Checks DecodeJpeg against outside programs. JPEG is lossy, so the reference is not the original
 * picture but what djpeg makes of the same cjpeg file, and the two must agree exactly. The CMYK
 * test takes its reference samples from ImageMagick and combines them through the multiplication
 * table. The damage cases alter a cjpeg file and look only at the status.
 */
#include <gtest/gtest.h>

#include "images/mul_table.h"
#include "tests/images/image_fixtures.h"

namespace {
class JpegDecoder : public testing::Test {
 protected:
  // Runs once before the first test of a suite, so the table is filled before MulRow is used.
  static void SetUpTestSuite() { BuildMulTable(); }
  void SetUp() override {
    if (!HaveProgram("cjpeg") || !HaveProgram("djpeg"))
      GTEST_SKIP() << "libjpeg-turbo-progs is not installed";
  }

  // Compresses the test pattern with cjpeg and decodes it back with djpeg for the reference.
  void MakeJpeg(const std::string& cjpegOptions, Bytes& jpeg, Image& reference) {
    // Neither 37 nor 23 is a multiple of 8, so the blocks at the right and bottom edges are only
    // partly covered by the picture.
    WritePpm(dir.Path("in.ppm"), TestPattern(37, 23));
    ASSERT_TRUE(RunShell("cjpeg " + cjpegOptions + " " + dir.Path("in.ppm") + " > " + dir.Path("out.jpg")));
    ASSERT_TRUE(RunShell("djpeg " + dir.Path("out.jpg") + " > " + dir.Path("ref.pnm")));
    jpeg = ReadFileBytes(dir.Path("out.jpg"));
    reference = ReadPnm(dir.Path("ref.pnm"));
    // ReadPnm reports trouble as an empty picture, which this catches.
    ASSERT_EQ(reference.width, 37u);
  }

  ScratchDir dir;
};

TEST_F(JpegDecoder, MatchesDjpeg) {
  // Covers baseline and progressive files, full-resolution chroma with restart markers, a single
  // grey channel, and RGB stored without conversion to YCbCr.
  for (const char* options :
       {"-quality 90", "-quality 40 -progressive", "-sample 1x1 -restart 1", "-grayscale", "-rgb"}) {
    SCOPED_TRACE(options);
    Bytes jpeg;
    Image reference;
    MakeJpeg(options, jpeg, reference);
    ImageReader reader;
    ASSERT_EQ(DecodeBytes(DecodeJpeg, jpeg, reader), DECODE_OK);
    EXPECT_TRUE(SamePicture(PictureOf(reader), reference));
  }
}

TEST_F(JpegDecoder, CmykIsMultipliedOutFromInvertedSamples) {
  if (!HaveProgram("convert")) GTEST_SKIP() << "ImageMagick's convert is not installed";
  WritePpm(dir.Path("in.ppm"), TestPattern(19, 11));
  ASSERT_TRUE(
      RunShell("convert " + dir.Path("in.ppm") + " -colorspace CMYK -quality 95 " + dir.Path("cmyk.jpg")));
  // The decoded CMYK samples, un-inverted by ImageMagick, are the reference for the product.
  ASSERT_TRUE(RunShell("convert -define jpeg:dct-method=islow " + dir.Path("cmyk.jpg") +
                       " -depth 8 cmyk:" + dir.Path("samples.cmyk")));
  const Bytes samples = ReadFileBytes(dir.Path("samples.cmyk"));
  ASSERT_EQ(samples.size(), 19u * 11u * 4u);
  ImageReader reader;
  ASSERT_EQ(DecodeBytes(DecodeJpeg, ReadFileBytes(dir.Path("cmyk.jpg")), reader), DECODE_OK);
  ASSERT_EQ(reader.width, 19u);
  for (size_t i = 0; i < size_t{19} * 11; ++i) {
    const uint8_t* cmyk = &samples[i * 4];
    // ImageMagick's samples count ink, so 255 minus a sample is light. With cyan 55 and black 0,
    // the expected red is entry 200 of row 255.
    const uint8_t* black = MulRow(255 - cmyk[3]);
    const uint32_t expected =
        uint32_t{black[255 - cmyk[0]]} << 16 | uint32_t{black[255 - cmyk[1]]} << 8 | black[255 - cmyk[2]];
    ASSERT_EQ(reader.pixels[i], expected) << "pixel " << i;
  }
  // And the picture is still recognisably the one that went in.
  const Image original = TestPattern(19, 11);
  // The loop above only shows agreement with ImageMagick's reading of the file. This compares red
  // of the first pixel with the source pattern, with a margin of 12 because compression is lossy.
  EXPECT_NEAR(static_cast<int>(reader.pixels[0] >> 16 & 0xFF),
              static_cast<int>(original.pixels[0] >> 16 & 0xFF), 12);
}

// Offset of the frame header's height field (two bytes, then two of width), or 0.
size_t FrameSizeOffset(const Bytes& jpeg) {
  for (size_t i = 0; i + 8 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) return i + 5;
  return 0;
}

struct DamagedJpeg {
  const char* label;
  void (*damage)(Bytes& file);
  DecodeStatus expected;
};

// WithParamInterface adds the parameter to a fixture that already derives from testing::Test;
// TestWithParam would bring in that base a second time.
class JpegDamage : public JpegDecoder, public testing::WithParamInterface<DamagedJpeg> {};

// A fatal library error ends the decode, not the process.
TEST_P(JpegDamage, GivesStatus) {
  Bytes jpeg;
  Image reference;
  // Each case damages a newly made file, so no change carries over to another.
  MakeJpeg("-quality 75", jpeg, reference);
  GetParam().damage(jpeg);
  ImageReader reader;
  EXPECT_EQ(DecodeBytes(DecodeJpeg, jpeg, reader), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, JpegDamage,
    testing::Values(
        DamagedJpeg{"empty", [](Bytes& f) { f.clear(); }, DECODE_NOT_THIS_FORMAT},
        DamagedJpeg{"not_a_jpeg",
                    [](Bytes& f) {
                      f.assign({'B', 'M', 1, 2, 3, 4, 5, 6});
                    },
                    DECODE_NOT_THIS_FORMAT},
        DamagedJpeg{"start_marker_only", [](Bytes& f) { f.resize(2); }, DECODE_NOT_THIS_FORMAT},
        DamagedJpeg{"header_cut", [](Bytes& f) { f.resize(FrameSizeOffset(f) + 2); }, DECODE_NOT_THIS_FORMAT},
        DamagedJpeg{"garbage_after_start", [](Bytes& f) { std::fill(f.begin() + 2, f.begin() + 40, 0x5A); },
                    DECODE_NOT_THIS_FORMAT},
        DamagedJpeg{"zero_height", [](Bytes& f) { f[FrameSizeOffset(f)] = f[FrameSizeOffset(f) + 1] = 0; },
                    DECODE_NOT_THIS_FORMAT},
        DamagedJpeg{"absurd_size",
                    [](Bytes& f) {
                      // 60000 is below libjpeg's limit of 65500 per side, so the header alone is
                      // acceptable. At 4 bytes each, the 3.6 billion pixels would take 14.4 GB,
                      // and the expected status is the one for missing pixels.
                      const size_t at = FrameSizeOffset(f);
                      f[at] = f[at + 2] = 0xEA;  // 60000 x 60000
                      f[at + 1] = f[at + 3] = 0x60;
                    },
                    DECODE_NO_PIXELS},
        // Truncated scan data is finished by the library with a warning, as libjpeg does for any source.
        DamagedJpeg{"scan_cut", [](Bytes& f) { f.resize(f.size() * 2 / 3); }, DECODE_OK},
        DamagedJpeg{"end_marker_missing", [](Bytes& f) { f.resize(f.size() - 2); }, DECODE_OK}),
    [](const auto& info) { return std::string(info.param.label); });
}  // namespace
