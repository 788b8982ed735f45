#pragma once
// The display: one 640 x 480 window (or none, headless) presenting a 16-bit
// back buffer. Two backends, picked at start: SDL (a window; the picture
// widened to a 32-bit streaming texture scaled to it, through a renderer the
// GPU accelerates or else SDL's software renderer) and headless (no window;
// flip counts frames). Headless when SHOOTER_HEADLESS=1 or
// display_use_headless(true).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/surface.h"

constexpr int SCREEN_W = 640;
constexpr int SCREEN_H = 480;

// Opens the window (caption "Тумики... Loading... :)", fixed single border,
// 640 x 480 client area) and initialises the display; false with the SDL
// error in *error.
bool display_start(std::string* error);
// Finalises the display and closes the window; safe to call twice.
void display_stop();

// The back buffer every frame draws into (640 x 480).
Surface& back_buffer();
// Initialised and not lost: a frame may draw.
bool display_can_draw();
// Presents the back buffer (no vertical-blank wait; the frame timer paces);
// a picture the screen shows already is not sent again.
void display_flip();
// What the window shows, as 32-bit 0xFFRRGGBB at the window's size, drawn
// again from the last flip's picture through the same path; empty headless.
std::vector<uint32_t> display_screen_pixels(int* w, int* h);

// Finalise: runs the finalise hook (surfaces freed), then cannot draw.
void display_finalize();
// Initialise: can draw again, then runs the initialise hook (surfaces created).
void display_initialize();
// The hooks the level's surface handlers put in (either may be empty); on a
// display that is initialised already the initialise hook runs at once.
void display_set_hooks(std::function<void()> on_initialize, std::function<void()> on_finalize);

// Drawn over the back buffer just before each flip (the message panel, error notices).
void display_set_overlay(std::function<void(Surface&)> draw);

// The renderer the frames go through ("headless" without a window).
std::string display_path_name();

bool display_is_fullscreen();
// Full screen stores the window placement and drops the border; windowed
// restores both. The caller finalises before and initialises after.
void display_set_fullscreen(bool on);
// No system cursor over the display (the game draws its own).
void hide_system_cursor();

// -- headless backend
void display_use_headless(bool on);
bool display_is_headless();
// Flips since start.
int display_flip_count();
// Pictures sent to the screen since start (flips of a changed picture).
int display_present_count();
// Writes the back buffer as a PNG; false with a message on failure.
bool display_save_png(const std::string& path, std::string* error);
