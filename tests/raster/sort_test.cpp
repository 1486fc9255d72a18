// Renderer::SortQueue: ascending keys, stable among equal keys, all four key bytes significant.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/renderer.h"

namespace {

class SortTest : public ::testing::Test {
 protected:
  SortTest() {
    renderer.maxPolygons = 3 * 5000;
    EXPECT_TRUE(renderer.AllocateBuffers(3));
  }

  // Queues entries numbered in order, then sorts them; returns the polygon numbers in sorted order.
  std::vector<uint32_t> Sort(const std::vector<uint32_t>& keys) {
    for (uint32_t i = 0; i < keys.size(); ++i) renderer.sortBuffer[0][i] = SortEntry{keys[i], i, nullptr};
    renderer.polygonCount = static_cast<uint32_t>(keys.size());
    renderer.SortQueue();
    std::vector<uint32_t> order;
    for (uint32_t i = 0; i < keys.size(); ++i) order.push_back(renderer.sortBuffer[0][i].polygon);
    return order;
  }

  Renderer renderer;
};

TEST_F(SortTest, OrdersByAscendingKeyKeepingQueueOrderAmongEqualKeys) {
  const std::vector<uint32_t> keys = {0x01020304, 5, 0x01020304, 0xFFFFFFFF, 0,
                                      0x00010000, 5, 0x01020303, 0x40000000};
  // 0 (4), 5 (1, then 6), 0x00010000 (5), 0x01020303 (7), 0x01020304 (0, then 2), 0x40000000 (8), max (3).
  EXPECT_EQ(Sort(keys), (std::vector<uint32_t>{4, 1, 6, 5, 7, 0, 2, 8, 3}));
}

TEST_F(SortTest, AgreesWithAStableSortOnManyKeys) {
  std::mt19937 random(7);
  std::vector<uint32_t> keys(5000);
  // Few distinct values in each byte, so that every pass has ties to keep in order.
  for (uint32_t& key : keys)
    key = (random() % 4) << 24 | (random() % 3) << 16 | (random() % 5) << 8 | (random() % 2);
  std::vector<uint32_t> expected(keys.size());
  for (uint32_t i = 0; i < expected.size(); ++i) expected[i] = i;
  std::stable_sort(expected.begin(), expected.end(),
                   [&](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
  EXPECT_EQ(Sort(keys), expected);
}

TEST_F(SortTest, AnEmptyQueueStaysEmpty) {
  EXPECT_TRUE(Sort({}).empty());
}

}  // namespace
