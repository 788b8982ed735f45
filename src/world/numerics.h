#pragma once
// The game's numerics: Round is half to even, div truncates toward zero,
// angles are masked to 0..255, and one seedable random generator serves all.
#include <cmath>
#include <cstdint>

// Round half to even (the default floating-point rounding mode).
inline int round_half_even(double v) { return static_cast<int>(std::nearbyint(v)); }
// Angle in 1/256 turns, masked to 0..255 (also for negative values).
inline int angle256(int a) { return a & 255; }

// Uniform integer 0..n-1 of the game's generator; 0 when n <= 0.
int random_int(int n);
// Uniform real in [0, 1).
double random_real();
void random_seed(uint32_t seed);
// Seeds from the clock.
void random_randomize();

// Cosine and sine of an angle in 1/256 turns from the 256-step tables
// (the index is taken modulo 256).
double cos256(int a);
double sin256(int a);
