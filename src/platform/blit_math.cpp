/*
 * Copies RGB565 pixels, with zero as the transparent key in the blits, and widens rows to 32 bits.
 * The row functions choose an AVX2, SSE2 or plain loop; the vector loops take whole blocks and
 * leave the remainder to the same scalar tails used on other processors. blit_keyed clips its
 * rectangle and then works row by row through keyed_row. The scaled and rotated blits go the other
 * way, walking the clipped target and finding the source pixel for each target pixel, so enlarging
 * or turning leaves no holes. Pitch counts pixels, not bytes.
 */
#include "platform/blit_math.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {
// Branch-free: every target pixel is rewritten, with its own value where the
// source holds the key, so runs of any length cost the same.
void keyed_tail(uint16_t* d, const uint16_t* under, const uint16_t* s, int i, int n) {
  // Starts at the first pixel the vector loop left: for n = 35 the AVX2 loop stops at 32 and three
  // remain here.
  for (; i < n; ++i) d[i] = s[i] ? s[i] : under[i];
}

#if defined(__x86_64__) || defined(__i386__)
// The target attribute lets this one function use AVX2 in a build that does not require it, so it
// may be called only when kHaveAvx2 is true.
__attribute__((target("avx2"))) void keyed_row_avx2(uint16_t* d, const uint16_t* under, const uint16_t* s, int n) {
  const __m256i zero = _mm256_setzero_si256();
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    // Loaded before the store below, so under and d may be the same row.
    __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(under + i));
    // The mask is all ones where the source is zero. There the OR yields the old pixel; elsewhere
    // the old pixel is masked away and the source passes unchanged.
    __m256i key = _mm256_cmpeq_epi16(v, zero);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_or_si256(v, _mm256_and_si256(key, old)));
  }
  keyed_tail(d, under, s, i, n);
}

void keyed_row_sse2(uint16_t* d, const uint16_t* under, const uint16_t* s, int n) {
  const __m128i zero = _mm_setzero_si128();
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(under + i));
    __m128i key = _mm_cmpeq_epi16(v, zero);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_or_si128(v, _mm_and_si128(key, old)));
  }
  keyed_tail(d, under, s, i, n);
}

// Asked once during static initialisation, not for each row.
const bool kHaveAvx2 = __builtin_cpu_supports("avx2");
#endif

void widen_tail(uint32_t* d, const uint16_t* s, int i, int n) {
  for (; i < n; ++i) d[i] = xrgb8888_from_rgb565(s[i]);
}

#if defined(__x86_64__) || defined(__i386__)
// The same bit moves as xrgb8888_from_rgb565, eight pixels at a time.
__attribute__((target("avx2"))) inline __m256i widen8_avx2(__m256i v) {
  // Red's five bits move to the top of their byte and its upper three are repeated below, so that
  // full intensity becomes 255 rather than 248. For example, 16 becomes 132.
  const __m256i r = _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(v, _mm256_set1_epi32(0xF800)), 8),
                                    _mm256_slli_epi32(_mm256_and_si256(v, _mm256_set1_epi32(0xE000)), 3));
  // Green has six bits, so only its top two are repeated: 32 becomes 130.
  const __m256i g = _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(v, _mm256_set1_epi32(0x07E0)), 5),
                                    _mm256_srli_epi32(_mm256_and_si256(v, _mm256_set1_epi32(0x0600)), 1));
  const __m256i b = _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(v, _mm256_set1_epi32(0x001F)), 3),
                                    _mm256_srli_epi32(_mm256_and_si256(v, _mm256_set1_epi32(0x001C)), 2));
  return _mm256_or_si256(_mm256_or_si256(r, g), _mm256_or_si256(b, _mm256_set1_epi32(static_cast<int>(0xFF000000u))));
}

__attribute__((target("avx2"))) void widen_row_avx2(uint32_t* d, const uint16_t* s, int n) {
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    // Splitting into halves before widening keeps the pixels in order; the 256-bit unpack
    // instructions work within each half and would shuffle them.
    const __m256i lo = _mm256_cvtepu16_epi32(_mm256_castsi256_si128(v));
    const __m256i hi = _mm256_cvtepu16_epi32(_mm256_extracti128_si256(v, 1));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), widen8_avx2(lo));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i + 8), widen8_avx2(hi));
  }
  widen_tail(d, s, i, n);
}

