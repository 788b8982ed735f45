/*
 * Checks the startup tables against known values and a brute-force search: circle_table[a][b] must
 * be the smallest radius whose circle, sampled at whole degrees, rounds to the cell (a, b), or
 * 1000 when no radius up to TABLE_SIZE reaches it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "render/tables.h"
#include "world/numerics.h"

namespace {
bool circle_reaches(int r, int a, int b) {
  for (int deg = 0; deg < 360; ++deg) {
    double t = deg * M_PI / 180.0;
    // Absolute values fold the four quadrants into one, so a and b are plain non-negative offsets.
    if (std::abs(round_half_even(r * std::cos(t))) == a && std::abs(round_half_even(r * std::sin(t))) == b) return true;
  }
  return false;
}
}  // namespace

TEST(StartupTables, KnownValues) {
  build_startup_tables();
  EXPECT_DOUBLE_EQ(dist_table[3][4], 5.0);
  EXPECT_DOUBLE_EQ(dist_table[0][0], 0.0);
  EXPECT_EQ(circle_table[0][0], 0);
  EXPECT_EQ(circle_table[50][50], 1000);
  EXPECT_EQ(circle_table[10][0], 10);
}

TEST(StartupTables, CircleTableIsSymmetricAndMinimal) {
  build_startup_tables();
  for (int a = 0; a <= TABLE_SIZE; ++a) {
    for (int b = 0; b <= TABLE_SIZE; ++b) {
      ASSERT_EQ(circle_table[a][b], circle_table[b][a]) << a << "," << b;
      int r = circle_table[a][b];
      if (r == 1000) {
        for (int k = 0; k <= TABLE_SIZE; ++k) ASSERT_FALSE(circle_reaches(k, a, b));
        continue;
      }
      ASSERT_TRUE(circle_reaches(r, a, b)) << a << "," << b;
      for (int k = 0; k < r; ++k) ASSERT_FALSE(circle_reaches(k, a, b)) << a << "," << b;
    }
  }
}
