#pragma once
// Text on the screen: canvas text in the menu's colours, the sprite fonts,
// and the message log and floating-text steps of the drawing half.
#include <string>

// Canvas text: "Verdana" 10 bold, transparent, colour by style (0 normal,
// 1 highlighted, 2 hovered or pressed, 3 as 0); top-left at (x, y - 15).
void draw_text(int x, int y, int style, const std::string& text);
void draw_text_fwd(int x, int y, int style, const std::string& text);
// Sprite-font text laid right to left: the last character's picture starts
// at x; "font1" (upper case and space, 14 px), "font2" (the rest, 11 px).
void draw_bitmap_text(int x, int y, const std::string& text);
// The message log: rows count down and fade from green 229 to 80.
void draw_console_lines();
// Floating texts count down and are written at their screen points.
void draw_float_texts();
