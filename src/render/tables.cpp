/*
 * Fills the distance and circle tables, which hold nothing useful until build_startup_tables has
 * run.
 */
#include "render/tables.h"

#include <cmath>
#include <cstdlib>

#include "world/numerics.h"

double dist_table[TABLE_SIZE + 1][TABLE_SIZE + 1];
int circle_table[TABLE_SIZE + 1][TABLE_SIZE + 1];

void build_startup_tables() {
  for (int i = 0; i <= TABLE_SIZE; ++i)
    for (int j = 0; j <= TABLE_SIZE; ++j) dist_table[i][j] = std::sqrt(double(i * i + j * j));
  for (auto& row : circle_table)
    for (int& c : row) c = 1000;
  // Largest radius first, so the smallest one that reaches a cell writes last.
  for (int r = TABLE_SIZE; r >= 0; --r) {
    for (int deg = 0; deg < 360; ++deg) {
      double t = deg * M_PI / 180.0;
      // Dropping the signs folds all four quadrants into one: radius 5 at 37 degrees rounds to (4,
      // 3), so that cell gets 5.
      int a = std::abs(round_half_even(r * std::cos(t)));
      int b = std::abs(round_half_even(r * std::sin(t)));
      if (a <= TABLE_SIZE && b <= TABLE_SIZE) circle_table[a][b] = r;
    }
  }
}
