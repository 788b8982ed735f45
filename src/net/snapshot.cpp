#include "net/snapshot.h"

#include <algorithm>
#include <iterator>

#include "level/state.h"
#include "net/bit_stream.h"
#include "net/snapshot_state.h"
#include "render/state.h"
#include "render/world_view.h"
#include "world/numerics.h"
#include "world/physics.h"
#include "world/state.h"

SnapshotState snapshot_state;

namespace {

// (2031 div 8) + 1 = 254 bytes.
constexpr int MAX_SNAPSHOT_BITS = MAX_SNAPSHOT_BYTES * 8 - 1;

// ---- the fields

// One field of the stream. The packer clamps a value to lo..hi before it
// writes it; a checked field is one the reader refuses outside lo..hi.
// lo and hi are wire values: the value plus offset.
enum class Form : uint8_t { BITS, UINT, INT };
struct Field {
  Form form;
  int width;
  int lo, hi;
  int offset = 0;
  bool checked = false;
  constexpr int wire_bits() const { return form == Form::UINT ? uint_bits(width) : width; }
};

constexpr Field bits_field(int w) { return {Form::BITS, w, 0, (1 << w) - 1}; }
constexpr Field checked_bits(int w, int lo, int hi) { return {Form::BITS, w, lo, hi, 0, true}; }
// A count of entries: refused beyond the list it fills.
constexpr Field count_field(int w, int room) { return checked_bits(w, 0, std::min(room, (1 << w) - 1)); }

constexpr Field POS{Form::UINT, 11, 0, 2047};
constexpr Field ANGLE{Form::INT, 11, -1023, 1023};
constexpr Field SCORE{Form::UINT, 10, 0, 1023, 20};  // frags and team scores + 20
constexpr Field FACING{Form::BITS, 2, 0, 2, 1};      // facing + 1
constexpr Field SLOT = checked_bits(5, 0, MAX_PLAYER_SLOTS);
constexpr Field WEAPON = checked_bits(4, 0, NUM_WEAPONS - 1);
// A player block's slot: ascending, among 1..8.
constexpr Field player_slot_field(int last) { return checked_bits(5, last + 1, MAX_ACTIVE_PLAYERS); }
constexpr Field DROPPED_WEAPON{Form::UINT, 4, 0, NUM_WEAPONS - 1, 0, true};
constexpr Field EFFECT_KIND = bits_field(5);
constexpr int MAX_EFFECT_KIND = EFFECT_KIND.hi;
constexpr Field TEAM = bits_field(2);
constexpr Field STATE = bits_field(3);
constexpr Field ANIM = bits_field(7);
constexpr Field COOLDOWN = bits_field(7);
constexpr Field SKIN = bits_field(6);
constexpr Field BYTE = bits_field(8);  // health, armour, ammunition

// Sizes of one entry of each list, for the plan.
constexpr int DROPPED_BITS = 2 * POS.wire_bits() + DROPPED_WEAPON.wire_bits();
constexpr int BFG_BITS = 2 * POS.wire_bits() + ANGLE.wire_bits() + MAX_ACTIVE_PLAYERS;
constexpr int SHOT_BITS = 2 * POS.wire_bits() + ANGLE.wire_bits();
constexpr int GRENADE_BITS = 2 * POS.wire_bits() + 2 * REAL_BITS + ANGLE.wire_bits();
constexpr int RAIL_BITS = SLOT.wire_bits() + 1 + 4 * POS.wire_bits();
constexpr int EFFECT_BITS = 2 * POS.wire_bits() + EFFECT_KIND.wire_bits();
constexpr int PLAYER_MOVE_BITS = 2 * POS.wire_bits() + 2 * REAL_BITS + ANGLE.wire_bits() + FACING.wire_bits() +
                                 STATE.wire_bits() + ANIM.wire_bits() + NUM_WEAPONS;
constexpr int PLAYER_REST_BITS = COOLDOWN.wire_bits() + TEAM.wire_bits() + SKIN.wire_bits() + WEAPON.wire_bits() +
                                 3 * BYTE.wire_bits() + SCORE.wire_bits() + EVENT_KINDS;

// Widths of the count fields, by list.
constexpr int COUNT_BITS[SL_COUNT] = {7, 6, 6, 6, 6, 7, 6, 7, 4};
constexpr int SHOT_ENTRY_BITS[SL_COUNT] = {0, BFG_BITS, SHOT_BITS, GRENADE_BITS, SHOT_BITS, SHOT_BITS};

int fit(int v, int lo, int hi) { return std::clamp(v, lo, hi); }
int item_count(int n) { return fit(n, 0, MAX_ITEMS); }
int powerups() { return fit(world.powerup_count, 0, 2); }
int doors() { return fit(level.door_count, 0, MAX_DOORS); }
int buttons() { return fit(level.button_count, 0, MAX_BUTTONS); }
int take_points() { return fit(world.take_point_count, 0, MAX_TAKE_POINTS); }
bool listener_ok(int l) { return l >= 1 && l <= EVENT_LISTENERS; }
// A position as the packer rounds it.
int wire_pos(double v) {
  if (!(v > POS.lo)) return POS.lo;
  if (v > POS.hi) return POS.hi;
  return round_half_even(v);
}

// ---- the field list, in stream order (see snapshot.h)

// Walked by the packer (Io = Packer) and by the two passes of the reader
// (Io = Reader<false> checks, Reader<true> applies what was checked), so the
// writer and the reader cannot drift apart. Each field names its place in
// the world or the view: the packer writes from there, the applier stores
// there. Io::entry maps the i-th entry on the wire to its list entry (the
// packer's plan may leave some out); false when a check failed.
template <class Io>
bool walk_list(Io& io, auto& list, SnapshotList l, auto entry) {
  const int n = io.count(list.count, l, static_cast<int>(std::size(list.e)) - 1);
  if (!io.ok()) return false;
  for (int i = 1; i <= n; ++i) entry(list.e[io.entry(l, i)]);
  return true;
}

template <class Io>
bool walk_player(Io& io, int p) {
  TPlayer& pl = world.players[p];
  io.begin_player(p);
  if (io.moves(p)) {
    io.field(pl.x, POS);
    io.field(pl.y, POS);
    io.real(pl.vx);
    io.real(pl.vy);
    io.field(pl.aim, ANGLE);
    io.field(pl.facing, FACING);
    io.field(pl.state, STATE);
    io.field(pl.anim, ANIM);
    for (bool& w : pl.has_weapon) io.flag(w);
    io.moved(p);
  }
  io.field(pl.cooldown, COOLDOWN);
  io.field(pl.team, TEAM);
  io.field(pl.skin, SKIN);
  const int weapon = io.field(pl.weapon, WEAPON);
  if (!io.ok()) return false;
  io.field(pl.health, BYTE);
  io.field(pl.armour, BYTE);
  io.field(pl.ammo[weapon_ammo_type[weapon]], BYTE);
  io.field(pl.frags, SCORE);
  for (int k = 1; k <= EVENT_KINDS; ++k) io.flag(io.heard(p, k));
  io.end_player(p);
  return true;
}

template <class Io>
bool walk_snapshot(Io& io) {
  WorldView& v = view;
  for (int k = 1; k <= item_count(world.weapon_item_count); ++k) io.flag(v.view_weapon_present[k]);
  for (int k = 1; k <= item_count(world.ammo_item_count); ++k) io.flag(v.view_ammo_present[k]);
  for (int k = 1; k <= item_count(world.health_item_count); ++k) io.flag(v.view_health_present[k]);
  for (int k = 1; k <= item_count(world.armor_item_count); ++k) io.flag(v.view_armor_present[k]);
  if (powerups() >= 1) io.flag(v.quad_present);
  if (powerups() >= 2) io.flag(v.god_present);

  const int dropped = io.count(v.dropped_view_count, SL_DROPPED, MAX_DROPPED_WEAPONS);
  if (!io.ok()) return false;
  for (int i = 1; i <= dropped; ++i) {
    TDroppedView& d = v.dropped_view[io.entry(SL_DROPPED, i)];
    io.field(d.x, POS);
    io.field(d.y, POS);
    io.field(d.kind, DROPPED_WEAPON);
  }

  io.field(world.quad.holder, SLOT);
  for (int t = 1; t <= NUM_TEAMS; ++t)
    if (world.team_flags[t].present) io.field(world.team_flags[t].carrier, SLOT);
  for (int k = 1; k <= take_points(); ++k) io.field(world.take_points[k].team, TEAM);
  if (level.team_game)
    for (int t = 1; t <= NUM_TEAMS; ++t) io.field(world.team_scores[t], SCORE);
  for (int k = 1; k <= doors(); ++k) io.flag(v.door_triggers[k][1]);
  for (int k = 1; k <= doors(); ++k) io.flag(v.door_triggers[k][2]);
  for (int k = 1; k <= buttons(); ++k) io.flag(v.button_pressed[k]);

  auto shot = [&io](TViewShot& s) {
    io.field(s.x, POS);
    io.field(s.y, POS);
    io.field(s.angle, ANGLE);
  };
  const bool lists_ok = walk_list(io, v.bfg_view, SL_BFG,
                                  [&io](TViewBfg& b) {
                                    io.field(b.x, POS);
                                    io.field(b.y, POS);
                                    io.field(b.angle, ANGLE);
                                    for (int i = 1; i <= MAX_ACTIVE_PLAYERS; ++i) io.flag(b.lightning[i]);
                                  }) &&
                        walk_list(io, v.blaster_view, SL_BLASTER, shot) &&
                        walk_list(io, v.grenade_view, SL_GRENADE,
                                  [&io](TViewGrenade& g) {
                                    io.field(g.x, POS);
                                    io.field(g.y, POS);
                                    io.real(g.vx);
                                    io.real(g.vy);
                                    io.field(g.angle, ANGLE);
                                  }) &&
                        walk_list(io, v.rocket_view, SL_ROCKET, shot) && walk_list(io, v.bolt_view, SL_BOLT, shot) &&
                        walk_list(io, v.rail_view, SL_RAIL, [&io](TViewRail& r) {
                          io.field(r.owner, SLOT);
                          io.flag(r.fresh);
                          io.field(r.x1, POS);
                          io.field(r.y1, POS);
                          io.field(r.x2, POS);
                          io.field(r.y2, POS);
                        });
  if (!lists_ok) return false;

  auto& fx = io.effects();
  const int effects = io.count(fx.count, SL_EFFECT, EFFECT_LIST_SIZE);
  if (!io.ok()) return false;
  for (int i = 1; i <= effects; ++i) {
    const int k = io.entry(SL_EFFECT, i);
    io.field(fx.x[k], POS);
    io.field(fx.y[k], POS);
    io.field(fx.kind[k], EFFECT_KIND);
    io.unsent(fx.param[k]);  // the effect's parameter is not carried
  }

  int blocks = 0;  // the reader's count has no place of its own
  blocks = io.count(blocks, SL_PLAYER, MAX_ACTIVE_PLAYERS);
  if (!io.ok()) return false;
  io.begin_players();
  for (int i = 1, last = 0; i <= blocks; ++i) {
    const int p = io.value(io.entry(SL_PLAYER, i), player_slot_field(last));
    if (!io.ok() || !walk_player(io, p)) return false;
    last = p;
  }
  return io.ok();
}

// ---- writing

class Packer {
 public:
  Packer(BitWriter& w, const SnapshotPlan& plan) : w_(w), plan_(plan) {}

