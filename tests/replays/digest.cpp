/*
 * Turns the world's state into named text records, stores a run of such frames as deltas, rebuilds
 * whole frames from that text and names the first mismatch between two of them. digest_now passes
 * one DigestFrame through a helper per area of the game, and the helpers write under different
 * keys, so their order has no effect on the result. DigestWriter keeps the last frame to find
 * changes, and read_digest mirrors it by applying each line to a running frame. Records are
 * compared as text, so renaming a field, reordering fields or changing number formatting breaks
 * the match with digests already kept.
 */
#include "digest.h"

#include <charconv>
#include <cstdio>
#include <sstream>

#include "reach.h"

namespace {

// One field's text: numbers and flags as digits, reals in their shortest
// exact form, text bytes as they are but spaces, '=', '\\' and bytes
// outside ASCII as \xNN.
struct Value {
  std::string s;
  Value(int v) : s(std::to_string(v)) {}
  // Text has to arrive as std::string: a plain char pointer would pick this constructor, because
  // pointer to bool is a standard conversion and beats the one to std::string.
  Value(bool v) : s(v ? "1" : "0") {}
  Value(double v) {
    char buf[32];
    // to_chars writes no terminating zero, so the string is cut at the end pointer it returns. The
    // longest shortest-form double takes 24 characters, which fits the buffer.
    s.assign(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
  }
  Value(const std::string& text) {
    // Escaping keeps a value in one token, because split_fields cuts at whitespace and '='. "a b"
    // becomes "a\x20b". The unsigned type makes bytes above 127 fail the range test and print as
    // two hex digits instead of a sign-extended value.
    for (unsigned char c : text) {
      if (c > ' ' && c < 127 && c != '=' && c != '\\') {
        s += static_cast<char>(c);
      } else {
        char b[8];
        std::snprintf(b, sizeof b, "\\x%02X", c);
        s += b;
      }
    }
  }
};

using Field = std::pair<const char*, Value>;

// "name=value name=value ..." in the order given.
std::string fields(std::initializer_list<Field> list) {
  std::string out;
  for (const auto& [name, v] : list) out += (out.empty() ? "" : " ") + std::string(name) + "=" + v.s;
  return out;
}

std::string key(const char* kind, int i) { return kind + std::to_string(i); }

// Two records per player: what changes every frame he moves, and the rest.
void players(DigestFrame& f) {
  // Slots count from 1, and each gets its records whether the player is alive or not, so a death
  // shows as a changed field and not as a vanished record.
  for (int p = 1; p <= MAX_ACTIVE_PLAYERS; ++p) {
    const TPlayer& pl = world.players[p];
    std::string ammo, weapons;
    // Commas join the counts because a space would end the field: counts 5, 0 and 20 give
    // "5,0,20". The weapons string needs no separator, as the character's position is the weapon's
    // index.
    for (int k = 0; k < NUM_AMMO; ++k) ammo += (k ? "," : "") + std::to_string(pl.ammo[k]);
    for (int w = 0; w < NUM_WEAPONS; ++w) weapons += pl.has_weapon[w] ? '1' : '0';
    f[key("p", p)] = fields({{"name", pl.name},
                             {"alive", pl.alive},
                             {"health", pl.health},
                             {"armour", pl.armour},
                             {"frags", pl.frags},
                             {"weapon", pl.weapon},
                             {"ammo", ammo},
                             {"weapons", weapons},
                             {"cooldown", pl.cooldown},
                             {"team", pl.team}});
    // Kept apart so that a player who merely walks adds this short line to the delta, without
    // repeating his name, ammo and weapons.
    f[key("p", p) + "_move"] = fields({{"x", pl.x}, {"y", pl.y}, {"vx", pl.vx}, {"vy", pl.vy}});
  }
}

// Slots 1.. of a pool: each record in use under "kind<slot>".
template <class T, size_t N, class InUse, class FieldsOf>
void pool(DigestFrame& f, const char* kind, const T (&records)[N], InUse in_use, FieldsOf fields_of) {
  // N is deduced from the array, so the loop follows the pool's size. A free slot gets no key at
  // all, which is what later makes DigestWriter report the record as gone.
  for (size_t i = 1; i < N; ++i)
    if (in_use(records[i])) f[key(kind, static_cast<int>(i))] = fields_of(records[i]);
}

const auto active = [](const auto& r) { return r.active; };

// A projectile's flight, then its own field.
template <class T>
std::string flight(const T& t, const Field& own = {nullptr, 0}) {
  std::string out = fields({{"owner", t.owner}, {"x", t.x}, {"y", t.y}, {"dx", t.dx}, {"dy", t.dy}});
  // A null name marks "no extra field", which is how blasters and rockets call this. The extra
  // field goes last, so the shared part lines up across projectile kinds.
  return own.first ? out + " " + fields({own}) : out;
}

void projectiles(DigestFrame& f) {
  pool(f, "bolt", world.bolts, active, [](const TBolt& b) { return flight(b, {"stuck", b.stuck}); });
  pool(f, "blaster", world.blaster_shots, active, [](const TBlasterShot& b) { return flight(b); });
  pool(f, "bfg", world.bfg_balls, active, [](const TBfgBall& b) { return flight(b, {"age", b.age}); });
  pool(f, "rocket", world.rockets, active, [](const TRocket& r) { return flight(r); });
  pool(f, "grenade", world.grenades, active, [](const TGrenade& g) { return flight(g, {"timer", g.timer}); });
  // Explosions are told apart by their frame number, with 0 meaning a free slot.
  auto in_use = [](const TExplosion& e) { return e.frame != 0; };
  pool(f, "explosion", world.explosions, in_use, [](const TExplosion& e) {
    return fields({{"owner", e.owner}, {"x", e.x}, {"y", e.y}, {"frame", e.frame}, {"kind", e.kind}});
  });
}

// Presence only: a respawn count that runs differently shows when the item
// comes back, and counting every frame would make the digest large.
void items(DigestFrame& f) {
  // The clamp stops the loop at slot MAX_ITEMS even if the world's count is larger. An absent item
  // keeps its record with present=0, so a pickup reads as a changed field.
  for (int i = 1; i <= std::min(world.health_item_count, MAX_ITEMS); ++i)
    f[key("health_item", i)] = fields({{"present", world.health_items[i].present}});
  for (int i = 1; i <= std::min(world.weapon_item_count, MAX_ITEMS); ++i)
    f[key("weapon_item", i)] =
        fields({{"weapon", world.weapon_items[i].weapon}, {"present", world.weapon_items[i].present}});
  for (int i = 1; i <= std::min(world.armor_item_count, MAX_ITEMS); ++i)
    f[key("armour_item", i)] = fields({{"present", world.armor_items[i].present}});
  for (int i = 1; i <= std::min(world.ammo_item_count, MAX_ITEMS); ++i)
    f[key("ammo_item", i)] = fields({{"present", world.ammo_items[i].present}});
  auto present = [](const TDroppedWeapon& d) { return d.present; };
  pool(f, "dropped", world.dropped_weapons, present, [](const TDroppedWeapon& d) {
    return fields({{"weapon", d.weapon},
                   {"life", d.life},
                   {"x", d.x},
                   {"y", d.y},
                   {"vx", d.vx},
                   {"vy", d.vy},
                   {"falling", d.falling}});
  });
  f["quad"] = fields({{"present", world.quad.present}, {"held", world.quad.held}, {"holder", world.quad.holder}});
  f["god"] = fields({{"present", world.god.present}, {"held", world.god.held}, {"holder", world.god.holder}});
}

void teams(DigestFrame& f) {
  for (int t = 1; t <= NUM_TEAMS; ++t) {
    const TTeamFlag& fl = world.team_flags[t];
    f[key("flag", t)] = fields({{"present", fl.present}, {"carrier", int(fl.carrier)}, {"x", fl.x}, {"y", fl.y}});
  }
  for (int i = 1; i <= std::min(world.take_point_count, MAX_TAKE_POINTS); ++i) {
    const TTakePoint& tp = world.take_points[i];
    f[key("take_point", i)] = fields({{"team", int(tp.team)}, {"score_timer", tp.score_timer}});
  }
  f["team_scores"] =
      fields({{"red", world.team_scores[1]}, {"blue", world.team_scores[2]}, {"green", world.team_scores[3]}});
}

void sheep(DigestFrame& f) {
  // The pool comes back by reference and so keeps its array type, which pool() needs to deduce the
  // number of slots.
  pool(f, "sheep", reach::sheep_pool(), active, [](const TSheep& s) {
    return fields(
        {{"kind", s.kind}, {"x", s.x}, {"y", s.y}, {"vx", s.vx}, {"vy", s.vy}, {"attack_timer", s.attack_timer}});
  });
  pool(f, "bonus", reach::bonus_pool(), active, [](const TBonus& b) {
    return fields({{"kind", b.kind}, {"x", b.x}, {"y", b.y}, {"life", b.life}});
  });
  std::string levels;
  for (int u = 1; u <= 10; ++u) levels += (u > 1 ? "," : "") + std::to_string(world.upgrade_levels[u]);
  f["upgrades"] = fields({{"levels", levels}, {"jango", world.jango_timer}, {"undead", world.undead_timer}});
}

// "a=1 b=2" into its fields in order.
std::vector<std::pair<std::string, std::string>> split_fields(const std::string& s) {
  std::vector<std::pair<std::string, std::string>> out;
  std::istringstream in(s);
  std::string tok;
  while (in >> tok) {
    // The first '=' is the separator, and escaped values hold no other. A token without one
    // becomes a name with an empty value.
    size_t eq = tok.find('=');
    out.emplace_back(tok.substr(0, eq), eq == std::string::npos ? "" : tok.substr(eq + 1));
  }
  return out;
}

}  // namespace

// The probe number is passed in, not drawn here, so taking a digest makes no random draw of its
// own. Without with_sheep the sheep, bonus and upgrade keys are absent altogether.
DigestFrame digest_now(int rng, bool with_sheep) {
  DigestFrame f;
  f["rng"] = "probe=" + std::to_string(rng);
  players(f);
  projectiles(f);
  items(f);
  teams(f);
  if (with_sheep) sheep(f);
  return f;
}

void DigestWriter::add(const DigestFrame& f) {
  // The header is written even when nothing changed, since the reader counts frames by it.
  text_ += "frame " + std::to_string(++frames_) + "\n";
  // Removals come first, then new and changed records, both in key order. On the first call last_
  // is empty, so the whole frame is written. A value of just "-" is reserved for removal; text
  // built by fields() holds an '=' and cannot collide with it.
  for (const auto& [k, v] : last_)
    if (!f.count(k)) text_ += k + " -\n";
  for (const auto& [k, v] : f) {
    auto it = last_.find(k);
    if (it == last_.end() || it->second != v) text_ += k + " " + v + "\n";
  }
  last_ = f;
}

bool read_digest(const std::string& text, std::vector<DigestFrame>& out, std::string* error) {
  out.clear();
  // Carried from frame to frame without clearing, since a record missing from the text means it
  // stayed as it was.
  DigestFrame now;
  std::istringstream in(text);
  std::string line;
  int n = 0;
  bool open = false;
  // Returns false so that callers can return it directly; n is the number of the line just read,
  // counting blanks and comments.
  auto fail = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(n) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++n;
    if (line.empty() || line[0] == '#') continue;
    const size_t sp = line.find(' ');
    if (sp == std::string::npos) return fail("no space");
    const std::string k = line.substr(0, sp), v = line.substr(sp + 1);
    if (k == "frame") {
      // A frame is complete once the next header arrives. It is pushed before the number check, so
      // at "frame 2" out holds one frame and 1 + 1 = 2 is expected; at the first header out is
      // empty and 1 is expected.
      if (open) out.push_back(now);
      if (v != std::to_string(out.size() + 1)) return fail("frame " + v + " out of order");
      open = true;
      continue;
    }
    if (!open) return fail("a record before the first frame");
    if (v == "-") {
      // erase returns 0 for an unknown key, which means the text does not follow from the frames
      // before it.
      if (!now.erase(k)) return fail(k + " gone but never there");
    } else {
      now[k] = v;
    }
  }
  // The last frame has no header after it to push it. Text without any frame succeeds and leaves
  // out empty.
  if (open) out.push_back(now);
  return true;
}

