// The map script's vocabulary: a name read in an expression gives a value,
// the same name as a statement sets it from the operand that follows.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "bots/state.h"
#include "level/map_file.h"
#include "level/state.h"
#include "modes/commands.h"
#include "modes/prepare.h"
#include "modes/script.h"
#include "render/messages.h"
#include "render/state.h"
#include "world/doors.h"
#include "world/lifecycle.h"
#include "world/numerics.h"
#include "world/physics.h"
#include "world/session.h"
#include "world/sheep.h"
#include "world/state.h"
#include "world/weapons.h"

namespace {
// Who may carry out a write. Reads through read_script_name are not restricted.
enum Class { HOST, OWN, LOCAL, ANY };

// With permission 2 and world.simulate_all on, "e2x" may write and "e3x" may not. With
// simulate_all off, OWN lets any slot through, while HOST still asks for permission 1.
bool allowed(Class c, int index) {
  switch (c) {
    case HOST: return script.permission == 1;
    case OWN: return index == script.permission || !world.simulate_all;
    case LOCAL: return !world.simulate_all;
    default: return true;
  }
}

// Tables behind the names; an index outside reads as none and writes nothing.
TPlayer* player(int n) { return (n >= 0 && n <= MAX_PLAYER_SLOTS) ? &world.players[n] : nullptr; }
// These tables start at 1, while player() also accepts 0. A name without digits has index 0 and so
// reaches nothing here.
TScriptTimer* timer(int n) { return (n >= 1 && n <= MAX_SCRIPT_TIMERS) ? &level.script_timers[n] : nullptr; }
TDoor* door(int n) { return (n >= 1 && n <= MAX_DOORS) ? &level.doors[n] : nullptr; }
TButton* button(int n) { return (n >= 1 && n <= MAX_BUTTONS) ? &level.buttons[n] : nullptr; }
TWayPoint* way_point(int n) { return (n >= 1 && n <= MAX_WAY_POINTS) ? &level.way_points[n] : nullptr; }
bool variable(int n) { return n >= 1 && n <= SCRIPT_VARS; }

// Takes a plain whole number, not an expression: "5.0" and "e1p" raise an error, as does a value
// too large for an int. "^1" can still be used, because the token was expanded when it was read.
int integer_literal(const std::string& t) {
  int v = 0;
  const char* b = t.data() + (!t.empty() && t[0] == '+' ? 1 : 0);
  auto r = std::from_chars(b, t.data() + t.size(), v);
  if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) throw ScriptError("not a whole number: " + t);
  return v;
}

int number_literal(const std::string& t) {
  double d;
  if (!parse_script_number(t, &d)) throw ScriptError("not a number: " + t);
  if (!(std::fabs(d) < 2e9)) throw ScriptError("number out of range: " + t);
  return round_half_even(d);
}

// Blanks separate tokens, so a script writes "_" in their place: "Go_left" becomes "Go left".
std::string text_operand(std::string t) {
  std::replace(t.begin(), t.end(), '_', ' ');
  return t;
}

// Reads the operand; the setter runs only when the class allows it.
template <typename Set>
void set_int(Class c, int index, Set set) {
  // The operand is read even if the write is refused. Left unread, the "e2p" of "e1p e2p" would
  // run as a command and swallow the token behind it. A refused operand is expanded but not
  // evaluated.
  std::string t = read_script_token();
  if (allowed(c, index)) set(assign_int(t));
}
template <typename Set>
void set_real(Class c, int index, Set set) {
  std::string t = read_script_token();
  if (allowed(c, index)) set(assign_real(t));
}

// Positions and speeds: a value that is not finite is refused (the field
// keeps its value); a finite one is held within the range movement keeps.
template <typename Set>
void set_coordinate(int index, Set set) {
  set_real(OWN, index, [set](double v) {
    if (std::isfinite(v)) set(std::clamp(v, -MAX_COORDINATE, MAX_COORDINATE));
  });
}

// Gives -1 for a weapon number outside the table, which can occur because "e1w" stores its operand
// unchecked.
int weapon_ammo_slot(const TPlayer& p) {
  return (p.weapon >= 0 && p.weapon < NUM_WEAPONS) ? weapon_ammo_type[p.weapon] : -1;
}