  bool ok() const { return true; }
  int entry(SnapshotList l, int i) const { return plan_.entry[l][i]; }
  bool moves(int p) const { return plan_.full || p != plan_.recipient; }
  const TEffectList& effects() const {
    static const TEffectList none;
    return listener_ok(plan_.recipient) ? world.effect_lists[plan_.recipient] : none;
  }
  bool heard(int p, int k) const {
    return listener_ok(plan_.recipient) && world.player_event_flags[plan_.recipient][p][k];
  }

  void flag(bool b) { w_.put_bool(b); }
  void real(double x) { w_.put_real(x); }
  // Writes v clamped to the field; gives what was written.
  int value(int v, Field f) {
    const int wire = fit(v + f.offset, f.lo, f.hi);
    switch (f.form) {
      case Form::BITS: w_.put_bits(wire, f.width); break;
      case Form::UINT: w_.put_uint(wire, f.width); break;
      case Form::INT: w_.put_int(wire, f.width); break;
    }
    return wire - f.offset;
  }
  int field(int v, Field f) { return value(v, f); }
  int field(double v, Field f) { return value(wire_pos(v), f); }
  int count(int, SnapshotList l, int room) { return value(plan_.count[l], count_field(COUNT_BITS[l], room)); }
  void unsent(int) {}

