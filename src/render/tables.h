#pragma once
// Distance and circle lookup tables, built once at start-up and read by the
// level background painter.
constexpr int TABLE_SIZE = 50;

// dist_table[i][j] = sqrt(i*i + j*j).
extern double dist_table[TABLE_SIZE + 1][TABLE_SIZE + 1];
// circle_table[a][b] = the smallest radius 0..50 whose circle, sampled at every
// whole degree and rounded half to even, passes through (±a, ±b); 1000 if none.
extern int circle_table[TABLE_SIZE + 1][TABLE_SIZE + 1];

void build_startup_tables();