// Later tests override earlier ones, so a door with a direction reports 2 or 3 even at an end
// position. With length 4 and no direction, opening 0 gives 0, opening 40 gives 1, and opening 20
// matches nothing and gives -1, which a script reads as none.
int door_state(const TDoor& d) {
  int s = -1;
  if (d.opening == 0) s = 0;
  if (d.opening == 10 * d.length) s = 1;
  if (d.direction == 1) s = 2;
  if (d.direction == -1) s = 3;
  return s;
}

void player_command(const ScriptName& n) {
  TPlayer* p = player(n.index);
  // Wraps a setter so that a slot outside the table writes nothing, while the operand is still
  // read.
  auto with = [&](auto f) {
    return [p, f](auto v) {
      if (p) f(*p, v);
    };
  };
  switch (n.b) {
    case 'x': set_coordinate(n.index, with([](TPlayer& q, double v) { q.x = v; })); break;
    case 'y': set_coordinate(n.index, with([](TPlayer& q, double v) { q.y = v; })); break;
    case 'u': set_coordinate(n.index, with([](TPlayer& q, double v) { q.vx = v; })); break;
    case 'v': set_coordinate(n.index, with([](TPlayer& q, double v) { q.vy = v; })); break;
    case 'a': set_int(OWN, n.index, with([](TPlayer& q, int v) { q.aim = v; })); break;
    case 's':
      // The slot follows the weapon held at this moment, so "e1w" has to come before "e1s" to set
      // the ammo of the new weapon.
      set_int(OWN, n.index, with([](TPlayer& q, int v) {
                int slot = weapon_ammo_slot(q);
                if (slot >= 0) q.ammo[slot] = v;
              }));
      break;
    case 'e': {
      std::string t = read_script_token();
      if (allowed(OWN, n.index)) {
        // Parsed only after the permission check, so a refused command does not fail on a bad
        // number. The flag changed is that of the weapon held now.
        int v = integer_literal(t);
        if (p && p->weapon >= 0 && p->weapon < NUM_WEAPONS) p->has_weapon[p->weapon] = v != 0;
      }
      break;
    }
    case 'f': set_int(HOST, n.index, with([](TPlayer& q, int v) { q.frags = v; })); break;
    case 'n': set_int(HOST, n.index, with([](TPlayer& q, int v) { q.armour = v; })); break;
    case 'p': set_int(HOST, n.index, with([](TPlayer& q, int v) { q.health = v; })); break;
    case 't': set_int(HOST, n.index, with([](TPlayer& q, int v) { q.team = v; })); break;
    // Stored as written (12 too): whatever indexes with it checks there.
    case 'w': set_int(HOST, n.index, with([](TPlayer& q, int v) { q.weapon = v; })); break;
    case 'b': {
      std::string t = read_script_token();
      if (!allowed(LOCAL, n.index)) break;
      int k = integer_literal(t);
      // 0 asks for a random spawn. The + 1 keeps the drawn number clear of 0.
      if (k == 0) k = random_int(level.spawn_count) + 1;
      // A spawn number past the spawn records reads record 1 there.
      if (p) respawn_player(n.index, k);
      break;
    }
  }
}

void bot_command(const ScriptName& n) {
  TPlayer* p = player(n.index);
  // bot_record is asked only for an index inside the player table. p and b are null together, and
  // the setters below then drop the operand they were given.
  TBot* b = p ? &bot_record(n.index) : nullptr;
  switch (n.b) {
    case 'i':
      set_int(HOST, n.index, [b](int v) {
        if (b) b->bot_auto = v;
      });
      break;
    // Stored as written; the bots check target, way point and skill where they use them.
    case 't':
      set_int(HOST, n.index, [b](int v) {
        if (b) b->bot_script_target = v;
      });
      break;
    case 'g':
      set_int(HOST, n.index, [b](int v) {
        if (b) b->bot_script_point = v;
      });
      break;
    case 'l':
      set_int(HOST, n.index, [p](int v) {
        if (p) p->skill = v;
      });
      break;
  }
}
}  // namespace

