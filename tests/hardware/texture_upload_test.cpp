// TexMap::Upload without a device: the services hand out memory in a chosen format, so the channel
// packing, the alpha sources and the freeing of the texels can be checked texel by texel.

#include "images/texture_upload.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "images/hardware_services.h"
#include "images/tex_map.h"

namespace {

// Stands in for the device's texture memory. The test chooses the two formats or a refusal
// beforehand, and afterwards reads back the stored bytes, the kind of texture requested and the
// call counts.
struct FakeDevice {
  TexelFormat plain = {}, alpha = {};
  std::vector<uint8_t> memory;
  int32_t pitch = 0;
  bool lastAlpha = false;
  int unlocks = 0;
  int releases = 0;
  bool refuse = false;
};
// The service callbacks are plain functions with no access to the fixture, so they reach the
// current test's device through this pointer.
FakeDevice* fake = nullptr;

// A refusal returns before anything is written to the texture or the counters.
bool FakeCreate(void*, uint32_t width, uint32_t height, bool alpha, LockedTexture* texture) {
  if (fake->refuse) return false;
  texture->format = alpha ? fake->alpha : fake->plain;
  // Rows padded by three bytes, so that a pitch mistake shows.
  fake->pitch = static_cast<int32_t>(width * texture->format.bitCount / 8 + 3);
  // For two 16-bit texels the pitch is 2 * 16 / 8 + 3 = 7 bytes. The 0xEE fill makes any write
  // into the padding visible.
  fake->memory.assign(size_t(fake->pitch) * height, 0xEE);
  fake->lastAlpha = alpha;
  // Just a non-null token: the fake unlock and release functions ignore their arguments.
  texture->surface = reinterpret_cast<DirectDrawSurface*>(fake);
  texture->bits = fake->memory.data();
  texture->pitch = fake->pitch;
  return true;
}

void FakeUnlock(const LockedTexture&) {
  ++fake->unlocks;
}

void FakeRelease(DirectDrawSurface*) {
  ++fake->releases;
}

constexpr HardwareServices FAKE_SERVICES = {nullptr, FakeCreate, FakeUnlock, FakeRelease, nullptr};

// The members are the bit count, then the red, green, blue and alpha masks. A zero alpha mask
// means the format stores no alpha.
constexpr TexelFormat F565 = {16, 0xF800, 0x7E0, 0x1F, 0};
constexpr TexelFormat F4444 = {16, 0xF00, 0xF0, 0xF, 0xF000};
constexpr TexelFormat F1555 = {16, 0x7C00, 0x3E0, 0x1F, 0x8000};
constexpr TexelFormat F8888 = {32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};
constexpr TexelFormat FX888 = {32, 0xFF0000, 0xFF00, 0xFF, 0};

class TextureUpload : public testing::Test {
 protected:
  TextureUpload() { fake = &device; }
  // The maps are released while fake is still set, because FakeRelease counts through it.
  ~TextureUpload() override {
    map.Release();
    source.Release();
    fake = nullptr;
  }

  // A 2 x 2 map of the given texels (row length 3, so that row mistakes show) and transmission bytes.
  static void Fill(TexMap& m, std::vector<uint32_t> texels, std::vector<uint8_t> transmission = {}) {
    m.width = m.height = 2;
    m.rowLength = 3;
    // An empty list leaves its pointer alone, so a map can have transmission without texels. The
    // arrays belong to the map from here on, and Upload or Release frees them. The third entry of
    // each row lies outside the picture, so 0xDEAD must not reach the texture.
    if (!texels.empty()) {
      m.texels = new uint32_t[6]{texels[0], texels[1], 0xDEAD, texels[2], texels[3], 0xDEAD};
    }
    if (!transmission.empty()) {
      m.transmission =
          new uint8_t[6]{transmission[0], transmission[1], 0, transmission[2], transmission[3], 0};
    }
  }

  uint32_t Texel(uint32_t x, uint32_t y, uint32_t bytes) const {
    uint32_t value = 0;
    // With a pitch of 7 the second row starts at an odd address, so the bytes are copied instead
    // of being read through a wider pointer.
    std::memcpy(&value, &device.memory[size_t(y) * device.pitch + x * bytes], bytes);
    return value;
  }

