/*
 * Pins the generator to its first three values for one seed, then samples another seed for the
 * range 0 to kRandMax.
 */
#include <gtest/gtest.h>

#include "host/random.h"

TEST(Random, FifteenBitSequenceFromSeed) {
  host::SeedRandom(1);
  // The classic 214013/2531011 sequence for seed 1.
  EXPECT_EQ(host::Random(), 41);
  EXPECT_EQ(host::Random(), 18467);
  EXPECT_EQ(host::Random(), 6334);
  host::SeedRandom(12345);
  for (int i = 0; i < 1000; ++i) {
    int v = host::Random();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, host::kRandMax);
  }
}
