#include "world/doors.h"

#include <algorithm>
#include <cmath>

#include "level/state.h"
#include "world/state.h"

namespace {
int door_count() { return std::clamp(level.door_count, 0, MAX_DOORS); }
int button_count() { return std::clamp(level.button_count, 0, MAX_BUTTONS); }
bool valid_door(int d) { return d >= 1 && d <= door_count(); }
}  // namespace

bool player_near_door(int d, int first, int last) {
  const TDoor& door = level.doors[d];
  const double cx = 10.0 * door.x + 5;
  const double top = 10.0 * door.y + 5, bottom = 10.0 * door.y + 10.0 * door.length + 10;
  for (int i = first; i <= last; ++i) {
    const TPlayer& pl = world.players[i];
    if (!pl.alive || pl.airborne) continue;
    if (std::fabs(pl.x - cx) < 30 && pl.y > top && pl.y < bottom) return true;
  }
  return false;
}

void move_door(int d) {
  TDoor& door = level.doors[d];
  const int full = 10 * door.length;
  if (door.close_timer > 0) --door.close_timer;
  if (door.close_timer == 0 && door.auto_close && door.opening == full) {
    door.direction = -1;
    door.close_timer = -1;
  }
  door.opening += 2 * door.direction;
  // The ends are clamped: a state applied late (or an odd opening) may step
  // past them, and a door must never run on beyond its travel.
  if (door.opening <= 0) {
    door.opening = 0;
    door.direction = 0;
    door.open = false;
  }
  if (door.direction == 1 && door.opening >= full - 2 && door.opening < full) door.close_timer = 10 * door.hold;
  if (door.opening >= full) {
    door.opening = full;
    door.direction = 0;
    door.open = true;
  }
}

bool player_touches_button(int i, int b) {
  const TButton& btn = level.buttons[b];
  const TPlayer& pl = world.players[i];
  const double bx = 10.0 * btn.x, by = 10.0 * btn.y;
  // Centre offsets and half sizes of the touch box per mount.
  struct Box {
    double ox, hx, oy, hy;
  };
  static const Box boxes[6] = {{0, 0, 0, 0},     {0, 10, 12, 13}, {5, 10, 20, 8},
                               {10, 10, 12, 13}, {5, 10, 5, 8},   {5, 13, 10, 13}};
  if (btn.mount < 1 || btn.mount > 5) return false;
  const Box& box = boxes[btn.mount];
  return std::fabs(pl.x - bx - box.ox) < box.hx && std::fabs(pl.y - by - box.oy) < box.hy;
}

void press_button(int b) {
  if (b < 1 || b > button_count()) return;
  const TButton& btn = level.buttons[b];
  // A button works whichever door record it names, door 0 and doors the map
  // lacks included (they never move); only a number past the table is ignored.
  if (btn.door > MAX_DOORS) return;
  TDoor& door = level.doors[btn.door];
  if (door.opening == 0 && btn.opens) door.direction = 1;
  if (door.opening == 10 * door.length && btn.closes) door.direction = -1;
}

void update_doors_and_buttons() {
  for (int d = 1; d <= door_count(); ++d) {
    TDoor& door = level.doors[d];
    if (!door.open && door.opening == 0 && door.auto_open && world.local_player == 1 &&
        player_near_door(d, 1, MAX_ACTIVE_PLAYERS))
      door.direction = 1;
    move_door(d);
  }
  for (int b = 1; b <= button_count(); ++b) {
    TButton& btn = level.buttons[b];
    if (btn.press_timer > 0) --btn.press_timer;
    if (world.local_player != 1) continue;
    for (int i = 1; i <= MAX_PLAYER_SLOTS; ++i) {
      if (!world.players[i].alive || !player_touches_button(i, b)) continue;
      btn.press_timer = 30;
      press_button(b);
    }
  }
}

void update_door_cells(int k) {
  if (!valid_door(k)) return;
  const TDoor& door = level.doors[k];
  for (int j = 1; j <= door.length; ++j) {
    const int v = door.opening - (door.length - j) * 10;
    level.map_cells.set(door.x, door.y + j - 1, v >= 10 ? CELL_EMPTY : CELL_WALL);
  }
}
