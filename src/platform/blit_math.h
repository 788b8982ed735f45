#pragma once
// Inner loops of the picture draws; a pattern is given by its first pixel,
// the row pitch of its picture and its size. All clip to dst; colour 0 is skipped.
#include <cstdint>

#include "platform/surface.h"

// n RGB565 pixels as 32-bit 0xFFRRGGBB, each channel widened by repeating
// its top bits (31 -> 255, 63 -> 255), as the screenshots widen them.
void rgb565_to_xrgb8888(uint32_t* d, const uint16_t* s, int n);
inline uint32_t xrgb8888_from_rgb565(uint16_t p) {
  const uint32_t v = p;
  return 0xFF000000u | ((v & 0xF800) << 8) | ((v & 0xE000) << 3) | ((v & 0x07E0) << 5) | ((v & 0x0600) >> 1) |
         ((v & 0x001F) << 3) | ((v & 0x001C) >> 2);
}

// Copies n pixels, skipping colour 0.
void keyed_row(uint16_t* d, const uint16_t* s, int n);
// n pixels of s, and of under where s holds colour 0 (under may be d).
void keyed_row_over(uint16_t* d, const uint16_t* under, const uint16_t* s, int n);
void blit_keyed(Surface& dst, int x, int y, const uint16_t* src, int pitch, int w, int h);
// Scaled into r (nearest pixel); alpha 255 writes, below blends.
void blit_scaled(Surface& dst, const Rect& r, const uint16_t* src, int pitch, int w, int h, int alpha);
// Scaled to dw x dh and turned clockwise by angle/256 of a turn about the
// point (cx * dw, cy * dh), which lands on (x, y).
void blit_rotated(Surface& dst, int x, int y, int dw, int dh, double cx, double cy, int angle, const uint16_t* src,
                  int pitch, int w, int h);
// One channel-wise blend of two RGB565 pixels, alpha 0..255 of s, each
// channel (s * alpha + d * (255 - alpha)) / 255 rounded; inline, as text
// blends every edge pixel of every glyph.
inline uint16_t blend565(uint16_t s, uint16_t d, int a) {
  auto mix = [a](int sc, int dc) {
    int v = sc * a + dc * (255 - a) + 128;  // exact division by 255, rounded
    return (v + (v >> 8)) >> 8;
  };
  int r = mix(s >> 11, d >> 11);
  int g = mix((s >> 5) & 63, (d >> 5) & 63);
  int b = mix(s & 31, d & 31);
  return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}
