#include "net/snapshot.h"

#include <algorithm>

#include "level/state.h"
#include "modes/state.h"
#include "net/bit_stream.h"
#include "net/world_view.h"
#include "render/state.h"
#include "world/numerics.h"
#include "world/physics.h"
#include "world/state.h"

namespace {

// (2031 div 8) + 1 = 254 bytes.
constexpr int MAX_SNAPSHOT_BITS = MAX_SNAPSHOT_BYTES * 8 - 1;

constexpr int POS_BITS = 11;
constexpr int ANGLE_BITS = 11;
constexpr int DROPPED_BITS = 2 * POS_BITS + uint_bits(4);
constexpr int BFG_BITS = 2 * POS_BITS + ANGLE_BITS + 8;
constexpr int SHOT_BITS = 2 * POS_BITS + ANGLE_BITS;
constexpr int GRENADE_BITS = 2 * POS_BITS + 2 * REAL_BITS + ANGLE_BITS;
constexpr int RAIL_BITS = 5 + 1 + 4 * POS_BITS;
constexpr int EFFECT_BITS = 2 * POS_BITS + 5;
constexpr int PLAYER_MOVE_BITS = 2 * POS_BITS + 2 * REAL_BITS + ANGLE_BITS + 2 + 3 + 7 + NUM_WEAPONS;
constexpr int PLAYER_REST_BITS = 7 + 2 + 6 + 4 + 8 + 8 + 8 + 10 + EVENT_KINDS;
constexpr int MAX_EFFECT_KIND = 31;  // 5 bits

// Lists of the wire and their count fields.
enum ShotList { L_BFG, L_BLASTER, L_GRENADE, L_ROCKET, L_BOLT, L_COUNT };
constexpr int list_cap[L_COUNT] = {63, 63, 63, 63, 127};
constexpr int list_bits[L_COUNT] = {BFG_BITS, SHOT_BITS, GRENADE_BITS, SHOT_BITS, SHOT_BITS};

int fit(int v, int lo, int hi) { return std::clamp(v, lo, hi); }
int fit_uint(int v, int w) { return fit(v, 0, (1 << w) - 1); }
int fit_int(int v, int w) { return fit(v, -((1 << (w - 1)) - 1), (1 << (w - 1)) - 1); }
int fit_pos(double v) {
  if (!(v > 0)) return 0;
  if (v > 2047) return 2047;
  return round_half_even(v);
}

int item_count(int n) { return fit(n, 0, MAX_ITEMS); }
int powerups() { return fit(world.powerup_count, 0, 2); }
int doors() { return fit(level.door_count, 0, MAX_DOORS); }
int buttons() { return fit(level.button_count, 0, MAX_BUTTONS); }
int take_points() { return fit(world.take_point_count, 0, MAX_TAKE_POINTS); }
bool listener_ok(int l) { return l >= 1 && l <= EVENT_LISTENERS; }

int list_count(int l) {
  switch (l) {
    case L_BFG: return view.bfg_view.count;
    case L_BLASTER: return view.blaster_view.count;
    case L_GRENADE: return view.grenade_view.count;
    case L_ROCKET: return view.rocket_view.count;
    default: return view.bolt_view.count;
  }
}

void list_pos(int l, int k, int& x, int& y) {
  switch (l) {
    case L_BFG: x = view.bfg_view.e[k].x, y = view.bfg_view.e[k].y; return;
    case L_BLASTER: x = view.blaster_view.e[k].x, y = view.blaster_view.e[k].y; return;
    case L_GRENADE: x = view.grenade_view.e[k].x, y = view.grenade_view.e[k].y; return;
    case L_ROCKET: x = view.rocket_view.e[k].x, y = view.rocket_view.e[k].y; return;
    default: x = view.bolt_view.e[k].x, y = view.bolt_view.e[k].y; return;
  }
}

// What one snapshot will carry; sized before a bit is written.
struct PackPlan {
  int recipient = 0;
  bool full = false;
  int effects = 0;  // entries of the recipient's list with a kind that fits
  int dropped = 0, rails = 0;
  int slots[MAX_ACTIVE_PLAYERS + 1] = {};
  int slot_count = 0;
  bool keep[L_COUNT][MAX_BOLTS + 1] = {};
  int kept[L_COUNT] = {};
};

struct Candidate {
  long long d2;
  int list, index;
};

PackPlan plan;
Candidate candidates[4 * 100 + MAX_BOLTS];

int player_bits(int p) {
  bool move = plan.full || p != plan.recipient;
  return 5 + (move ? PLAYER_MOVE_BITS : 0) + PLAYER_REST_BITS;
}

int fixed_bits() {
  int bits = item_count(world.weapon_item_count) + item_count(world.ammo_item_count) +
             item_count(world.health_item_count) + item_count(world.armor_item_count) + powerups();
  bits += 7 + 5;
  for (int t = 1; t <= NUM_TEAMS; ++t)
    if (world.team_flags[t].present) bits += 5;
  bits += 2 * take_points();
  if (level.team_game) bits += 3 * 10;
  bits += 2 * doors() + buttons();
  bits += 6 + 6 + 6 + 6 + 7 + 6 + 7 + 4;  // the count fields
  return bits;
}

// Chooses what fits: the player blocks first, then the one-shot lists, then
// the projectiles nearest to the recipient.
void make_plan(int recipient, bool full) {
  plan = PackPlan{};
  plan.recipient = recipient ? recipient : world.local_player;
  plan.full = full;

  if (listener_ok(plan.recipient)) {
    const TEffectList& fx = world.effect_lists[plan.recipient];
    for (int k = 1; k <= std::min<int>(fx.count, EFFECT_LIST_SIZE); ++k)
      if (fx.kind[k] <= MAX_EFFECT_KIND) ++plan.effects;
  }
  plan.dropped = fit(view.dropped_view_count, 0, MAX_DROPPED_WEAPONS);
  plan.rails = fit(view.rail_view.count, 0, MAX_VIEW_RAILS);
  for (int p = 1; p <= MAX_ACTIVE_PLAYERS; ++p)
    if (world.slot_active[p]) plan.slots[++plan.slot_count] = p;

  int bits = fixed_bits() + plan.effects * EFFECT_BITS + plan.dropped * DROPPED_BITS +
             plan.rails * RAIL_BITS;
  for (int i = 1; i <= plan.slot_count; ++i) bits += player_bits(plan.slots[i]);

  // Only an implausibly busy level gets here: its one-shot lists go first,
  // then player blocks from the highest slot.
  while (bits > MAX_SNAPSHOT_BITS && plan.effects > 0) --plan.effects, bits -= EFFECT_BITS;
  while (bits > MAX_SNAPSHOT_BITS && plan.dropped > 0) --plan.dropped, bits -= DROPPED_BITS;
  while (bits > MAX_SNAPSHOT_BITS && plan.rails > 0) --plan.rails, bits -= RAIL_BITS;
  while (bits > MAX_SNAPSHOT_BITS && plan.slot_count > 0)
    bits -= player_bits(plan.slots[plan.slot_count--]);

  int room = std::max(0, MAX_SNAPSHOT_BITS - bits);
  int total = 0;
  bool within_caps = true;
  for (int l = 0; l < L_COUNT; ++l) {
    total += list_count(l) * list_bits[l];
    within_caps = within_caps && list_count(l) <= list_cap[l];
  }
  if (within_caps && total <= room) {
    for (int l = 0; l < L_COUNT; ++l) {
      for (int k = 1; k <= list_count(l); ++k) plan.keep[l][k] = true;
      plan.kept[l] = list_count(l);
    }
    return;
  }

  int rx = 0, ry = 0;
  if (plan.recipient >= 1 && plan.recipient <= MAX_PLAYER_SLOTS) {
    rx = fit_pos(world.players[plan.recipient].x);
    ry = fit_pos(world.players[plan.recipient].y);
  }
  int n = 0;
  for (int l = 0; l < L_COUNT; ++l) {
    for (int k = 1; k <= list_count(l); ++k) {
      int x, y;
      list_pos(l, k, x, y);
      long long dx = x - rx, dy = y - ry;
      candidates[n++] = Candidate{dx * dx + dy * dy, l, k};
    }
  }
  std::sort(candidates, candidates + n, [](const Candidate& a, const Candidate& b) {
    if (a.d2 != b.d2) return a.d2 < b.d2;
    if (a.list != b.list) return a.list < b.list;
    return a.index < b.index;
  });
  for (int i = 0; i < n; ++i) {
    const Candidate& c = candidates[i];
    if (plan.kept[c.list] >= list_cap[c.list] || list_bits[c.list] > room) continue;
    plan.keep[c.list][c.index] = true;
    ++plan.kept[c.list];
    room -= list_bits[c.list];
  }
}

void put_pos(BitWriter& w, int x, int y) {
  w.put_uint(fit_uint(x, POS_BITS), POS_BITS);
  w.put_uint(fit_uint(y, POS_BITS), POS_BITS);
}
void put_angle(BitWriter& w, int a) { w.put_int(fit_int(a, ANGLE_BITS), ANGLE_BITS); }

template <int N>
void put_shots(BitWriter& w, const TViewList<N>& list, int l, int count_bits) {
  w.put_bits(plan.kept[l], count_bits);
  for (int k = 1; k <= list.count; ++k) {
    if (!plan.keep[l][k]) continue;
    put_pos(w, list.e[k].x, list.e[k].y);
    put_angle(w, list.e[k].angle);
  }
}

void put_player(BitWriter& w, int p) {
  const TPlayer& pl = world.players[p];
  w.put_bits(p, 5);
  if (plan.full || p != plan.recipient) {
    w.put_uint(fit_pos(pl.x), POS_BITS);
    w.put_uint(fit_pos(pl.y), POS_BITS);
    w.put_real(pl.vx);
    w.put_real(pl.vy);
    put_angle(w, pl.aim);
    w.put_bits(fit(pl.facing + 1, 0, 2), 2);
    w.put_bits(fit_uint(pl.state, 3), 3);
    w.put_bits(fit_uint(pl.anim, 7), 7);
    for (int k = 0; k < NUM_WEAPONS; ++k) w.put_bool(pl.has_weapon[k]);
  }
  w.put_bits(fit_uint(pl.cooldown, 7), 7);
  w.put_bits(fit_uint(pl.team, 2), 2);
  w.put_bits(fit_uint(pl.skin, 6), 6);
  int weapon = fit(pl.weapon, 0, NUM_WEAPONS - 1);
  w.put_bits(weapon, 4);
  w.put_bits(fit(pl.health, 0, 255), 8);
  w.put_bits(fit(pl.armour, 0, 255), 8);
  w.put_bits(fit(pl.ammo[weapon_ammo_type[weapon]], 0, 255), 8);
  w.put_uint(fit_uint(pl.frags + 20, 10), 10);
  for (int k = 1; k <= EVENT_KINDS; ++k)
    w.put_bool(listener_ok(plan.recipient) && world.player_event_flags[plan.recipient][p][k]);
}

void write_snapshot(BitWriter& w) {
  for (int k = 1; k <= item_count(world.weapon_item_count); ++k) w.put_bool(view.view_weapon_present[k]);
  for (int k = 1; k <= item_count(world.ammo_item_count); ++k) w.put_bool(view.view_ammo_present[k]);
  for (int k = 1; k <= item_count(world.health_item_count); ++k) w.put_bool(view.view_health_present[k]);
  for (int k = 1; k <= item_count(world.armor_item_count); ++k) w.put_bool(view.view_armor_present[k]);
  if (powerups() >= 1) w.put_bool(view.quad_present);
  if (powerups() >= 2) w.put_bool(view.god_present);

  w.put_bits(plan.dropped, 7);
  for (int k = 1; k <= plan.dropped; ++k) {
    const TDroppedView& d = view.dropped_view[k];
    put_pos(w, d.x, d.y);
    w.put_uint(fit(d.kind, 0, NUM_WEAPONS - 1), 4);
  }

  w.put_bits(fit_uint(world.quad.holder, 5), 5);
  for (int t = 1; t <= NUM_TEAMS; ++t)
    if (world.team_flags[t].present) w.put_bits(fit_uint(world.team_flags[t].carrier, 5), 5);
  for (int k = 1; k <= take_points(); ++k) w.put_bits(fit_uint(world.take_points[k].team, 2), 2);
  if (level.team_game)
    for (int t = 1; t <= NUM_TEAMS; ++t) w.put_uint(fit_uint(world.team_scores[t] + 20, 10), 10);
  for (int k = 1; k <= doors(); ++k) w.put_bool(view.door_triggers[k][1]);
  for (int k = 1; k <= doors(); ++k) w.put_bool(view.door_triggers[k][2]);
  for (int k = 1; k <= buttons(); ++k) w.put_bool(view.button_pressed[k]);

  w.put_bits(plan.kept[L_BFG], 6);
  for (int k = 1; k <= view.bfg_view.count; ++k) {
    if (!plan.keep[L_BFG][k]) continue;
    const TViewBfg& b = view.bfg_view.e[k];
    put_pos(w, b.x, b.y);
    put_angle(w, b.angle);
    for (int i = 1; i <= MAX_ACTIVE_PLAYERS; ++i) w.put_bool(b.lightning[i]);
  }
  put_shots(w, view.blaster_view, L_BLASTER, 6);
  w.put_bits(plan.kept[L_GRENADE], 6);
  for (int k = 1; k <= view.grenade_view.count; ++k) {
    if (!plan.keep[L_GRENADE][k]) continue;
    const TViewGrenade& g = view.grenade_view.e[k];
    put_pos(w, g.x, g.y);
    w.put_real(g.vx);
    w.put_real(g.vy);
    put_angle(w, g.angle);
  }
  put_shots(w, view.rocket_view, L_ROCKET, 6);
  put_shots(w, view.bolt_view, L_BOLT, 7);

  w.put_bits(plan.rails, 6);
  for (int k = 1; k <= plan.rails; ++k) {
    const TViewRail& r = view.rail_view.e[k];
    w.put_bits(fit_uint(r.owner, 5), 5);
    w.put_bool(r.fresh);
    put_pos(w, r.x1, r.y1);
    put_pos(w, r.x2, r.y2);
  }

  w.put_bits(plan.effects, 7);
  if (plan.effects > 0) {
    const TEffectList& fx = world.effect_lists[plan.recipient];
    int written = 0;
    // Kinds above 31 (bullets stopped in a player) show nothing and would
    // wrap in their 5 bits into other kinds, so they stay home.
    int n = std::min<int>(fx.count, EFFECT_LIST_SIZE);
    for (int k = 1; k <= n && written < plan.effects; ++k) {
      if (fx.kind[k] > MAX_EFFECT_KIND) continue;
      put_pos(w, fx.x[k], fx.y[k]);
      w.put_bits(fx.kind[k], 5);
      ++written;
    }
  }

  w.put_bits(plan.slot_count, 4);
  for (int i = 1; i <= plan.slot_count; ++i) put_player(w, plan.slots[i]);
}

// ---- reading

struct PlayerBlock {
  int slot = 0;
  bool move = false;
  int x = 0, y = 0;
  double vx = 0, vy = 0;
  int aim = 0, facing = 1, state = 0, anim = 0;
  bool has_weapon[NUM_WEAPONS] = {};
  int cooldown = 0, team = 0, skin = 0, weapon = 0, health = 0, armour = 0, ammo = 0, frags = 0;
  bool events[EVENT_KINDS + 1] = {};
};

// Everything a snapshot sets outside the view, checked before it is applied.
struct Decoded {
  int quad_holder = 0;
  int carrier[NUM_TEAMS + 1] = {};
  int take_team[MAX_TAKE_POINTS + 1] = {};
  int team_scores[NUM_TEAMS + 1] = {};
  int effect_count = 0;
  int effect_x[EFFECT_LIST_SIZE + 1] = {}, effect_y[EFFECT_LIST_SIZE + 1] = {};
  uint8_t effect_kind[EFFECT_LIST_SIZE + 1] = {};
  int block_count = 0;
  PlayerBlock blocks[MAX_ACTIVE_PLAYERS + 1];
};

WorldView next_view;
Decoded decoded;

bool slot_ok(int s) { return s >= 0 && s <= MAX_PLAYER_SLOTS; }

template <int N>
void get_shots(BitReader& r, TViewList<N>& list, int count_bits) {
  list.count = r.get_bits(count_bits);  // at most 63 or 127: within the list
  for (int k = 1; k <= list.count; ++k) {
    list.e[k].x = r.get_uint(POS_BITS);
    list.e[k].y = r.get_uint(POS_BITS);
    list.e[k].angle = r.get_int(ANGLE_BITS);
  }
}

// Decodes into next_view and decoded; false on the first fault.
bool read_snapshot(BitReader& r, bool replay) {
  WorldView& v = next_view;
  Decoded& d = decoded;
  for (int k = 1; k <= item_count(world.weapon_item_count); ++k) v.view_weapon_present[k] = r.get_bool();
  for (int k = 1; k <= item_count(world.ammo_item_count); ++k) v.view_ammo_present[k] = r.get_bool();
  for (int k = 1; k <= item_count(world.health_item_count); ++k) v.view_health_present[k] = r.get_bool();
  for (int k = 1; k <= item_count(world.armor_item_count); ++k) v.view_armor_present[k] = r.get_bool();
  if (powerups() >= 1) v.quad_present = r.get_bool();
  if (powerups() >= 2) v.god_present = r.get_bool();

  v.dropped_view_count = r.get_bits(7);
  if (v.dropped_view_count > MAX_DROPPED_WEAPONS) return false;
  for (int k = 1; k <= v.dropped_view_count; ++k) {
    v.dropped_view[k].x = r.get_uint(POS_BITS);
    v.dropped_view[k].y = r.get_uint(POS_BITS);
    v.dropped_view[k].kind = r.get_uint(4);
    if (v.dropped_view[k].kind >= NUM_WEAPONS) return false;
  }

  d.quad_holder = r.get_bits(5);
  if (!slot_ok(d.quad_holder)) return false;
  for (int t = 1; t <= NUM_TEAMS; ++t) {
    d.carrier[t] = world.team_flags[t].carrier;
    if (!world.team_flags[t].present) continue;
    d.carrier[t] = r.get_bits(5);
    if (!slot_ok(d.carrier[t])) return false;
  }
  for (int k = 1; k <= take_points(); ++k) d.take_team[k] = r.get_bits(2);
  if (level.team_game)
    for (int t = 1; t <= NUM_TEAMS; ++t) d.team_scores[t] = r.get_uint(10) - 20;
  for (int k = 1; k <= doors(); ++k) v.door_triggers[k][1] = r.get_bool();
  for (int k = 1; k <= doors(); ++k) v.door_triggers[k][2] = r.get_bool();
  for (int k = 1; k <= buttons(); ++k) v.button_pressed[k] = r.get_bool();

  v.bfg_view.count = r.get_bits(6);
  for (int k = 1; k <= v.bfg_view.count; ++k) {
    TViewBfg& b = v.bfg_view.e[k];
    b.x = r.get_uint(POS_BITS);
    b.y = r.get_uint(POS_BITS);
    b.angle = r.get_int(ANGLE_BITS);
    for (int i = 1; i <= MAX_ACTIVE_PLAYERS; ++i) b.lightning[i] = r.get_bool();
  }
  get_shots(r, v.blaster_view, 6);
  v.grenade_view.count = r.get_bits(6);
  for (int k = 1; k <= v.grenade_view.count; ++k) {
    TViewGrenade& g = v.grenade_view.e[k];
    g.x = r.get_uint(POS_BITS);
    g.y = r.get_uint(POS_BITS);
    g.vx = r.get_real();
    g.vy = r.get_real();
    g.angle = r.get_int(ANGLE_BITS);
  }
  get_shots(r, v.rocket_view, 6);
  get_shots(r, v.bolt_view, 7);

  v.rail_view.count = r.get_bits(6);
  if (v.rail_view.count > MAX_VIEW_RAILS) return false;
  for (int k = 1; k <= v.rail_view.count; ++k) {
    TViewRail& rail = v.rail_view.e[k];
    rail.owner = r.get_bits(5);
    rail.fresh = r.get_bool();
    rail.x1 = r.get_uint(POS_BITS);
    rail.y1 = r.get_uint(POS_BITS);
    rail.x2 = r.get_uint(POS_BITS);
    rail.y2 = r.get_uint(POS_BITS);
    if (!slot_ok(rail.owner)) return false;
  }

  d.effect_count = r.get_bits(7);
  if (d.effect_count > EFFECT_LIST_SIZE) return false;
  for (int k = 1; k <= d.effect_count; ++k) {
    d.effect_x[k] = r.get_uint(POS_BITS);
    d.effect_y[k] = r.get_uint(POS_BITS);
    d.effect_kind[k] = static_cast<uint8_t>(r.get_bits(5));
  }

  d.block_count = r.get_bits(4);
  if (d.block_count > MAX_ACTIVE_PLAYERS) return false;
  int last_slot = 0;
  for (int i = 1; i <= d.block_count; ++i) {
    PlayerBlock& b = d.blocks[i];
    b.slot = r.get_bits(5);
    if (b.slot <= last_slot || b.slot > MAX_ACTIVE_PLAYERS) return false;  // ascending, 1..8
    last_slot = b.slot;
    b.move = b.slot != world.local_player || replay;
    if (b.move) {
      b.x = r.get_uint(POS_BITS);
      b.y = r.get_uint(POS_BITS);
      b.vx = r.get_real();
      b.vy = r.get_real();
      b.aim = r.get_int(ANGLE_BITS);
      b.facing = r.get_bits(2) - 1;
      b.state = r.get_bits(3);
      b.anim = r.get_bits(7);
      for (int k = 0; k < NUM_WEAPONS; ++k) b.has_weapon[k] = r.get_bool();
    }
    b.cooldown = r.get_bits(7);
    b.team = r.get_bits(2);
    b.skin = r.get_bits(6);
    b.weapon = r.get_bits(4);
    if (b.weapon >= NUM_WEAPONS) return false;
    b.health = r.get_bits(8);
    b.armour = r.get_bits(8);
    b.ammo = r.get_bits(8);
    b.frags = r.get_uint(10) - 20;
    for (int k = 1; k <= EVENT_KINDS; ++k) b.events[k] = r.get_bool();
  }
  // The writer's flush gives exactly (bits div 8) + 1 bytes; anything else
  // was cut or packed for another level.
  return !r.failed() && r.bits_read() / 8 + 1 == (r.bits_read() + r.bits_left()) / 8;
}

template <int N>
void extrapolate(TViewList<N>& list, double speed, int lag) {
  for (int k = 1; k <= list.count; ++k) {
    TViewShot& s = list.e[k];
    s.x += round_half_even(cos256(s.angle) * speed * lag);
    s.y += round_half_even(sin256(s.angle) * speed * lag);
  }
}

void apply_player(const PlayerBlock& b, int lag, bool replay) {
  int p = b.slot;
  TPlayer& pl = world.players[p];
  if (replay) world.slot_active[p] = true;
  if (b.move) {
    pl.x = b.x;
    pl.y = b.y;
    pl.vx = b.vx;
    pl.vy = b.vy;
    pl.aim = std::clamp(b.aim, 0, 127);
    pl.facing = b.facing < 0 ? -1 : 1;
    pl.state = b.state;
    pl.anim = b.anim;
    for (int k = 0; k < NUM_WEAPONS; ++k) pl.has_weapon[k] = b.has_weapon[k];
    for (int i = 0; i < lag; ++i) move_player(p);
  }
  pl.cooldown = b.cooldown;
  pl.team = b.team;
  pl.skin = b.skin;
  if (b.weapon != pl.weapon) render.weapon_bar_timer = 125;
  pl.weapon = b.weapon;
  pl.health = b.health;
  if (pl.health > 0) pl.alive = true;
  pl.armour = b.armour;
  pl.ammo[weapon_ammo_type[pl.weapon]] = b.ammo;
  pl.frags = b.frags;
  int l = world.local_player;
  if (lag == 0 && listener_ok(l))
    for (int k = 1; k <= EVENT_KINDS; ++k) world.player_event_flags[l][p][k] = b.events[k];
}

}  // namespace

