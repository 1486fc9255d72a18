/*
 * Checks DecodeIlbm with files from three sources: formats::EncodeIlbm, netpbm's ppmtoilbm, and
 * bytes put together or damaged here. Each test passes its bytes through DecodeBytes into a fresh
 * ImageReader, then looks at the status and, where the decode should succeed on an intact file, at
 * the pixels. The damage cases patch fixed offsets in the file that MakeIlbm builds for a 16 x 3
 * picture, so they depend on the encoder's chunk order and sizes.
 */
#include <gtest/gtest.h>

#include "formats/byte_writer.h"
#include "formats/iff_chunk.h"
#include "tests/images/image_fixtures.h"

namespace {
// A 24-plane file with an odd-sized ANNO chunk before the body, which readers must step over with its
// pad byte.
Bytes MakeIlbm(const Image& picture, bool packed = false) {
  return formats::EncodeIlbm(picture, {.packed = packed, .oddChunk = true});
}

TEST(IlbmDecoder, DecodesPlainAndPackedPlanes) {
  // ILBM plane rows are padded to 16 bits. Width 16 fills one word exactly, 7 leaves part of a
  // word unused, and 33 spills one pixel into a third word, giving 6 bytes per plane row.
  for (bool packed : {false, true})
    for (uint32_t width : {16u, 7u, 33u}) {
      SCOPED_TRACE(std::to_string(width) + (packed ? " packed" : " plain"));
      const Image picture = TestPattern(width, 5);
      ImageReader reader;
      ASSERT_EQ(DecodeBytes(DecodeIlbm, MakeIlbm(picture, packed), reader), DECODE_OK);
      EXPECT_TRUE(SamePicture(PictureOf(reader), picture));
    }
}

// The parameters are whether ppmtoilbm compresses the body, and the picture width in pixels.
class IlbmFromNetpbm : public testing::TestWithParam<std::tuple<bool, uint32_t>> {};

TEST_P(IlbmFromNetpbm, MatchesThePicture) {
  if (!HaveProgram("ppmtoilbm")) GTEST_SKIP() << "netpbm's ppmtoilbm is not installed";
  const auto [compressed, width] = GetParam();
  ScratchDir dir;
  const Image picture = TestPattern(width, 6);
  WritePpm(dir.Path("in.ppm"), picture);
  // -24force makes ppmtoilbm write 24 planes whatever colours the picture has, so the result does
  // not turn into a file with a palette.
  ASSERT_TRUE(RunShell(std::string("ppmtoilbm -24force ") + (compressed ? "-compress " : "-nocompress ") +
                       dir.Path("in.ppm") + " > " + dir.Path("out.iff") + " 2>/dev/null"));
  ImageReader reader;
  ASSERT_EQ(DecodeBytes(DecodeIlbm, ReadFileBytes(dir.Path("out.iff")), reader), DECODE_OK);
  EXPECT_TRUE(SamePicture(PictureOf(reader), picture));
}

INSTANTIATE_TEST_SUITE_P(CompressionAndWidths, IlbmFromNetpbm,
                         testing::Combine(testing::Bool(), testing::Values(32u, 21u, 300u)),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names and needs them to be unique, so flag and width are both spelled
                           // out, as in byterun1_w300.
                           return std::string(std::get<0>(info.param) ? "byterun1_" : "plain_") + "w" +
                                  std::to_string(std::get<1>(info.param));
                         });

TEST(IlbmDecoder, ByteRunPacketsFillPlaneRows) {
  // 16 pixels wide: two bytes per plane row. Red planes 0-7 repeat 0xFF (packet 0xFF = 2 copies), the
  // green planes are literal pairs, the blue planes a run of zeros; the result is red 255, green 0x0F.
  Bytes body;
  // The single image row is stored as 24 plane rows, lowest bit of red first. Planes 8-11 set the
  // low four bits of green and planes 12-15 leave the high four clear, which gives 0x0F. A literal
  // packet starts with its byte count minus one, so 0x01 is followed by two bytes.
  for (int plane = 0; plane < 24; ++plane) {
    if (plane < 8)
      body.insert(body.end(), {0xFF, 0xFF});
    else if (plane < 12)
      body.insert(body.end(), {0x01, 0xFF, 0xFF});
    else if (plane < 16)
      body.insert(body.end(), {0x01, 0x00, 0x00});
    else
      body.insert(body.end(), {0xFF, 0x00});
  }
  formats::ByteWriter out;
  {
    // The braces end the lifetime of form before Take collects the bytes.
    formats::IffChunk form(out, "FORM");
    out.Text("ILBM");
    formats::PutChunk(out, "BMHD", formats::IlbmBitmapHeader(16, 1, 24, 1));
    formats::PutChunk(out, "BODY", body);
  }
  const Bytes file = out.Take();
  ImageReader reader;
  ASSERT_EQ(DecodeBytes(DecodeIlbm, file, reader), DECODE_OK);
  for (uint32_t x = 0; x < 16; ++x) EXPECT_EQ(reader.pixels[x], 0xFF0F00u) << x;
}