  FakeDevice device;
  TexMap map, source;
};

struct PackCase {
  TexelFormat format;
  uint32_t red, green, blue, alpha;
  uint32_t packed;
};

class PackTexels : public testing::TestWithParam<PackCase> {};

TEST_P(PackTexels, TopBitsOfEachChannelAtTheirMask) {
  const PackCase& c = GetParam();
  EXPECT_EQ(PackTexel(c.red, c.green, c.blue, c.alpha, c.format), c.packed);
}

// In F4444 each channel keeps its top four bits: alpha 0x78 gives 7, red 0x12 gives 1, green 0x34
// gives 3 and blue 0x56 gives 5, which makes 0x7135. In F1555 an alpha of 0x80 sets the top bit
// and 0x7F does not. The last case puts red in the low bits, so the position has to come from the
// mask and not from a fixed channel order.
INSTANTIATE_TEST_SUITE_P(
    Formats, PackTexels,
    testing::Values(PackCase{F565, 0xFF, 0xFF, 0xFF, 0, 0xFFFF}, PackCase{F565, 0xFF, 0, 0, 0, 0xF800},
                    PackCase{F565, 0x12, 0x34, 0x56, 0, (0x12 >> 3) << 11 | (0x34 >> 2) << 5 | (0x56 >> 3)},
                    PackCase{F4444, 0x12, 0x34, 0x56, 0x78, 0x7135},
                    PackCase{F1555, 0xFF, 0x80, 0x08, 0x80, 0xFE01},
                    PackCase{F1555, 0xFF, 0x80, 0x08, 0x7F, 0x7E01},
                    PackCase{F8888, 0x12, 0x34, 0x56, 0x78, 0x78123456},
                    PackCase{FX888, 0x12, 0x34, 0x56, 0x78, 0x00123456},
                    PackCase{{16, 0x1F, 0x7E0, 0xF800, 0}, 0xFF, 0, 0, 0, 0x1F}));

TEST_F(TextureUpload, ColourOnlyGoesIntoThePlainFormatAndFreesTheTexels) {
  device.plain = F565;
  Fill(map, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
  ASSERT_TRUE(map.Upload(&FAKE_SERVICES));
  EXPECT_FALSE(device.lastAlpha);
  EXPECT_EQ(device.unlocks, 1);
  EXPECT_EQ(map.texels, nullptr);
  EXPECT_NE(map.d3dTexture, nullptr);
  EXPECT_EQ(Texel(0, 0, 2), 0xF800u);
  EXPECT_EQ(Texel(1, 0, 2), 0x07E0u);
  EXPECT_EQ(Texel(0, 1, 2), 0x001Fu);
  EXPECT_EQ(Texel(1, 1, 2), 0xFFFFu);
  // Byte 4 is the first one after the two 2-byte texels of row 0.
  EXPECT_EQ(device.memory[4], 0xEE);  // the row padding is left alone
}

TEST_F(TextureUpload, ATransparencyMapIsAlphaOnlyFromItsTransmission) {
  device.alpha = F4444;
  // The texels are white, yet the colour bits come out as 0. Only the top four bits of each
  // transmission byte survive, so 0x3F becomes 3.
  Fill(map, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, {0x00, 0x80, 0xFF, 0x3F});
  ASSERT_TRUE(map.Upload(&FAKE_SERVICES));
  EXPECT_TRUE(device.lastAlpha);
  EXPECT_EQ(Texel(0, 0, 2), 0x0000u);  // colour bits 0
  EXPECT_EQ(Texel(1, 0, 2), 0x8000u);
  EXPECT_EQ(Texel(0, 1, 2), 0xF000u);
  EXPECT_EQ(Texel(1, 1, 2), 0x3000u);
}

TEST_F(TextureUpload, AMergedSourceGivesTheAlphaOfTheColours) {
  device.alpha = F8888;
  Fill(map, {0x112233, 0x445566, 0x778899, 0xAABBCC});
  // The source has no texels of its own. It lends its transmission bytes, texel by texel, as the
  // alpha of the other map.
  Fill(source, {}, {1, 2, 3, 4});
  map.alphaSource = &source;
  ASSERT_TRUE(map.Upload(&FAKE_SERVICES));
  EXPECT_TRUE(device.lastAlpha);
  EXPECT_EQ(Texel(0, 0, 4), 0x01112233u);
  EXPECT_EQ(Texel(1, 0, 4), 0x02445566u);
  EXPECT_EQ(Texel(0, 1, 4), 0x03778899u);
  EXPECT_EQ(Texel(1, 1, 4), 0x04AABBCCu);
}

TEST_F(TextureUpload, OneAndFiveBitsKeepTheTopBitOfTheAlpha) {
  device.alpha = F1555;
  Fill(map, {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000});
  Fill(source, {}, {0x7F, 0x80, 0, 0xFF});
  map.alphaSource = &source;
  ASSERT_TRUE(map.Upload(&FAKE_SERVICES));
  EXPECT_EQ(Texel(0, 0, 2), 0x7C00u);
  EXPECT_EQ(Texel(1, 0, 2), 0xFC00u);
  EXPECT_EQ(Texel(1, 1, 2), 0xFC00u);
}

TEST_F(TextureUpload, SecondUploadDoesNothing) {
  device.plain = FX888;
  Fill(map, {1, 2, 3, 4});
  ASSERT_TRUE(map.Upload(&FAKE_SERVICES));
  ASSERT_TRUE(map.Upload(&FAKE_SERVICES));
  // The second call reports success because the texture already exists, and it does not lock or
  // fill it again.
  EXPECT_EQ(device.unlocks, 1);
}

// Texels are given up only after a successful upload, so a refusal leaves the map as it was.
TEST_F(TextureUpload, ARefusedTextureKeepsTheTexels) {
  device.refuse = true;
  Fill(map, {1, 2, 3, 4});
  EXPECT_FALSE(map.Upload(&FAKE_SERVICES));
  EXPECT_NE(map.texels, nullptr);
  EXPECT_EQ(map.d3dTexture, nullptr);
}

// A display's services may be gone when its textures are freed (the default maps go after it).
TEST_F(TextureUpload, TheTextureGoesBackThroughTheServicesItCameFrom) {
  device.plain = FX888;
  Fill(map, {1, 2, 3, 4});
  {
    // This copy is gone when the block ends, so the map must have kept the release function itself
    // and not a pointer to the services.
    const HardwareServices services = FAKE_SERVICES;
    ASSERT_TRUE(map.Upload(&services));
  }
  map.Release();
  EXPECT_EQ(device.releases, 1);
  EXPECT_EQ(map.d3dTexture, nullptr);
  // A second Release finds no texture and must not hand it back twice.
  map.Release();
  EXPECT_EQ(device.releases, 1);
}

TEST_F(TextureUpload, NothingUploadsWithoutServices) {
  Fill(map, {1, 2, 3, 4});
  EXPECT_FALSE(map.Upload(nullptr));
  EXPECT_NE(map.texels, nullptr);
}

}  // namespace