// Turns a parsed name into a value. An unknown name or an index outside its table gives none,
// which counts as 0 in sums and comparisons, so a mistyped name raises no error. The kind matters
// to the caller: INT sums wrap at 32 bits, REAL ones do not, and only two TEXT values join with
// "+".
TScriptValue read_script_name(const ScriptName& n) {
  using V = TScriptValue;
  switch (n.a) {
    case 'e': {
      // Comes before the table lookup because it needs no slot.
      if (n.b == 'l') return V::integer(world.local_player);
      const TPlayer* p = player(n.index);
      if (!p) return V::none();
      switch (n.b) {
        case 'x': return V::real(p->x);
        case 'y': return V::real(p->y);
        case 'u': return V::real(p->vx);
        case 'v': return V::real(p->vy);
        case 'a': return V::integer(p->aim);
        case 's': {
          int s = weapon_ammo_slot(*p);
          return s < 0 ? V::none() : V::integer(p->ammo[s]);
        }
        case 'e': return (p->weapon >= 0 && p->weapon < NUM_WEAPONS) ? V::byte(p->has_weapon[p->weapon]) : V::none();
        case 'f': return V::integer(p->frags);
        case 'n': return V::integer(p->armour);
        case 'p': return V::integer(p->health);
        case 't': return V::integer(p->team);
        case 'w': return V::integer(p->weapon);
      }
      return V::none();
    }
    case 'a': {
      const TPlayer* p = player(n.index);
      if (!p) return V::none();
      const TBot& b = bot_record(n.index);
      switch (n.b) {
        case 'i': return V::integer(b.bot_auto);
        case 't': return V::integer(b.bot_script_target);
        case 'g': return V::integer(b.bot_script_point);
        case 'l': return V::integer(p->skill);
        case 's': return V::integer(b.bot_in_range);
        // Has its own bounds, as player() also accepts 0. The table was filled when the step
        // began, so a player moved by the script shows his new way point in the next frame.
        case 'p': return (n.index >= 1 && n.index <= 8) ? V::integer(script.player_way_point[n.index]) : V::none();
      }
      return V::none();
    }
    case 't': {
      const TScriptTimer* t = timer(n.index);
      if (!t) return V::none();
      if (n.b == 'i') return V::integer(t->count);
      if (n.b == 'r') return V::byte(t->running);
      return V::none();
    }
    case 'd': {
      const TDoor* d = door(n.index);
      if (!d || n.b != 's') return V::none();
      int s = door_state(*d);
      return s < 0 ? V::none() : V::byte(s);
    }
    case 'b': {
      const TButton* b = button(n.index);
      if (!b || n.b != 'u') return V::none();
      return V::byte(b->press_timer > 0);
    }
    case 'c': {
      const TWayPoint* w = way_point(n.index);
      if (!w) return V::none();
      if (n.b == 'x') return V::integer(w->x);
      if (n.b == 'y') return V::integer(w->y);
      return V::none();
    }
    // Number variables are real, so sums on them do not wrap as those of two integer fields do.
    case 'p': return (n.b == 'z' && variable(n.index)) ? V::real(script.script_nums[n.index]) : V::none();
    case 's': return (n.b == 'z' && variable(n.index)) ? V::text(script.script_strs[n.index]) : V::none();
    case 'w':
      if (n.b == 'x') return V::integer(render.camera_x);
      if (n.b == 'y') return V::integer(render.camera_y);
      return V::none();
    case 'y':
      switch (n.b) {
        case 'g': return V::integer(session.game_mode);
        case 'b': return V::integer(session.numofbots);
        case 'f': return V::integer(session.frag_limit_index);
        case 'c': return V::integer(static_cast<int32_t>(render.message_color));
      }
      return V::none();
  }
  return V::none();
}