  void begin_players() {}
  void begin_player(int) {}
  void moved(int) {}
  void end_player(int) {}

 private:
  BitWriter& w_;
  const SnapshotPlan& plan_;
};

// ---- the plan

int list_count(int l) {
  switch (l) {
    case SL_BFG: return view.bfg_view.count;
    case SL_BLASTER: return view.blaster_view.count;
    case SL_GRENADE: return view.grenade_view.count;
    case SL_ROCKET: return view.rocket_view.count;
    default: return view.bolt_view.count;
  }
}

void list_pos(int l, int k, int& x, int& y) {
  switch (l) {
    case SL_BFG: x = view.bfg_view.e[k].x, y = view.bfg_view.e[k].y; return;
    case SL_BLASTER: x = view.blaster_view.e[k].x, y = view.blaster_view.e[k].y; return;
    case SL_GRENADE: x = view.grenade_view.e[k].x, y = view.grenade_view.e[k].y; return;
    case SL_ROCKET: x = view.rocket_view.e[k].x, y = view.rocket_view.e[k].y; return;
    default: x = view.bolt_view.e[k].x, y = view.bolt_view.e[k].y; return;
  }
}

int list_cap(int l) { return count_field(COUNT_BITS[l], SNAPSHOT_LIST_ROOM).hi; }

int player_bits(const SnapshotPlan& plan, int p) {
  const bool move = plan.full || p != plan.recipient;
  return player_slot_field(0).wire_bits() + (move ? PLAYER_MOVE_BITS : 0) + PLAYER_REST_BITS;
}

int fixed_bits() {
  int bits = item_count(world.weapon_item_count) + item_count(world.ammo_item_count) +
             item_count(world.health_item_count) + item_count(world.armor_item_count) + powerups();
  bits += SLOT.wire_bits();
  for (int t = 1; t <= NUM_TEAMS; ++t)
    if (world.team_flags[t].present) bits += SLOT.wire_bits();
  bits += TEAM.wire_bits() * take_points();
  if (level.team_game) bits += NUM_TEAMS * SCORE.wire_bits();
  bits += 2 * doors() + buttons();
  for (int l = 0; l < SL_COUNT; ++l) bits += COUNT_BITS[l];
  return bits;
}

// The player blocks first, then the one-shot lists, then the projectiles
// nearest to the recipient: what is left out goes from the ends of the lists.
void make_plan(int recipient, bool full) {
  SnapshotPlan& plan = snapshot_state.plan;
  plan.recipient = recipient ? recipient : world.local_player;
  plan.full = full;
  for (int& n : plan.count) n = 0;
  auto add = [&](int l, int k) { plan.entry[l][++plan.count[l]] = static_cast<int16_t>(k); };

  if (listener_ok(plan.recipient)) {
    // Kinds above 31 (bullets stopped in a player) show nothing and would
    // wrap in their 5 bits into other kinds, so they stay home.
    const TEffectList& fx = world.effect_lists[plan.recipient];
    for (int k = 1; k <= std::min<int>(fx.count, EFFECT_LIST_SIZE); ++k)
      if (fx.kind[k] <= MAX_EFFECT_KIND) add(SL_EFFECT, k);
  }
  for (int k = 1; k <= fit(view.dropped_view_count, 0, MAX_DROPPED_WEAPONS); ++k) add(SL_DROPPED, k);
  for (int k = 1; k <= fit(view.rail_view.count, 0, MAX_VIEW_RAILS); ++k) add(SL_RAIL, k);
  for (int p = 1; p <= MAX_ACTIVE_PLAYERS; ++p)
    if (world.slot_active[p]) add(SL_PLAYER, p);

  int bits = fixed_bits() + plan.count[SL_EFFECT] * EFFECT_BITS + plan.count[SL_DROPPED] * DROPPED_BITS +
             plan.count[SL_RAIL] * RAIL_BITS;
  for (int i = 1; i <= plan.count[SL_PLAYER]; ++i) bits += player_bits(plan, plan.entry[SL_PLAYER][i]);

  // Only an implausibly busy level gets here: its one-shot lists go first,
  // then player blocks from the highest slot.
  int* n = plan.count;
  while (bits > MAX_SNAPSHOT_BITS && n[SL_EFFECT] > 0) --n[SL_EFFECT], bits -= EFFECT_BITS;
  while (bits > MAX_SNAPSHOT_BITS && n[SL_DROPPED] > 0) --n[SL_DROPPED], bits -= DROPPED_BITS;
  while (bits > MAX_SNAPSHOT_BITS && n[SL_RAIL] > 0) --n[SL_RAIL], bits -= RAIL_BITS;
  while (bits > MAX_SNAPSHOT_BITS && n[SL_PLAYER] > 0) bits -= player_bits(plan, plan.entry[SL_PLAYER][n[SL_PLAYER]--]);

  int room = std::max(0, MAX_SNAPSHOT_BITS - bits);
  int total = 0;
  bool within_caps = true;
  for (int l = SL_FIRST_SHOT; l <= SL_LAST_SHOT; ++l) {
    total += list_count(l) * SHOT_ENTRY_BITS[l];
    within_caps = within_caps && list_count(l) <= list_cap(l);
  }
  if (within_caps && total <= room) {
    for (int l = SL_FIRST_SHOT; l <= SL_LAST_SHOT; ++l)
      for (int k = 1; k <= list_count(l); ++k) add(l, k);
    return;
  }

  int rx = 0, ry = 0;
  if (plan.recipient >= 1 && plan.recipient <= MAX_PLAYER_SLOTS) {
    rx = wire_pos(world.players[plan.recipient].x);
    ry = wire_pos(world.players[plan.recipient].y);
  }
  SnapshotCandidate* candidates = snapshot_state.candidates;
  int count = 0;
  for (int l = SL_FIRST_SHOT; l <= SL_LAST_SHOT; ++l) {
    for (int k = 1; k <= list_count(l); ++k) {
      int x, y;
      list_pos(l, k, x, y);
      const long long dx = x - rx, dy = y - ry;
      candidates[count++] = SnapshotCandidate{dx * dx + dy * dy, l, k};
    }
  }
  std::sort(candidates, candidates + count, [](const SnapshotCandidate& a, const SnapshotCandidate& b) {
    if (a.d2 != b.d2) return a.d2 < b.d2;
    if (a.list != b.list) return a.list < b.list;
    return a.index < b.index;
  });
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    const SnapshotCandidate& c = candidates[i];
    if (n[c.list] >= list_cap(c.list) || SHOT_ENTRY_BITS[c.list] > room) continue;
    ++n[c.list];  // counted here, laid out in list order below
    room -= SHOT_ENTRY_BITS[c.list];
    candidates[kept++] = c;
  }
  std::sort(candidates, candidates + kept, [](const SnapshotCandidate& a, const SnapshotCandidate& b) {
    if (a.list != b.list) return a.list < b.list;
    return a.index < b.index;
  });
  for (int l = SL_FIRST_SHOT; l <= SL_LAST_SHOT; ++l) n[l] = 0;
  for (int i = 0; i < kept; ++i) add(candidates[i].list, candidates[i].index);
}