// Expects one pixel in the low 16 bits of each 32-bit lane, with the upper bits zero.
inline __m128i widen4_sse2(__m128i v) {
  const __m128i r = _mm_or_si128(_mm_slli_epi32(_mm_and_si128(v, _mm_set1_epi32(0xF800)), 8),
                                 _mm_slli_epi32(_mm_and_si128(v, _mm_set1_epi32(0xE000)), 3));
  const __m128i g = _mm_or_si128(_mm_slli_epi32(_mm_and_si128(v, _mm_set1_epi32(0x07E0)), 5),
                                 _mm_srli_epi32(_mm_and_si128(v, _mm_set1_epi32(0x0600)), 1));
  const __m128i b = _mm_or_si128(_mm_slli_epi32(_mm_and_si128(v, _mm_set1_epi32(0x001F)), 3),
                                 _mm_srli_epi32(_mm_and_si128(v, _mm_set1_epi32(0x001C)), 2));
  return _mm_or_si128(_mm_or_si128(r, g), _mm_or_si128(b, _mm_set1_epi32(static_cast<int>(0xFF000000u))));
}

void widen_row_sse2(uint32_t* d, const uint16_t* s, int n) {
  const __m128i zero = _mm_setzero_si128();
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    // Interleaving with zero widens each pixel to 32 bits, since SSE2 has no direct instruction
    // for it.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), widen4_sse2(_mm_unpacklo_epi16(v, zero)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 4), widen4_sse2(_mm_unpackhi_epi16(v, zero)));
  }
  widen_tail(d, s, i, n);
}
#endif
}  // namespace

void rgb565_to_xrgb8888(uint32_t* d, const uint16_t* s, int n) {
#if defined(__x86_64__) || defined(__i386__)
  if (kHaveAvx2)
    widen_row_avx2(d, s, n);
  else
    widen_row_sse2(d, s, n);
#else
  widen_tail(d, s, 0, n);
#endif
}

void keyed_row_over(uint16_t* d, const uint16_t* under, const uint16_t* s, int n) {
#if defined(__x86_64__) || defined(__i386__)
  if (kHaveAvx2)
    keyed_row_avx2(d, under, s, n);
  else
    keyed_row_sse2(d, under, s, n);
#else
  keyed_tail(d, under, s, 0, n);
#endif
}

// With the target as its own background, transparent pixels keep what is already there.
void keyed_row(uint16_t* d, const uint16_t* s, int n) { keyed_row_over(d, d, s, n); }

void blit_keyed(Surface& dst, int x, int y, const uint16_t* src, int pitch, int w, int h) {
  int sx = 0, sy = 0;
  // What is cut off at the left or top is skipped in the source too: x = -3 with w = 10 gives sx =
  // 3, w = 7 and x = 0.
  if (x < 0) {
    sx = -x;
    w += x;
    x = 0;
  }
  if (y < 0) {
    sy = -y;
    h += y;
    y = 0;
  }
  w = std::min(w, dst.width() - x);
  h = std::min(h, dst.height() - y);
  // A rectangle wholly outside the target ends up with a size of zero or less.
  if (w <= 0 || h <= 0) return;
  for (int j = 0; j < h; ++j) keyed_row(dst.row(y + j) + x, src + static_cast<size_t>(sy + j) * pitch + sx, w);
}

void blit_scaled(Surface& dst, const Rect& r, const uint16_t* src, int pitch, int w, int h, int alpha) {
  const int rw = r.width(), rh = r.height();
  if (rw <= 0 || rh <= 0 || w <= 0 || h <= 0) return;
  // Only the loop bounds are clipped. Source positions are still measured from r, so a partly
  // hidden image keeps its scale and alignment.
  Rect c = dst.clip(r);
  // Scaling 4 source rows to 8, target rows 0 and 1 read source row 0, row 2 reads row 1 and row 7
  // reads row 3. The 64-bit product keeps large sizes from overflowing.
  for (int y = c.top; y < c.bottom; ++y) {
    // Nearest pixel: the source pixel under the centre of the target pixel.
    int sy = static_cast<int>((static_cast<int64_t>(2 * (y - r.top) + 1) * h) / (2 * rh));
    const uint16_t* srow = src + static_cast<size_t>(sy) * pitch;
    uint16_t* drow = dst.row(y);
    for (int x = c.left; x < c.right; ++x) {
      int sx = static_cast<int>((static_cast<int64_t>(2 * (x - r.left) + 1) * w) / (2 * rw));
      uint16_t p = srow[sx];
      if (!p) continue;
      drow[x] = alpha >= 255 ? p : blend565(p, drow[x], alpha);
    }
  }
}

