// The previewer's hold on the C library's random numbers, which the sparks draw: a frame played again
// must draw the very numbers it drew the first time.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "tools/view/frame_moment.h"

namespace {
std::array<int, 8> Draw() {
  std::array<int, 8> numbers;
  for (int& n : numbers) n = std::rand();
  return numbers;
}

TEST(RandomNumbersTest, SeedsAsTheLibraryDoesAndPutsBackWhatWasKept) {
  RandomNumbers random;
  std::srand(7);
  const std::array<int, 8> seeded = Draw();
  random.Seed(7);
  EXPECT_EQ(Draw(), seeded) << "Seed gives std::srand's numbers";

  random.Keep();
  const std::array<int, 8> kept = Draw();
  EXPECT_NE(Draw(), kept);
  random.PutBack();
  EXPECT_EQ(Draw(), kept) << "the numbers from the place kept";
  random.PutBack();
  EXPECT_EQ(Draw(), kept) << "again: putting back leaves the kept place as it was";
  std::srand(7);
  EXPECT_EQ(Draw(), seeded) << "a seed of the library's own still takes";
}
}  // namespace
