#include "menu/text_entry.h"

#include <string>

#include "menu/state.h"
#include "render/state.h"
#include "world/session.h"

namespace {
constexpr char BACKSPACE = 8, ENTER = 13;
constexpr size_t SHORT_STRING_MAX = 255;

// Backspace takes the last character; control characters never enter (a
// line feed would split the settings line the name is stored in); a full
// text stays as it is.
void type_into(std::string& text, char ch) {
  if (ch == BACKSPACE) {
    if (!text.empty()) text.pop_back();
    return;
  }
  if (static_cast<unsigned char>(ch) < 32) return;
  if (text.size() < SHORT_STRING_MAX) text += ch;
}
}  // namespace

void FormKeyPress(char ch) {
  // Fields take typing only in the menu, however a game was started.
  if (session.game_mode == MODE_MENU && menu.edit_focus > 0 && menu.edit_focus <= MENU_EDIT_FIELDS)
    type_into(menu.edit_fields[menu.edit_focus], ch);
  // Holding a key types its character once into the chat line; the same
  // character is taken again once the repeat window has run out.
  if (render.chat.active && (ch == BACKSPACE || ch == ENTER || ch != render.chat.last_char))
    type_into(render.chat.text, ch);
  render.chat.last_char = ch;
  if (render.chat.repeat_timer < 0) render.chat.repeat_timer = 5;
}