namespace {
// Sine and cosine of a 1/256 turn, exact at the quarter turns so that a
// quarter-turned pattern lands on whole pixels.
void turn(int angle, double& c, double& s) {
  // The mask wraps any angle into one turn, negative ones included: -64 becomes 192.
  switch (angle & 255) {
    case 0:
      c = 1;
      s = 0;
      return;
    case 64:
      c = 0;
      s = 1;
      return;
    case 128:
      c = -1;
      s = 0;
      return;
    case 192:
      c = 0;
      s = -1;
      return;
    default: {
      double a = (angle & 255) * (2.0 * M_PI / 256.0);
      c = std::cos(a);
      s = std::sin(a);
    }
  }
}
// Narrows [lo, hi) to the steps t with 0 <= a0 + da * t < limit; false when none.
bool inside_steps(double a0, double da, int limit, int n, int& lo, int& hi) {
  // Clamped before the cast, because a tiny da can give a quotient too large for an int. The range
  // still reaches past both ends of the row.
  auto step = [n](double t) { return static_cast<int>(std::clamp(t, -1.0, n + 1.0)); };
  // The coordinate hardly changes along the row, so the whole row is either in or out.
  if (std::fabs(da) < 1e-12) {
    if (a0 < 0 || a0 >= limit) return false;
  } else if (da > 0) {
    // Rising: lo is the first step at or above 0, hi the first to reach limit. With a0 = -2.5, da
    // = 1 and limit = 4, steps 3 to 6 remain.
    lo = std::max(lo, step(std::ceil(-a0 / da)));
    hi = std::min(hi, step(std::ceil((limit - a0) / da)));
  } else {
    // Falling: the edges swap roles, and floor plus 1 excludes limit itself but keeps 0. With a0 =
    // 4.5, da = -1 and limit = 4, steps 1 to 4 remain.
    lo = std::max(lo, step(std::floor((limit - a0) / da) + 1));
    hi = std::min(hi, step(std::floor(-a0 / da) + 1));
  }
  return lo < hi;
}
}  // namespace

// Draws the w x h pattern stretched to dw x dh and turned about the point at fractions cx, cy of
// that rectangle, which lands on (x, y).
void blit_rotated(Surface& dst, int x, int y, int dw, int dh, double cx, double cy, int angle, const uint16_t* src,
                  int pitch, int w, int h) {
  if (dw <= 0 || dh <= 0 || w <= 0 || h <= 0) return;
  double c, s;
  turn(angle, c, s);
  // Bounding box of the turned rectangle.
  const double px = cx * dw, py = cy * dh;
  double minx = 1e18, maxx = -1e18, miny = 1e18, maxy = -1e18;
  // Bit 0 of k picks the right edge and bit 1 the bottom, giving the four corners.
  for (int k = 0; k < 4; ++k) {
    double u = ((k & 1) ? dw : 0) - px, v = ((k & 2) ? dh : 0) - py;
    double sx = x + u * c - v * s, sy = y + u * s + v * c;
    minx = std::min(minx, sx);
    maxx = std::max(maxx, sx);
    miny = std::min(miny, sy);
    maxy = std::max(maxy, sy);
  }
  Rect box = dst.clip({static_cast<int>(std::floor(minx)), static_cast<int>(std::floor(miny)),
                       static_cast<int>(std::ceil(maxx)) + 1, static_cast<int>(std::ceil(maxy)) + 1});
  if (box.width() <= 0 || box.height() <= 0) return;
  // Target pixel centre -> point of the w x h pattern, stepped along each row
  // in 32.32 fixed point over the span of the row that falls inside it.
  const double kx = static_cast<double>(w) / dw, ky = static_cast<double>(h) / dh;
  // One target pixel to the right moves the source point by this much. At a quarter turn du is 0
  // and a target row follows a source column.
  const double du = c * kx, dv = -s * ky;
  const int n = box.width();
  for (int ty = box.top; ty < box.bottom; ++ty) {
    const double ox = box.left + 0.5 - x, oy = ty + 0.5 - y;
    // The offset from the pivot is turned back by the angle, shifted to the rectangle's corner and
    // scaled to pattern pixels.
    const double u0 = (ox * c + oy * s + px) * kx;
    const double v0 = (-ox * s + oy * c + py) * ky;
    int lo = 0, hi = n;  // steps t in [lo, hi) keep 0 <= u < w and 0 <= v < h
    // The second call narrows the span left by the first, so both coordinates hold within it.
    if (!inside_steps(u0, du, w, n, lo, hi) || !inside_steps(v0, dv, h, n, lo, hi)) continue;
    constexpr double kOne = 4294967296.0;
    // Starting from the exact position at lo limits the accumulated stepping error to one span.
    // The upper 32 bits are the pixel index.
    int64_t u = static_cast<int64_t>((u0 + du * lo) * kOne), v = static_cast<int64_t>((v0 + dv * lo) * kOne);
    const int64_t su = static_cast<int64_t>(du * kOne), sv = static_cast<int64_t>(dv * kOne);
    uint16_t* drow = dst.row(ty) + box.left;
    for (int t = lo; t < hi; ++t, u += su, v += sv) {
      // Rounding at a span's ends may step one past an edge: clamp, never read outside.
      int iu = std::clamp(static_cast<int>(u >> 32), 0, w - 1);
      int iv = std::clamp(static_cast<int>(v >> 32), 0, h - 1);
      uint16_t p = src[static_cast<size_t>(iv) * pitch + iu];
      drow[t] = p ? p : drow[t];  // a select, not a branch: sprite edges are unpredictable
    }
  }
}
