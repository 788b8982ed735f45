/*
 * Fills the mode_hooks table, through which the game modes reach settings, menu fields and the
 * message panel.
 */
#include "app/mode_hooks.h"

#include "app/state.h"
#include "menu/settings.h"
#include "menu/state.h"
#include "modes/hooks.h"

namespace {
void show_panel(const std::string& lines) {
  app.codepanel_visible = true;
  app.memo1_text = lines;
}
}  // namespace

void install_mode_hooks() {
  mode_hooks.save_game_choices = [] { save_game_choice_settings(); };
  mode_hooks.save_sheep_record = [](int k) { save_sheep_record(k); };
  mode_hooks.show_panel = show_panel;
  // Read at each call, so it returns the address as typed at that moment.
  mode_hooks.join_host = [] { return menu.edit_fields[EDIT_ADDRESS]; };
  mode_hooks.clear_notice = [] { menu.menu_notice.clear(); };
  // Zero means that no edit field has the focus.
  mode_hooks.clear_edit_focus = [] { menu.edit_focus = 0; };
  mode_hooks.show_local_address = [](const std::string& address) { app.launcher_address = address; };
}
