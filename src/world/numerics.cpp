/*
 * Supplies random numbers and 256-step trigonometry. All draws share one state, so an extra draw
 * anywhere shifts every later result for the same seed.
 */
#include "world/numerics.h"

#include <chrono>

namespace {
// xorshift-style 64-bit generator: small, fast and identical on every build.
uint64_t g_state = 0x9E3779B97F4A7C15ull;

uint64_t next() {
  // Only this sum is kept, wrapping as unsigned; the mixing works on a copy.
  uint64_t z = (g_state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

void random_seed(uint32_t seed) { g_state = seed; }

void random_randomize() {
  random_seed(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
}

int random_int(int n) {
  // Returns without a draw, so the sequence does not move on.
  if (n <= 0) return 0;
  return static_cast<int>((next() >> 11) % static_cast<uint64_t>(n));
}

// 53 random bits scaled by 2^-53, so the largest result stays just below 1.
double random_real() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

namespace {
struct Trig256 {
  double c[256], s[256];
  Trig256() {
    for (int i = 0; i < 256; ++i) {
      const double a = i * (2.0 * M_PI / 256.0);
      c[i] = std::cos(a);
      s[i] = std::sin(a);
    }
  }
};
const Trig256& trig256() {
  static const Trig256 t;
  return t;
}
}  // namespace

double cos256(int a) { return trig256().c[angle256(a)]; }
double sin256(int a) { return trig256().s[angle256(a)]; }
