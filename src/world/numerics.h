#pragma once
// The game's numerics: Round is half to even, div truncates toward zero,
// angles are masked to 0..255, and one seedable random generator serves all.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

// Round half to even (the default floating-point rounding mode).
inline int round_half_even(double v) { return static_cast<int>(std::nearbyint(v)); }
// Angle in 1/256 turns, masked to 0..255 (also for negative values).
inline int angle256(int a) { return a & 255; }
// a + b held within the 32-bit range: a map script may set health, armour,
// frags, ammunition and timer counts to either end of it.
inline int add_saturated(int a, int b) {
  return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(a) + b, INT_MIN, INT_MAX));
}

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
