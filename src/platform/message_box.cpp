/*
 * Draws a Yes/No box into the back buffer and runs a nested main loop until it is answered.
 * ask_yes_no copies the screen, lays the box out once, then hands run_modal three lambdas: one
 * turns input into answer, one tests whether answer is set, one repaints. The saved copy is both
 * the backdrop of each repaint and what is put back at the end. A headless run returns before any
 * of the drawing.
 */
#include "platform/message_box.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/display.h"
#include "platform/errors.h"
#include "platform/main_loop.h"
#include "platform/text.h"

namespace {
std::function<void()> opened_hook;
std::function<bool(const std::string&, const std::string&)> headless_answer;
bool box_open = false;

// Ties box_open to a scope, so the headless return, the normal return and an exception each clear
// it. A copy would clear the flag early when destroyed, hence no copying.
struct OpenBox {
  OpenBox() { box_open = true; }
  ~OpenBox() { box_open = false; }
  OpenBox(const OpenBox&) = delete;
  OpenBox& operator=(const OpenBox&) = delete;
};

constexpr int kBoxW = 440, kPad = 12, kButtonW = 90, kButtonH = 24;
constexpr TColor kFace = rgb(212, 208, 200), kTitle = rgb(10, 36, 106), kInk = rgb(0, 0, 0);

// Words of text laid into lines no wider than width.
std::vector<std::string> wrap(Canvas& c, const std::string& text, int width) {
  std::vector<std::string> lines;
  std::string line;
  size_t i = 0;
  while (i < text.size()) {
    size_t j = text.find(' ', i);
    if (j == std::string::npos) j = text.size();
    std::string word = text.substr(i, j - i);
    std::string tried = line.empty() ? word : line + " " + word;
    // A line breaks only when it already holds something, so a word wider than width gets a line
    // to itself and sticks out instead of being split.
    if (!line.empty() && c.text_width(tried) > width) {
      lines.push_back(line);
      line = word;
    } else {
      line = tried;
    }
    // Steps over the space. A second space in a row yields an empty word, which widens the gap
    // inside a line and vanishes at the start of one.
    i = j + 1;
  }
  // Empty text still gives one empty line.
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

bool inside(const Rect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }
}  // namespace

void set_message_box_opened(std::function<void()> fn) { opened_hook = std::move(fn); }
void set_headless_answer(std::function<bool(const std::string&, const std::string&)> fn) {
  headless_answer = std::move(fn);
}

bool message_box_open() { return box_open; }

bool ask_yes_no(const std::string& caption, const std::string& text) {
  // Nothing nests: each box would keep a screen and a loop of its own.
  if (box_open) return false;
  const OpenBox open;
  // The flag is already set here, so a box asked for from inside the hook is refused.
  if (opened_hook) run_guarded("message box", opened_hook);
  if (display_is_headless()) return headless_answer ? headless_answer(caption, text) : false;

  Surface& screen = back_buffer();
  const Surface saved = screen;  // the game's picture and canvas state, put back after
  Canvas& c = screen.canvas();
  // Set before wrap and text_height, which measure with this font.
  c.font = Font{"Verdana", 8, false, kInk};
  const std::vector<std::string> lines = wrap(c, text, kBoxW - 2 * kPad);
  const int line_h = c.text_height("Ag") + 2;
  const int title_h = line_h + 6;
  // With line_h 15 and two lines of text: title 21, then 12 + 30 + 12 + 24 + 12, 111 in all.
  const int box_h = title_h + kPad + static_cast<int>(lines.size()) * line_h + kPad + kButtonH + kPad;
  const Rect box{(SCREEN_W - kBoxW) / 2, (SCREEN_H - box_h) / 2, (SCREEN_W + kBoxW) / 2, (SCREEN_H + box_h) / 2};
  const int by = box.bottom - kPad - kButtonH;
  const Rect yes{SCREEN_W / 2 - kButtonW - 6, by, SCREEN_W / 2 - 6, by + kButtonH};
  const Rect no{SCREEN_W / 2 + 6, by, SCREEN_W / 2 + 6 + kButtonW, by + kButtonH};
  const std::string yes_text = w1251("Да"), no_text = w1251("Нет");

  // -1 means undecided and keeps the loop running. Only 1 counts as Yes below, so a loop that ends
  // undecided answers No.
  int answer = -1;
  auto on_input = [&](const InputEvent& e) {
    if (e.kind == InputEvent::mouse_down && e.button == BUTTON_LEFT) {
      if (inside(yes, e.x, e.y)) answer = 1;
      if (inside(no, e.x, e.y)) answer = 0;
    } else if (e.kind == InputEvent::key_down) {
      if (e.key == 13 || e.key == 'Y') answer = 1;
      if (e.key == 27 || e.key == 'N') answer = 0;
    }
  };
  auto button = [&](const Rect& r, const std::string& label) {
    c.pen_color = kInk;
    c.brush_color = kFace;
    c.brush_clear = false;
    c.rectangle(r.left, r.top, r.right, r.bottom);
    c.brush_clear = true;
    c.text_out(r.left + (r.width() - c.text_width(label)) / 2, r.top + (r.height() - c.text_height(label)) / 2, label);
  };
  auto redraw = [&] {
    // Not keyed, so black pixels of the game's picture are restored too and nothing of the
    // previous repaint remains.
    copy_rect(screen, 0, 0, saved, {0, 0, saved.width(), saved.height()}, false);
    c.pen_color = kInk;
    c.brush_color = kFace;
    c.brush_clear = false;
    c.rectangle(box.left, box.top, box.right, box.bottom);
    c.brush_color = kTitle;
    c.fill_rect({box.left + 1, box.top + 1, box.right - 1, box.top + title_h});
    c.brush_clear = true;
    c.font.bold = true;
    c.font.color = rgb(255, 255, 255);
    c.text_out(box.left + 6, box.top + 4, caption);
    // Back to the plain font: the lines were measured with it, and the button labels are centred
    // by it.
    c.font.bold = false;
    c.font.color = kInk;
    int y = box.top + title_h + kPad;
    for (const std::string& l : lines) {
      c.text_out(box.left + kPad, y, l);
      y += line_h;
    }
    button(yes, yes_text);
    button(no, no_text);
    display_flip();
  };
  main_loop.run_modal(
      on_input, [&] { return answer >= 0; }, redraw);
  screen = saved;
  return answer == 1;
}