// Turns MakeIlbm's 16 x 3 file into a ByteRun1 one whose plane rows are literal packets, then drops the
// last byte, in the middle of the last packet.
void PackBodyAndCutLastByte(Bytes& f) {
  // Byte 10 of the BMHD data is the compression field, and 1 selects ByteRun1.
  f[30] = 1;
  // Keeps everything up to and including the BODY chunk's 8-byte header and drops the plain plane
  // rows.
  f.resize(60);
  Bytes body;
  for (int planeRow = 0; planeRow < 24 * 3; ++planeRow) body.insert(body.end(), {0x01, 0x12, 0x34});
  body.pop_back();
  // The big-endian chunk size is set to the shortened body: 72 packets of 3 bytes less one is 215,
  // or 00 00 00 D7. Size and data therefore agree, and only the last packet is incomplete.
  f[56] = f[57] = 0;
  f[58] = static_cast<uint8_t>(body.size() >> 8);
  f[59] = static_cast<uint8_t>(body.size());
  f.insert(f.end(), body.begin(), body.end());
}

// One way to damage a good file and the status it should give. The label becomes the test name, so
// it must be unique.
struct DamagedIlbm {
  const char* label;
  void (*damage)(Bytes& file);
  DecodeStatus expected;
};

class IlbmDamage : public testing::TestWithParam<DamagedIlbm> {};

TEST_P(IlbmDamage, GivesStatus) {
  // Each case starts from a new file. A plane row of 16 pixels takes 2 bytes, so 3 rows of 24
  // planes give a body of 144 bytes; the case that claims height 9 would need 432.
  Bytes file = MakeIlbm(TestPattern(16, 3));
  GetParam().damage(file);
  ImageReader reader;
  EXPECT_EQ(DecodeBytes(DecodeIlbm, file, reader), GetParam().expected);
}

// Offsets into MakeIlbm's file: BMHD data at 20, ANNO chunk at 40, BODY chunk at 52, its data at 60.
INSTANTIATE_TEST_SUITE_P(
    Files, IlbmDamage,
    testing::Values(
        DamagedIlbm{"empty", [](Bytes& f) { f.clear(); }, DECODE_NOT_THIS_FORMAT},
        DamagedIlbm{"not_form", [](Bytes& f) { f[0] = 'X'; }, DECODE_NOT_THIS_FORMAT},
        DamagedIlbm{"no_ilbm", [](Bytes& f) { f[8] = 'X'; }, DECODE_NOT_THIS_FORMAT},
        DamagedIlbm{"ilbm_late",
                    [](Bytes& f) {
                      // Moves the ILBM tag from offset 8 to 10 and all chunks with it; the decoder
                      // is still expected to find them.
                      f.insert(f.begin() + 8, {'x', 'y'});
                    },
                    DECODE_OK},
        DamagedIlbm{"planes_8", [](Bytes& f) { f[28] = 8; }, DECODE_UNSUPPORTED_DEPTH},
        DamagedIlbm{"planes_32", [](Bytes& f) { f[28] = 32; }, DECODE_UNSUPPORTED_DEPTH},
        DamagedIlbm{"bmhd_cut", [](Bytes& f) { f.resize(26); }, DECODE_NOT_THIS_FORMAT},
        DamagedIlbm{"body_missing", [](Bytes& f) { f[52] = 'X'; }, DECODE_NOT_THIS_FORMAT},
        DamagedIlbm{"body_before_bmhd", [](Bytes& f) { f[12] = 'X'; }, DECODE_NOT_THIS_FORMAT},
        DamagedIlbm{"body_short", [](Bytes& f) { f.resize(f.size() - 1); }, DECODE_NOT_THIS_FORMAT},
        DamagedIlbm{"taller_than_body", [](Bytes& f) { f[23] = 9; }, DECODE_NOT_THIS_FORMAT},
        DamagedIlbm{"packed_body_ends_in_a_packet", PackBodyAndCutLastByte, DECODE_NOT_THIS_FORMAT},
        DamagedIlbm{"packed_body_far_too_short", [](Bytes& f) { f[30] = 1, f.resize(70); },
                    DECODE_NOT_THIS_FORMAT},
        DamagedIlbm{"chunk_size_huge", [](Bytes& f) { f[44] = 0x7F; }, DECODE_NOT_THIS_FORMAT},
        DamagedIlbm{"zero_width", [](Bytes& f) { f[20] = f[21] = 0; }, DECODE_NO_PIXELS},
        DamagedIlbm{"huge_size_claimed", [](Bytes& f) { f[20] = f[21] = f[22] = f[23] = 0xFF; },
                    DECODE_NOT_THIS_FORMAT}),
    [](const auto& info) { return std::string(info.param.label); });
}  // namespace