// ---- reading

// Reads each field and checks it; with kApply it also stores it in its
// place and carries out what the snapshot means for this machine (the
// lag, the own player, a replay).
template <bool kApply>
class Reader {
 public:
  Reader(BitReader& r, int lag, bool replay) : r_(r), lag_(lag), replay_(replay) {}

  bool ok() const { return ok_; }
  int entry(SnapshotList, int i) const { return i; }
  bool moves(int p) const { return p != world.local_player || replay_; }
  // The effects and sound-event flags go to this machine's player.
  TEffectList& effects() const {
    const int l = world.local_player;
    return listener_ok(l) ? world.effect_lists[l] : snapshot_state.unheard_effects;
  }
  bool& heard(int p, int k) const {
    const int l = world.local_player;
    return lag_ == 0 && listener_ok(l) ? world.player_event_flags[l][p][k] : snapshot_state.unheard_flag;
  }

  void flag(bool& place) {
    const bool b = r_.get_bool();
    if constexpr (kApply) place = b;
  }
  void real(double& place) {
    const double x = r_.get_real();
    if constexpr (kApply) place = x;
  }
  // Reads a field; a checked one outside its range fails the snapshot and
  // reads as its nearest end.
  int value(int, Field f) {
    int wire = 0;
    switch (f.form) {
      case Form::BITS: wire = r_.get_bits(f.width); break;
      case Form::UINT: wire = r_.get_uint(f.width); break;
      case Form::INT: wire = r_.get_int(f.width); break;
    }
    if (f.checked && (wire < f.lo || wire > f.hi)) {
      ok_ = false;
      wire = wire < f.lo ? f.lo : f.hi;
    }
    return wire - f.offset;
  }
  template <class T>
  int field(T& place, Field f) {
    const int v = value(0, f);
    if constexpr (kApply) place = static_cast<T>(v);
    return v;
  }
  template <class T>
  int count(T& place, SnapshotList l, int room) {
    int n = value(0, count_field(COUNT_BITS[l], room));
    // Effects play only from a snapshot applied at once.
    if constexpr (kApply) place = static_cast<T>(l == SL_EFFECT && lag_ > 0 ? 0 : n);
    return n;
  }
  void unsent(int& place) {
    if constexpr (kApply) place = 0;
  }

