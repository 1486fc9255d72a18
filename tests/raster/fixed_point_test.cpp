// The rasterizer's float-to-integer conversions: their rounding inside the integer's range, and the
// lowest value for NaN and magnitudes beyond it (texture coordinates of a map whose size is 0 or whose
// points lie at float's limits), which would otherwise be undefined.

#include "raster/fixed_point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
constexpr float INFINITE = std::numeric_limits<float>::infinity();
constexpr float BELOW_2_31 = 2147483520.0f;  // the largest float below 2^31

TEST(FixedPoint, CeilToIntRoundsUpInsideTheRangeAndGivesTheLowestValueOutside) {
  struct Case {
    float value;
    int32_t expected;
  };
  for (const Case& c : {Case{1.25f, 2}, Case{-1.25f, -1}, Case{3.0f, 3}, Case{-0.0f, 0},
                        Case{BELOW_2_31, 2147483520}, Case{-BELOW_2_31, -2147483520},
                        Case{2147483648.0f, INT32_MIN}, Case{1e30f, INT32_MIN}, Case{-1e30f, INT32_MIN},
                        Case{INFINITE, INT32_MIN}, Case{-INFINITE, INT32_MIN}, Case{NOT_A_NUMBER, INT32_MIN}})
    EXPECT_EQ(CeilToInt(c.value), c.expected) << c.value;
}

TEST(FixedPoint, FixedCoordinatesBeyondTheRangeWrapToZero) {
  struct Case {
    float value;
    Rounding rounding;
    int64_t fixed;
    uint32_t wrapped;
  };
  for (const Case& c :
       {Case{1.5f, ROUND_TRUNCATE, 0x1800000, 0x1800000},
        Case{-1.0f / 3, ROUND_TRUNCATE, -5592405, 0xFFAAAAAB},
        Case{-1.0f / 3, ROUND_UP, -5592405, 0xFFAAAAAB}, Case{1.0f / 3, ROUND_UP, 5592406, 5592406},
        Case{300.25f, ROUND_UP, 0x12C400000, 0x2C400000}, Case{1e30f, ROUND_UP, INT64_MIN, 0},
        Case{-1e30f, ROUND_TRUNCATE, INT64_MIN, 0}, Case{INFINITE, ROUND_UP, INT64_MIN, 0},
        Case{NOT_A_NUMBER, ROUND_UP, INT64_MIN, 0}}) {
    EXPECT_EQ(ToFixed(c.value, FIXED_8_24, c.rounding), c.fixed) << c.value;
    EXPECT_EQ(ToWrappedFixed(c.value, FIXED_8_24, c.rounding), c.wrapped) << c.value;
  }
}
}  // namespace
