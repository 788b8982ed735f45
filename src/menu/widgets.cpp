/*
 * Draws the menu's controls and tests them against the mouse as they are drawn, with no widget
 * objects kept between calls. Position and press come from input; results go into the caller's
 * value or into menu. The widgets share menu.edit_focus: a hovered text field takes it, a hovered
 * caption or key button clears it, and it selects the field that receives typed characters.
 */
#include "menu/widgets.h"

#include "menu/state.h"
#include "platform/display.h"
#include "platform/input.h"
#include "render/draw.h"
#include "render/text.h"
#include "sound/sound.h"

namespace {
// Sounds of the menu play at the listener: no distance, no pan.
void menu_sound(const char* name) { play_sound(name, 0, 0); }

// Each character counts 13 pixels, whatever its glyph's real width.
constexpr int BUTTON_CHAR_W = 13;
constexpr int SPIN_PLUS_X = 360, SPIN_MINUS_X = 390;

// One spinner button: hovered, and with a pending press, one step.
void spin_button(const char* picture, int x, int y, int& value, int step, bool allowed) {
  bool hovered = mouse_in_rect(x, y, 20, 20);
  if (hovered && input.mouse_left && allowed) {
    // The press stays set here, unlike in menu_text_button, so a later call that still finds it
    // moves the value another step.
    value += step;
    menu_sound("takep");
  }
  draw_picture(Target::screen, PictureName(picture, hovered ? 2 : 1), 0, x, y);
}
}  // namespace

bool mouse_in_rect(int x, int y, int w, int h) {
  return x <= input.mouse_x && input.mouse_x <= x + w && y < input.mouse_y && input.mouse_y < y + h;
}

bool menu_text_button(const std::string& text, int x, int y, int style) {
  int w = BUTTON_CHAR_W * static_cast<int>(text.size());
  if (mouse_in_rect(x, y - 15, w, 15)) style = 2;
  if (style == 2) menu.edit_focus = 0;
  // Style 2 doubles as the hover mark: a caller passing 2 would make the caption count as hovered
  // wherever the mouse is.
  bool clicked = style == 2 && input.mouse_left;
  draw_text(x, y, style, text);
  if (!clicked) return false;
  menu_sound("noammo");
  input.mouse_left = false;
  return true;
}

void menu_spin_number(const std::string& label, int& value, int y, int min, int max) {
  draw_text(240, y + 18, 1, label);
  draw_text(340, y + 18, 0, std::to_string(value));
  // The limit is tested before the step: with max 10, a 9 becomes 10 and the next press is
  // refused.
  spin_button("pg", SPIN_PLUS_X, y, value, +1, value < max);
  spin_button("mg", SPIN_MINUS_X, y, value, -1, value > min);
}

void menu_key_button(int slot, int x, int y, int base) {
  int state = mouse_in_rect(x, y, 20, 20) ? 1 : 0;
  if (state == 1) menu.edit_focus = 0;
  // The waiting slot overrides the hover, so clicking it again selects nothing. A newly clicked
  // slot is still drawn as hovered in this call and changes its picture in the next.
  if (slot == menu.key_bind_select) state = -1;
  if (state == 1 && input.mouse_left) menu.key_bind_select = slot;
  if (state == -1)
    draw_picture(Target::screen, "btn", 0, x - 5, y - 5);
  else
    draw_picture(Target::screen, "upr", state == 1 ? base + 7 : base, x, y);
}

void menu_text_field(EditField id, int x, int y, int width) {
  bool hovered = mouse_in_rect(x, y - 2, width, 18);
  if (hovered) menu.edit_focus = id;
  Canvas& c = back_buffer().canvas();
  c.pen_color = rgb(10, 150, 10);
  c.brush_color = hovered ? rgb(10, 110, 10) : rgb(10, 40, 10);
  c.brush_clear = false;
  c.rectangle(x, y - 2, x + width, y + 17);
  c.brush_clear = true;
  c.font.color = rgb(20, 200, 20);
  c.font.size = 10;
  c.font.bold = true;
  const std::string& text = menu.edit_fields[id];
  // The lobby password is never shown.
  c.text_out(x + 3, y, id == EDIT_PASSWORD ? std::string(text.size(), '*') : text);
  c.release();
}

void menu_box(int x1, int y1, int x2, int y2, TColor brush) {
  Canvas& c = back_buffer().canvas();
  c.pen_color = rgb(156, 99, 0);
  c.brush_color = brush;
  c.brush_clear = false;
  c.rectangle(x1, y1, x2, y2);
  c.release();
}
