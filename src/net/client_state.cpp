/*
 * Packs the local player's movement, inputs and duel events into bit strings, and applies such
 * strings to another player's record. Both kinds of state share one movement part, and each
 * unpacker must read fields in the order and width its packer writes them, since nothing on the
 * wire marks a field. Unpackers decode into locals first and write to the world only once the
 * whole state has passed its checks.
 */
#include "net/client_state.h"

#include <algorithm>

#include "net/bit_stream.h"
#include "net/duel_events.h"
#include "net/netduel_state.h"
#include "net/netmatch_state.h"
#include "world/numerics.h"
#include "world/physics.h"
#include "world/state.h"

namespace {

// The reader's event array has this size plus one, so no count that fits 5 bits can index past it.
constexpr int MAX_EVENTS_PER_STATE = 31;  // the 5-bit count

// The movement part both states share.
struct Movement {
  int x = 0, y = 0;
  double vx = 0, vy = 0;
  int aim = 0, facing = 0, state = 0, anim = 0;
};

void put_movement(BitWriter& w, const TPlayer& pl) {
  w.put_uint(round_half_even(pl.x), 11);
  w.put_uint(round_half_even(pl.y), 11);
  w.put_real(pl.vx);
  w.put_real(pl.vy);
  w.put_int(pl.aim, 11);
  w.put_bits(pl.facing + 1, 2);
  w.put_bits(pl.state, 3);
  w.put_bits(pl.anim, 7);
}

Movement get_movement(BitReader& r) {
  Movement m;
  m.x = r.get_uint(11);
  m.y = r.get_uint(11);
  m.vx = r.get_real();
  m.vy = r.get_real();
  m.aim = r.get_int(11);
  m.facing = r.get_bits(2) - 1;
  m.state = r.get_bits(3);
  m.anim = r.get_bits(7);
  return m;
}

void apply_movement(TPlayer& pl, const Movement& m) {
  pl.x = m.x;
  pl.y = m.y;
  pl.vx = m.vx;
  pl.vy = m.vy;
  pl.aim = m.aim;
  pl.facing = m.facing;
  pl.state = m.state;
  pl.anim = m.anim;
}

// Armour 1..100 gives class 1, 101..150 class 2, more class 3. An armour of 30 divides to 0 and is
// raised to 1, so it does not read as no armour.
int armour_class(int armour) {
  if (armour <= 0) return 0;
  return std::clamp((armour - 1) / 50, 1, 3);
}

}  // namespace

// Packer and unpacker both take an event's field layout from here, so moving a code to another
// case changes the wire format on both ends. A code such as 7 that falls to the default travels
// without fields and is skipped on receipt.
DuelWire duel_event_wire(int code) {
  switch (code) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 10:
    case 11:
    case 16:
    case 17:
    case 18:
    case 21:
    case 22:
    case 23:
    case 24:
    case 30:
    case 31: return DuelWire::index;
    case 14:
    case 15:
    case 19: return DuelWire::one_bit_a;
    case 12:
    case 13: return DuelWire::four_bit_a;
    case 20: return DuelWire::index_and_bits;
    case 3:
    case 5:
    case 6: return DuelWire::none;
    default: return DuelWire::not_applied;
  }
}

std::string pack_client_state() {
  const int p = world.local_player;
  if (p < 1 || p > MAX_ACTIVE_PLAYERS) return {};
  TPlayer& pl = world.players[p];
  TPlayerInput& in = world.player_inputs[p];
  // Unlike the respawn latch below, this one stays set here, so later states carry it too while it
  // is set.
  if (netmatch.latch_next_weapon) in[IN_NEXT_WEAPON] = true;
  if (!pl.alive) in[IN_FIRE] = false;
  if (netmatch.latch_input8) {
    in[IN_RESPAWN] = true;
    netmatch.latch_input8 = false;
  }
  BitWriter w;
  w.put_bits(p, 5);
  put_movement(w, pl);
  for (int i = 1; i <= 8; ++i) w.put_bool(in[i]);
  int choice = 0;
  for (int k = 0; k <= 9; ++k)
    if (in[IN_WEAPON0 + k]) choice = k;
  w.put_bits(choice, 4);
  w.put_bool(pl.airborne);
  return w.flush();
}