  void begin_players() {
    if constexpr (kApply)
      for (int p = 1; p <= MAX_ACTIVE_PLAYERS; ++p) world.players[p].alive = false;
  }
  void begin_player(int p) {
    if constexpr (kApply) {
      if (replay_) world.slot_active[p] = true;
      weapon_before_ = world.players[p].weapon;
    }
  }
  void moved(int p) {
    if constexpr (kApply) {
      TPlayer& pl = world.players[p];
      pl.aim = std::clamp(pl.aim, 0, 127);
      pl.facing = pl.facing < 0 ? -1 : 1;
      for (int i = 0; i < lag_; ++i) move_player(p);
    }
  }
  void end_player(int p) {
    if constexpr (kApply) {
      TPlayer& pl = world.players[p];
      if (pl.weapon != weapon_before_) render.weapon_bar_timer = 125;
      if (pl.health > 0) pl.alive = true;
    }
  }

 private:
  BitReader& r_;
  int lag_;
  bool replay_;
  bool ok_ = true;
  int weapon_before_ = 0;
};

template <int N>
void extrapolate(TViewList<N>& list, double speed, int lag) {
  for (int k = 1; k <= list.count; ++k) {
    TViewShot& s = list.e[k];
    s.x += round_half_even(cos256(s.angle) * speed * lag);
    s.y += round_half_even(sin256(s.angle) * speed * lag);
  }
}