// Carries out one command and reads the operands it needs itself. An unknown name reads none, so
// the token behind it is taken as the next command. The token is passed by reference because a
// jump and a level load set it to ")", which ends the block loop in run_conditional.
void exec_script_command(std::string& token) {
  // Doubled blanks give empty tokens, and a lone ")" can turn up after a jump into the middle of a
  // block.
  if (token.empty() || token == ")" || token == " ") return;
  ScriptName n = parse_script_name(token);
  switch (n.a) {
    case 'e': player_command(n); return;
    case 'a': bot_command(n); return;
    case 't': {
      TScriptTimer* t = timer(n.index);
      if (n.b == 'i')
        set_int(HOST, n.index, [t](int v) {
          if (t) t->count = v;
        });
      else if (n.b == 'g' && allowed(HOST, n.index) && t)
        t->running = true;
      else if (n.b == 's' && allowed(HOST, n.index) && t)
        t->running = false;
      return;
    }
    case 'd': {
      TDoor* d = door(n.index);
      if (!d || !allowed(HOST, n.index)) return;
      // A door takes an order only from an end position: opening 0 to open, 10 * length to close.
      // In between, the command does nothing.
      if (n.b == 'o' && d->opening == 0) d->direction = 1;
      if (n.b == 'c' && d->opening == 10 * d->length) d->direction = -1;
      return;
    }
    case 'b':
      if (n.b == 'd' && allowed(HOST, n.index) && n.index >= 1 && n.index <= level.button_count) press_button(n.index);
      return;
    case 'c': {
      TWayPoint* w = way_point(n.index);
      if (n.b == 'x')
        set_int(ANY, n.index, [w](int v) {
          if (w) w->x = v;
        });
      if (n.b == 'y')
        set_int(ANY, n.index, [w](int v) {
          if (w) w->y = v;
        });
      return;
    }
    case 'p':
      if (n.b == 'z')
        set_real(ANY, n.index, [&n](double v) {
          if (variable(n.index)) script.script_nums[n.index] = v;
        });
      return;
    case 's':
      if (n.b == 'z') {
        std::string t = read_script_token();
        if (variable(n.index)) script.script_strs[n.index] = assign_string(t);
      }
      return;
    case 'g':
      if (n.b == 'z') {
        token = ")";
        // The next read steps forward first, so reading resumes one character behind the stored
        // position. A label number outside the table restarts the script from its beginning. A
        // jump that repeats is stopped by the token budget in read_script_token.
        level.script_pos = (n.index >= 0 && n.index < MAX_SCRIPT_LABELS) ? level.script_labels[n.index] : 0;
      }
      return;
    case 'y':
      switch (n.b) {
        case 'b': {
          // Bots live in slots up to 8: seven beside one player, six beside two.
          int most = session.game_mode == MODE_TWO_PLAYERS ? 6 : 7;
          set_int(ANY, n.index, [most](int v) { set_num_bots(std::clamp(v, 0, most)); });
          return;
        }
        // Stored as written; the frames and the duel request clamp it where they index.
        case 'f': set_int(ANY, n.index, [](int v) { session.frag_limit_index = v; }); return;
        case 'c': set_int(ANY, n.index, [](int v) { set_message_color(v); }); return;
        case 'm': add_message(text_operand(read_script_token())); return;
        case 'y': {
          // Read into variables first, because C++ does not fix the order in which call arguments
          // are evaluated. "yy 100 200 60 Go_left" gives x 100, y 200, life 60 and the text "Go
          // left".
          std::string xs = read_script_token(), ys = read_script_token();
          std::string life = read_script_token(), text = read_script_token();
          add_floating_text(number_literal(xs), number_literal(ys), integer_literal(life), text_operand(text));
          return;
        }
        case 'l': {
          // Read before the permission check, so that the map name is not taken for a command when
          // the load is refused.
          std::string name = read_script_token();
          if (!allowed(LOCAL, n.index)) return;
          // One level load per step, so a map that loads itself cannot loop
          // within a frame; and only of a map that loads: one that cannot
          // leaves this level and its script running, with the reason shown.
          if (script.level_loaded) return;
          MapData map;
          if (!check_start_map(name, maps_from_sheep_folder(), map)) return;
          // Set only once the map has passed the check, so a failed attempt does not use up the
          // one load of this step.
          script.level_loaded = true;
          start_local_game(map, name);
          prepare_level();
          // Makes run_conditional leave its block instead of reading on for the ")".
          token = ")";
          return;
        }
      }
      return;
    case 'h':
      if (n.b == 'b') {
        // The first operand is the target and the second the start: "hb 5 2" sends a sheep from
        // way point 2 towards 5.
        std::string a = read_script_token(), b = read_script_token();
        spawn_sheep(integer_literal(b), integer_literal(a));
      }
      return;
  }
}
