#pragma once
// A grid of cells indexed [X0..X1, Y0..Y1] with bounded access: a read
// outside gives the caller's fallback, a write outside does nothing.
#include <cstdint>
#include <cstring>

template <typename T, int X0, int X1, int Y0, int Y1>
class CellGrid {
 public:
  static constexpr int kX0 = X0, kX1 = X1, kY0 = Y0, kY1 = Y1;
  static constexpr int kW = X1 - X0 + 1, kH = Y1 - Y0 + 1;

  static constexpr bool inside(int x, int y) { return x >= X0 && x <= X1 && y >= Y0 && y <= Y1; }
  T get(int x, int y, T outside) const { return inside(x, y) ? cells_[x - X0][y - Y0] : outside; }
  void set(int x, int y, T v) {
    if (inside(x, y)) cells_[x - X0][y - Y0] = v;
  }
  void fill(T v) {
    for (auto& col : cells_)
      for (auto& c : col) c = v;
  }

 private:
  T cells_[kW][kH] = {};  // column by column, as the map file stores them
};