// The moving things of the view, `lag` frames on; the rails drawn as old.
void extrapolate_view(int lag) {
  WorldView& v = view;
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

}  // namespace

void pack_world_snapshot(int recipient, bool full, std::string& out) {
  make_plan(recipient, full);
  BitWriter w;
  Packer io(w, snapshot_state.plan);
  walk_snapshot(io);
  w.flush_to(out);
}

std::string pack_world_snapshot(int recipient, bool full) {
  std::string out;
  pack_world_snapshot(recipient, full, out);
  return out;
}

bool unpack_world_snapshot(const std::string& snapshot, int lag, bool replay) {
  if (snapshot.empty() || snapshot.size() > 255) return false;
  lag = std::max(lag, 0);
  {
    BitReader r(snapshot);
    Reader<false> check(r, lag, replay);
    // The writer's flush gives exactly (bits div 8) + 1 bytes; anything else
    // was cut or packed for another level.
    if (!walk_snapshot(check) || r.failed() || r.bits_read() / 8 + 1 != (r.bits_read() + r.bits_left()) / 8)
      return false;
  }
  BitReader r(snapshot);
  Reader<true> apply(r, lag, replay);
  walk_snapshot(apply);
  if (world.quad.holder != 0) world.quad.held = true;
  if (lag > 0) extrapolate_view(lag);
  return true;
}
