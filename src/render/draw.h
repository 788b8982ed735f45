#pragma once
// Drawing helpers of the game over the platform's surfaces and image list:
// pictures are found by name and drawn by pattern onto the screen or a level
// surface. A name the list does not hold draws nothing (the start-up check
// reports missing names). Tests can record every picture draw.
#include <string>
#include <string_view>
#include <vector>

#include "platform/display.h"
#include "platform/surface.h"

enum class Target { screen, map, background };

// The 2000 x 1000 (or larger) level surfaces, kept across level changes.
extern Surface map_surface;
extern Surface background_surface;

Surface& target_surface(Target t);

void draw_picture(Target t, std::string_view name, int pattern, int x, int y);
void draw_picture_rotated(Target t, std::string_view name, int pattern, int x, int y, int w, int h, double cx,
                          double cy, int angle);
void draw_picture_stretched(Target t, std::string_view name, int pattern, const Rect& r);
void draw_picture_alpha(Target t, std::string_view name, int pattern, const Rect& r, int alpha);

// A pattern drawn with its colour key into map_surface (the level picture).
void draw_map_picture(const std::string& name, int pattern, int x, int y);

// Single pixels, clipped.
inline void screen_pixel(int x, int y, TColor c) { back_buffer().put(x, y, rgb565_from_tcolor(c)); }
void map_pixel(int x, int y, TColor c);

// A name made of a prefix and a number ("w" + 7 -> "w7") without allocating.
struct PictureName {
  char text[24];
  PictureName(std::string_view prefix, int n, std::string_view suffix = {});
  operator std::string_view() const { return text; }
};

// -- recording (tests)
struct DrawCall {
  enum Kind { plain, rotated, stretched, alpha } kind;
  Target target;
  std::string name;
  int pattern;
  int x, y, w, h;  // plain: w, h 0; stretched and alpha: x, y, w, h of the rectangle
  double cx, cy;   // rotated: the pivot as fractions
  int angle;       // rotated: 1/256 turn; alpha: the alpha
};
void draw_recording(bool on);
const std::vector<DrawCall>& draw_calls();
void clear_draw_calls();