bool unpack_client_state(const std::string& state, int lag, int k) {
  if (k < 2 || k > MAX_ACTIVE_PLAYERS) return false;
  BitReader r(state);
  if (r.get_bits(5) != k) return false;
  const Movement m = get_movement(r);
  bool inputs[9] = {};
  for (int i = 1; i <= 8; ++i) inputs[i] = r.get_bool();
  const int choice = r.get_bits(4);
  const bool airborne = r.get_bool();
  if (r.failed()) return false;

  TPlayer& pl = world.players[k];
  TPlayerInput& in = world.player_inputs[k];
  apply_movement(pl, m);
  for (int i = 1; i <= 8; ++i) in[i] = inputs[i];
  // Choice 0 means no select is held; 10..15 fit the 4 bits but match no weapon input and are
  // ignored.
  if (choice >= 1 && choice <= 9) in[IN_WEAPON0 + choice] = true;
  pl.airborne = airborne;
  if (lag > 0) {
    in[IN_NEXT_WEAPON] = false;  // acts once, when the state is fresh
    // A state 3 frames old gets three movement steps with the inputs just stored, which brings the
    // player up to the present frame.
    for (int i = 0; i < lag; ++i) move_player(k);
  }
  return true;
}

std::string pack_duel_state(int* events_packed) {
  const int p = std::clamp(world.local_player, 1, MAX_ACTIVE_PLAYERS);
  const TPlayer& pl = world.players[p];
  const TPlayerInput& in = world.player_inputs[p];
  BitWriter w;
  put_movement(w, pl);
  w.put_bits(pl.weapon, 4);
  w.put_bits(armour_class(pl.armour), 2);
  for (int i = 1; i <= 3; ++i) w.put_bool(in[i]);
  // The queue counts from 1 and is not emptied here: with a count of 40, events 1..31 go in and
  // events_packed becomes 31.
  const int n = std::clamp(world.outbox.duel_event_count, 0, MAX_EVENTS_PER_STATE);
  w.put_bits(n, 5);
  for (int i = 1; i <= n; ++i) {
    const TDuelEvent& e = world.outbox.duel_events[i];
    w.put_bits(e.code & 31, 5);
    switch (duel_event_wire(e.code)) {
      case DuelWire::index: w.put_bits(e.index & 31, 5); break;
      case DuelWire::one_bit_a: w.put_bits(e.a & 1, 1); break;
      case DuelWire::four_bit_a: w.put_bits(e.a & 15, 4); break;
      case DuelWire::index_and_bits:
        w.put_bits(e.index & 31, 5);
        w.put_bits(e.a & 1, 1);
        w.put_bits(e.b & 1, 1);
        break;
      case DuelWire::none:
      case DuelWire::not_applied: break;
    }
  }
  if (events_packed) *events_packed = n;
  return w.flush();
}

bool unpack_duel_state(const std::string& state) {
  const int me = world.local_player;
  if (me != 1 && me != 2) return false;
  // The state names no slot, so it is taken as the other duellist's: 1 gives 2, 2 gives 1.
  const int o = 3 - me;

  BitReader r(state);
  const Movement m = get_movement(r);
  const int weapon = r.get_bits(4);
  const int armour = r.get_bits(2) * 50 + 1;
  bool inputs[4] = {};
  for (int i = 1; i <= 3; ++i) inputs[i] = r.get_bool();
  const int n = r.get_bits(5);
  TDuelEvent events[MAX_EVENTS_PER_STATE + 1];
  for (int i = 1; i <= n; ++i) {
    TDuelEvent& e = events[i];
    e.code = r.get_bits(5);
    switch (duel_event_wire(e.code)) {
      case DuelWire::index: e.index = r.get_bits(5); break;
      case DuelWire::one_bit_a: e.a = r.get_bits(1); break;
      case DuelWire::four_bit_a: e.a = r.get_bits(4); break;
      case DuelWire::index_and_bits:
        e.index = r.get_bits(5);
        e.a = r.get_bits(1);
        e.b = r.get_bits(1);
        break;
      case DuelWire::none:
      case DuelWire::not_applied: break;
    }
  }
  // The 4-bit weapon can read as 10..15; such a state is refused whole, events included.
  if (r.failed() || weapon > 9) return false;

  // The opponent's BFG balls strike us again only when his state says so.
  for (int b = 50; b <= MAX_BFG_BALLS; ++b) {
    // Cleared ahead of the event loop, so a flag set by one of this state's events stays set.
    TBfgBall& ball = world.bfg_balls[b];
    if (ball.active && ball.owner == o) ball.lightning[me] = false;
  }
  TPlayer& pl = world.players[o];
  apply_movement(pl, m);
  pl.weapon = weapon;
  pl.armour = armour;
  for (int i = 1; i <= 3; ++i) world.player_inputs[o][i] = inputs[i];
  for (int i = 1; i <= n; ++i)
    if (duel_event_wire(events[i].code) != DuelWire::not_applied)
      apply_duel_event(o, events[i].code, events[i].index, events[i].a, events[i].b);
  return true;
}
