#pragma once
// Immediate-mode menu widgets: each call draws its widget on the back buffer
// and, in the same call, tests it against the mouse and acts on a click.
#include <string>

#include "menu/state.h"
#include "platform/surface.h"

// x <= mouse_x <= x + w and y < mouse_y < y + h.
bool mouse_in_rect(int x, int y, int w, int h);
// A caption that is red while hovered; true in the frame it is clicked (the
// click is consumed, so one press acts on one button). Style 0 or 1.
bool menu_text_button(const std::string& text, int x, int y, int style);
// A label, the value and a plus and a minus button at a fixed column.
void menu_spin_number(const std::string& label, int& value, int y, int min, int max);
// A key-binding button: a click makes its slot wait for the next key.
void menu_key_button(int slot, int x, int y, int base);
// An editable box showing edit_fields[id]; hovering gives it the focus.
void menu_text_field(EditField id, int x, int y, int width);
// A panel of the options and help screens: an orange frame around a fill.
void menu_box(int x1, int y1, int x2, int y2, TColor brush);