std::string first_difference(const DigestFrame& expected, const DigestFrame& got) {
  DigestFrame all = expected;
  // insert skips keys already there, leaving the union of both key sets. Its values go unused; its
  // order decides which difference counts as first, so "bolt1" is reported before "p1".
  all.insert(got.begin(), got.end());
  for (const auto& [k, unused] : all) {
    auto e = expected.find(k), g = got.find(k);
    if (e == expected.end()) return k + ": not expected, got " + g->second;
    if (g == got.end()) return k + ": expected " + e->second + ", but it is not there";
    if (e->second == g->second) continue;
    const auto ef = split_fields(e->second), gf = split_fields(g->second);
    for (size_t i = 0; i < std::max(ef.size(), gf.size()); ++i) {
      // Fields are matched by position, not by name. If one record has three fields and the other
      // two, the third is reported against "nothing"; if names differ at a position, the expected
      // one is shown.
      if (i < ef.size() && i < gf.size() && ef[i] == gf[i]) continue;
      const std::string field = i < ef.size() ? ef[i].first : gf[i].first;
      return k + " " + field + ": expected " + (i < ef.size() ? ef[i].second : "nothing") + ", got " +
             (i < gf.size() ? gf[i].second : "nothing");
    }
    // Reached when the texts differ but their split fields agree, as with "a=1 b" and "a=1 b=".
    return k + ": expected " + e->second + ", got " + g->second;
  }
  return {};
}
