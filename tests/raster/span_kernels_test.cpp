// The vector span functions against the plain ones: the same pixels for every span length from 1 to 17
// and some longer (perspective spans around their change of segment length, with a short first
// segment of every length), at every start alignment, with coordinates that wrap, light ramps held at
// the channel's top and bottom, and depths on and around the fog's limits. Nothing may be written past
// a span's end.

#include "raster/span_kernels.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/raster_target.h"
#include "images/mul_table.h"

namespace {

constexpr uint32_t GUARD = 0xDEADBEEF;
constexpr int32_t LENGTHS[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,  13, 14,
                               15, 16, 17, 23, 31, 63, 64, 65, 71, 79, 88, 100, 127};
constexpr int32_t MAX_LENGTH = 127, MAX_OFFSET = 7;

TEST(MulTableTest, EveryProductIsTheVectorFormula) {
  BuildMulTable();
  for (uint32_t a = 0; a < 256; ++a)
    for (uint32_t b = 0; b < 256; ++b) ASSERT_EQ(MulRow(a)[b], ((a * b + 1) * 257) >> 16) << a << " x " << b;
}

std::vector<SpanKernelSet> VectorSets() {
  std::vector<SpanKernelSet> sets;
  for (SpanKernelSet set : {KERNELS_SSE2, KERNELS_AVX2})
    if (KernelsAvailable(set)) sets.push_back(set);
  return sets;
}

// Runs `draw` with the plain table and with every vector table on the same pixels, for every length and
// start offset, and compares the whole buffer, guard words included.
template <class Draw>
void ExpectSamePixels(const char* what, std::mt19937& random, const Draw& draw) {
  BuildMulTable();
  for (SpanKernelSet set : VectorSets()) {
    for (int32_t length : LENGTHS) {
      for (int32_t offset = 0; offset <= MAX_OFFSET; ++offset) {
        std::vector<uint32_t> start(MAX_LENGTH + MAX_OFFSET + 8, GUARD);
        for (int32_t i = 0; i < length; ++i) start[offset + i] = random();
        std::vector<uint32_t> plain = start, vector = start;
        const uint32_t seed = random();
        draw(PLAIN_KERNELS, plain.data() + offset, length, seed);
        draw(KernelsOf(set), vector.data() + offset, length, seed);
        ASSERT_EQ(plain, vector) << what << ", set " << int(set) << ", length " << length << ", offset "
                                 << offset;
      }
    }
  }
}

struct RampCase {
  float start[3], gradient[3];
};
// Inside the channel, rising into its top (held there), falling to 0 (held), and flat at the extremes.
constexpr RampCase RAMPS[] = {
    {{10, 128, 250}, {1.5f, -2.25f, 0.1f}},
    {{250, 255, 200}, {9.0f, 0.7f, 30.0f}},
    {{5, 0.5f, 100}, {-3.0f, -0.01f, -40.0f}},
    {{255.99f, 0, 255}, {0, 0, 0}},
};

struct CoordCase {
  uint32_t u, v, du, dv;
};
// Plain steps, steps that wrap every few pixels, backwards, and starts just before the wrap.
constexpr CoordCase COORDS[] = {
    {0x01000000, 0x02000000, 0x00800000, 0x00400000},
    {0x10000000, 0xF0000000, 0x3F123456, 0xC1234567},
    {0xFF800000, 0x00100000, 0xFF000001, 0x80000000},
    {0xFFFFFFFF, 0xFFFFFFFF, 1, 0},
};

std::vector<uint32_t> Texture(std::mt19937& random) {
  std::vector<uint32_t> texels(256 * 256);
  for (uint32_t& t : texels) t = random();  // top bytes set too: they must not reach the frame
  return texels;
}

TEST(SpanKernelsTest, FillWritesExactlyTheSpan) {
  std::mt19937 random(1);
  ExpectSamePixels("fill", random, [](const SpanKernels& k, uint32_t* p, int32_t n, uint32_t seed) {
    k.fill(p, static_cast<size_t>(n), seed);
  });
}

TEST(SpanKernelsTest, TexelsMatchThePlainWalk) {
  std::mt19937 random(2);
  const std::vector<uint32_t> texels = Texture(random);
  for (const CoordCase& c : COORDS)
    ExpectSamePixels("texels", random, [&](const SpanKernels& k, uint32_t* p, int32_t n, uint32_t) {
      k.texels(p, n, texels.data(), WrapCoords24{c.u, c.v, c.du, c.dv});
    });
}

TEST(SpanKernelsTest, LitTexelsAndLitFrameMatchThePlainProducts) {
  std::mt19937 random(3);
  const std::vector<uint32_t> texels = Texture(random);
  for (const RampCase& r : RAMPS) {
    for (const CoordCase& c : COORDS) {
      ExpectSamePixels("lit texels", random, [&](const SpanKernels& k, uint32_t* p, int32_t n, uint32_t) {
        k.litTexels(p, n, texels.data(), WrapCoords24{c.u, c.v, c.du, c.dv},
                    ToGouraud<8, 8, 8>(r.start, r.gradient, n, ROUND_UP));
      });
    }
    ExpectSamePixels("lit frame", random, [&](const SpanKernels& k, uint32_t* p, int32_t n, uint32_t) {
      k.lightFrame(p, n, ToGouraud<8, 8, 8>(r.start, r.gradient, n, ROUND_UP));
    });
    ExpectSamePixels("gouraud", random, [&](const SpanKernels& k, uint32_t* p, int32_t n, uint32_t) {
      k.gouraud(p, n, ToGouraud<16, 8, 8>(r.start, r.gradient, n, ROUND_UP));
    });
  }
}

// Depth from z0 to z1 across `length` pixels, texel coordinates from (u0, v0) to (u1, v1) texels.
struct PerspectiveCase {
  float z0, z1, u0, v0, u1, v1, length;
  PerspectiveRamp Ramp() const {
    const float w0 = 1.0f / z0, w1 = 1.0f / z1;
    return {{w0, u0 * w0, v0 * w0},
            {(w1 - w0) / length, (u1 * w1 - u0 * w0) / length, (v1 * w1 - v0 * w0) / length}};
  }
};
// Receding and approaching, coordinates far beyond one tile (past 2^31 in 8.24) and below 0, a
// coordinate that stands still, and a steep depth that bends the coordinates hard.
constexpr PerspectiveCase PERSPECTIVES[] = {
    {1.0f, 4.0f, 0.0f, 0.0f, 255.9f, 100.0f, 100.0f},
    {30.0f, 2.0f, -700.5f, 3000.25f, 90.0f, -20.0f, 64.0f},
    {5.0f, 5.0f, 12.0f, 40000.0f, 12.0f, 39000.0f, 17.0f},
    {0.5f, 200.0f, 1e5f, -1e5f, -1e5f, 1e5f, 50.0f},
};

TEST(SpanKernelsTest, PerspectiveTexelsMatchThePlainSegments) {
  std::mt19937 random(5);
  const std::vector<uint32_t> texels = Texture(random);
  for (const PerspectiveCase& c : PERSPECTIVES) {
    const PerspectiveRamp ramp = c.Ramp();
    ExpectSamePixels("perspective texels", random,
                     [&](const SpanKernels& k, uint32_t* p, int32_t n, uint32_t) {
                       k.perspectiveTexels(p, n, texels.data(), ramp);
                     });
    for (const RampCase& r : RAMPS)
      ExpectSamePixels(
          "perspective lit texels", random, [&](const SpanKernels& k, uint32_t* p, int32_t n, uint32_t) {
            const PerspectiveLitSpan span{p, n, ramp, ToGouraud<8, 8, 8>(r.start, r.gradient, n, ROUND_UP)};
            k.perspectiveLitTexels(&span, 1, texels.data());
          });
  }
}

// A batch is drawn as its spans one by one would be, whatever its size and however its spans differ:
// each row of the buffer holds one span, of its own length, ramp and light, between guard words.
TEST(SpanKernelsTest, PerspectiveLitBatchesMatchThePlainSpansOneByOne) {
  BuildMulTable();
  std::mt19937 random(6);
  const std::vector<uint32_t> texels = Texture(random);
  constexpr int32_t ROW = MAX_LENGTH + 8;
  for (SpanKernelSet set : VectorSets()) {
    for (int32_t size = 1; size <= PERSPECTIVE_SPAN_BATCH; ++size) {
      std::vector<uint32_t> start(static_cast<size_t>(size * ROW), GUARD);
      for (uint32_t& p : start) p = random() % 4 ? random() : GUARD;
      std::vector<uint32_t> plain = start, vector = start;
      const auto batch = [&](std::vector<uint32_t>& rows) {
        std::vector<PerspectiveLitSpan> spans;
        for (int32_t i = 0; i < size; ++i) {
          const int32_t count = LENGTHS[(i * 7 + size) % std::size(LENGTHS)];
          const RampCase& light = RAMPS[(i + size) % std::size(RAMPS)];
          spans.push_back({rows.data() + i * ROW + 1 + i % 4, count,
                           PERSPECTIVES[(i * 3 + size) % std::size(PERSPECTIVES)].Ramp(),
                           ToGouraud<8, 8, 8>(light.start, light.gradient, count, ROUND_UP)});
        }
        return spans;
      };
      PLAIN_KERNELS.perspectiveLitTexels(batch(plain).data(), size, texels.data());
      KernelsOf(set).perspectiveLitTexels(batch(vector).data(), size, texels.data());
      ASSERT_EQ(plain, vector) << "set " << int(set) << ", batch of " << size;
    }
  }
}

TEST(SpanKernelsTest, FogMatchesThePlainBlendAroundItsLimits) {
  BuildMulTable();
  struct FogCase {
    float start, end;
    uint32_t colour;
  };
  const FogCase cases[] = {
      {100, 200, 0x00406080},  {0, 1000000, 0x00FFFFFF},
      {50, 51, 0x00010203},     // a one-unit range: every weight from the top of its rounding
      {70, 70, 0x00FF0000},     // no range at all: near or fogged, nothing between
      {-10, 5e8f, 0x12345678},  // a colour with a top byte, written whole where the fog is full
  };
  std::mt19937 random(4);
  for (const FogCase& c : cases) {
    uint32_t part[256];
    for (uint32_t f = 0; f < 256; ++f) part[f] = ScaleChannels(MulRow(f), c.colour);
    const FogRamp fog{c.start, c.end, c.end - c.start, c.colour, part};
    const auto s = static_cast<int32_t>(c.start), e = static_cast<int32_t>(c.end);
    const int32_t special[] = {s - 1, s, s + 1, e - 1, e, e + 1, 0, FOG_DEPTH_FAR, (s + e) / 2};
    ExpectSamePixels("fog", random, [&](const SpanKernels& k, uint32_t* p, int32_t n, uint32_t seed) {
      std::mt19937 depthRandom(seed);
      std::vector<int32_t> depths(static_cast<size_t>(n));
      for (int32_t& d : depths)
        d = depthRandom() % 2
                ? special[depthRandom() % 9]
                : s + static_cast<int32_t>(depthRandom() % static_cast<uint32_t>(e - s + 3)) - 1;
      k.fog(p, depths.data(), n, fog);
    });
  }
}

}  // namespace
