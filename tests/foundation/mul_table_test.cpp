// MulTable against exact integer arithmetic, for all 65536 products.

#include "images/mul_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {
TEST(MulTable, EveryEntryIsTheFlooredProductOverTwoHundredFiftyFive) {
  BuildMulTable();
  int wrong = 0;
  std::string first;
  for (uint32_t a = 0; a < 256; ++a) {
    for (uint32_t b = 0; b < 256; ++b) {
      // Unsigned division drops the remainder: 50 x 50 = 2500 must give 9, where rounding would
      // give 10.
      if (MulRow(a)[b] == a * b / 255) continue;
      // Only the first mismatch is described, so a bad table gives one message.
      if (wrong++ == 0)
        first = std::to_string(a) + " x " + std::to_string(b) + " gives " + std::to_string(MulRow(a)[b]);
    }
  }
  EXPECT_EQ(wrong, 0) << "first wrong entry: " << first;
}
}  // namespace