void pack_world_snapshot(int recipient, bool full, std::string& out) {
  make_plan(recipient, full);
  BitWriter w;
  write_snapshot(w);
  w.flush_to(out);
}

std::string pack_world_snapshot(int recipient, bool full) {
  std::string out;
  pack_world_snapshot(recipient, full, out);
  return out;
}

bool unpack_world_snapshot(const std::string& snapshot, int lag) {
  if (snapshot.empty() || snapshot.size() > 255) return false;
  lag = std::max(lag, 0);
  bool replay = game.replay_playing;
  next_view = view;
  decoded = Decoded{};
  BitReader r(snapshot);
  if (!read_snapshot(r, replay)) return false;

  // Valid: extrapolate the moving things and commit.
  WorldView& v = next_view;
  const Decoded& d = decoded;
  if (lag > 0) {
    for (int k = 1; k <= v.bfg_view.count; ++k) {
      TViewBfg& b = v.bfg_view.e[k];
      b.x += round_half_even(cos256(b.angle) * 2.0 * lag);
      b.y += round_half_even(sin256(b.angle) * 2.0 * lag);
    }
    extrapolate(v.blaster_view, 4.0, lag);
    extrapolate(v.rocket_view, 5.5, lag);
    extrapolate(v.bolt_view, 10.0, lag);
    for (int k = 1; k <= v.grenade_view.count; ++k) {
      TViewGrenade& g = v.grenade_view.e[k];
      g.x += round_half_even(lag * g.vx);
      g.y += round_half_even(lag * g.vy + lag * lag * 0.25 / 2);
      g.angle = angle256(g.angle + round_half_even(g.vx * 5.0 * lag));
    }
    for (int k = 1; k <= v.rail_view.count; ++k) v.rail_view.e[k].fresh = false;
  }
  view = v;

  world.quad.holder = d.quad_holder;
  if (d.quad_holder != 0) world.quad.held = true;
  for (int t = 1; t <= NUM_TEAMS; ++t) world.team_flags[t].carrier = static_cast<uint8_t>(d.carrier[t]);
  for (int k = 1; k <= take_points(); ++k) world.take_points[k].team = static_cast<uint8_t>(d.take_team[k]);
  if (level.team_game)
    for (int t = 1; t <= NUM_TEAMS; ++t) world.team_scores[t] = d.team_scores[t];

  int l = world.local_player;
  if (listener_ok(l)) {
    TEffectList& fx = world.effect_lists[l];
    fx.count = static_cast<uint8_t>(lag > 0 ? 0 : d.effect_count);
    for (int k = 1; k <= d.effect_count; ++k) {
      fx.x[k] = d.effect_x[k];
      fx.y[k] = d.effect_y[k];
      fx.kind[k] = d.effect_kind[k];
      fx.param[k] = 0;
    }
  }

  for (int p = 1; p <= MAX_ACTIVE_PLAYERS; ++p) world.players[p].alive = false;
  for (int i = 1; i <= d.block_count; ++i) apply_player(d.blocks[i], lag, replay);
  return true;
}
