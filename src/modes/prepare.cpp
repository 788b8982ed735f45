/*
 * Turns the loaded map's cell codes into the tables the match plays with: items, power-ups, flags,
 * take points, hazards and spawn points. decode_cells reads layer 1 and fills the world and level
 * state, then clear_entity_codes wipes the codes it read. The background is built between the two
 * and the navigation graph after them. The wipe cannot be undone, so a second run on the same
 * layer would empty the tables; the map has to be loaded afresh first.
 */
#include "modes/prepare.h"

#include "bots/nav.h"
#include "level/state.h"
#include "render/background.h"
#include "world/numerics.h"
#include "world/state.h"

namespace {
// Each FIRST..LAST range is contiguous because decode_cells gets an item's kind by subtracting a
// fixed offset from its code. The ranges do not overlap, so a cell yields one object at most.
enum EntityCode {
  E_BFG = 11,
  E_WEAPON_FIRST = 12,
  E_WEAPON_LAST = 19,
  E_AMMO_FIRST = 20,
  E_AMMO_LAST = 25,
  E_HEALTH_SMALL = 30,
  E_HEALTH_MEDIUM = 31,
  E_HEALTH_MEGA = 32,
  E_ARMOUR_FIRST = 33,
  E_ARMOUR_LAST = 35,
  E_SPAWN = 40,
  E_QUAD = 41,
  E_GOD = 42,
  E_FLAG_GREEN = 43,
  E_FLAG_RED = 44,
  E_TAKE_POINT = 45,
  E_FLAG_BLUE = 46,
  E_HAZARD = 53,
};

// Indexed by code minus E_HEALTH_SMALL: 30 gives 5, 31 gives 10, 32 gives 12.
constexpr int kHealthValues[3] = {5, 10, 12};

// Derives the cell from the pixel position, so x and y must be set first. The division drops the
// offset inside the cell: x 45 gives cell 4, while a BFG decoded in column 4 has x 38 and so gets
// cell 3.
template <typename Item>
void set_cell(Item& it) {
  it.cell_x = static_cast<uint8_t>(it.x / 10);
  it.cell_y = static_cast<uint8_t>(it.y / 10);
}

void place_powerup(TPowerUp& pu, int cx, int cy) {
  pu.x = 10 * cx + 5;
  pu.y = 10 * cy + 1;
  pu.present = true;
  pu.held = false;
  ++world.powerup_count;
}

// Flags keep cell coordinates, not the pixel positions items use. Each colour has one record, so a
// later cell of the same colour replaces the earlier one.
void place_flag(int k, int cx, int cy) {
  TTeamFlag& f = world.team_flags[k];
  f.present = true;
  f.home_x = f.x = cx;
  f.home_y = f.y = cy;
}

// Steps 1..3: the objects of every entity code, numbered in column order.
void decode_cells() {
  world.take_point_count = 0;
  level.hazard_cells.fill(0);
  // Every slot is cleared, not just those the last map used, since this map may hold fewer items
  // and would otherwise keep leftovers.
  for (int i = 1; i <= MAX_ITEMS; ++i) {
    world.health_items[i].present = false;
    world.weapon_items[i].present = false;
    world.armor_items[i].present = false;
    world.ammo_items[i].present = false;
  }
  world.powerup_count = 0;
  // A level without these cells has none, whatever the previous level had:
  // a flag's home kept from the last level could still be taken there, and a
  // respawn on a map without spawn points reads spawn record 1.
  world.quad.present = world.god.present = false;
  for (int k = 1; k <= NUM_TEAMS; ++k) world.team_flags[k] = TTeamFlag{};
  for (TSpawnPoint& s : level.spawn_points) s = TSpawnPoint{};

  // Counts of this scan; objects beyond a table's room are ignored.
  int health = 0, weapons = 0, armour = 0, ammo = 0, spawns = 0;
  // Columns are the outer loop, so an item at (2, 9) gets a lower number than one at (3, 0). The
  // random phases are drawn in this order too.
  for (int cx = 0; cx <= level.map_w; ++cx)
    for (int cy = 0; cy <= level.map_h; ++cy) {
      const int code = cell_open(cx, cy);
      const int x = 10 * cx + 5, y = 10 * cy + 1;
      if ((code == E_BFG || (code >= E_WEAPON_FIRST && code <= E_WEAPON_LAST)) && weapons < MAX_ITEMS) {
        TWeaponItem& it = world.weapon_items[++weapons];
        it = TWeaponItem{};
        // Codes 12..19 become weapons 2..9; the BFG, code 11, is weapon 0.
        it.weapon = code == E_BFG ? 0 : code - 10;
        it.x = code == E_BFG ? 10 * cx - 2 : x;  // the BFG lies 7 px further left
        it.y = y;
        it.phase = random_int(256);
        it.present = true;
        set_cell(it);
      } else if (code >= E_AMMO_FIRST && code <= E_AMMO_LAST && ammo < MAX_ITEMS) {
        TAmmoItem& it = world.ammo_items[++ammo];
        it = TAmmoItem{};
        // Codes 20..25 become ammo slots 1..6.
        it.slot = code - 19;
        it.x = x;
        it.y = y;
        it.phase = random_int(256);
        it.present = true;
        set_cell(it);
      } else if (code >= E_HEALTH_SMALL && code <= E_HEALTH_MEGA && health < MAX_ITEMS) {
        THealthItem& it = world.health_items[++health];
        it = THealthItem{};
        it.value = kHealthValues[code - E_HEALTH_SMALL];
        it.x = x;
        it.y = y;
        it.present = true;
        set_cell(it);
      } else if (code >= E_ARMOUR_FIRST && code <= E_ARMOUR_LAST && armour < MAX_ITEMS) {
        TArmorItem& it = world.armor_items[++armour];
        it = TArmorItem{};
        // Codes 33..35 become classes 1..3.
        it.armor_class = code - 32;
        it.x = x;
        it.y = y;
        it.phase = random_int(256);
        it.present = true;
        set_cell(it);
      } else if (code == E_SPAWN && spawns < MAX_SPAWN_POINTS) {
        // Spawn points sit at the middle of the cell, 5 px down, where items sit 1 px down.
        level.spawn_points[++spawns] = TSpawnPoint{10 * cx + 5, 10 * cy + 5};
      } else if (code == E_QUAD) {
        place_powerup(world.quad, cx, cy);
      } else if (code == E_GOD) {
        place_powerup(world.god, cx, cy);
      } else if (code == E_FLAG_GREEN) {
        place_flag(3, cx, cy);
      } else if (code == E_FLAG_RED) {
        place_flag(1, cx, cy);
      } else if (code == E_FLAG_BLUE) {
        place_flag(2, cx, cy);
      } else if (code == E_TAKE_POINT && world.take_point_count < MAX_TAKE_POINTS) {
        TTakePoint& t = world.take_points[++world.take_point_count];
        t = TTakePoint{};
        t.x = cx;
        t.y = cy;
      } else if (code == E_HAZARD) {
        level.hazard_cells.set(cx, cy, 1);
      }
    }
  // The tables are filled from index 1, so each count is also the last index in use.
  level.spawn_count = spawns;
  world.health_item_count = health;
  world.weapon_item_count = weapons;
  world.armor_item_count = armour;
  world.ammo_item_count = ammo;
}

// Step 5: only walls and floors stay in layer 1.
void clear_entity_codes() {
  for (int cx = 0; cx <= level.map_w; ++cx)
    for (int cy = 0; cy <= level.map_h; ++cy) {
      const int code = cell_open(cx, cy);
      if (code != CELL_FLOOR && code != CELL_WALL && code != CELL_WALL3) level.map_cells.set(cx, cy, CELL_EMPTY);
    }
}
}  // namespace

void prepare_level_tables() {
  decode_cells();
  clear_entity_codes();
}

// The order matters: decoding needs the codes, and the graph is built once the layer holds only
// walls, floors and empty cells. With simulate_all set no graph is built.
void prepare_level() {
  decode_cells();
  build_level_background();  // sees the entity codes still in place
  clear_entity_codes();
  if (!world.simulate_all) build_nav_graph();
}
