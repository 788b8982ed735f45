#include "digest.h"

#include <charconv>
#include <cstdio>
#include <sstream>

#include "reach.h"

namespace {

// One record's fields in order.
class Fields {
 public:
  Fields& add(const char* name, int v) { return put(name, std::to_string(v)); }
  Fields& add(const char* name, bool v) { return put(name, v ? "1" : "0"); }
  Fields& add(const char* name, double v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return put(name, std::string(buf, r.ptr));
  }
  // Text bytes as they are, but spaces, '=', '\\' and bytes outside ASCII as \xNN.
  Fields& text(const char* name, const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
      if (c > ' ' && c < 127 && c != '=' && c != '\\') {
        out += static_cast<char>(c);
      } else {
        char b[8];
        std::snprintf(b, sizeof b, "\\x%02X", c);
        out += b;
      }
    }
    return put(name, out);
  }
  const std::string& str() const { return s_; }

 private:
  Fields& put(const char* name, const std::string& v) {
    if (!s_.empty()) s_ += ' ';
    s_ += name;
    s_ += '=';
    s_ += v;
    return *this;
  }
  std::string s_;
};

std::string key(const char* kind, int i) { return kind + std::to_string(i); }

// Two records per player: what changes every frame he moves, and the rest.
void players(DigestFrame& f) {
  for (int p = 1; p <= MAX_ACTIVE_PLAYERS; ++p) {
    const TPlayer& pl = world.players[p];
    std::string ammo, weapons;
    for (int k = 0; k < NUM_AMMO; ++k) ammo += (k ? "," : "") + std::to_string(pl.ammo[k]);
    for (int w = 0; w < NUM_WEAPONS; ++w) weapons += pl.has_weapon[w] ? '1' : '0';
    Fields r;
    r.text("name", pl.name).add("alive", pl.alive).add("health", pl.health).add("armour", pl.armour);
    r.add("frags", pl.frags).add("weapon", pl.weapon).text("ammo", ammo).text("weapons", weapons);
    r.add("cooldown", pl.cooldown).add("team", pl.team);
    f[key("p", p)] = r.str();
    f[key("p", p) + "_move"] = Fields().add("x", pl.x).add("y", pl.y).add("vx", pl.vx).add("vy", pl.vy).str();
  }
}

// Slots 1.. of a pool: each record in use under "kind<slot>".
template <class T, size_t N, class InUse, class FieldsOf>
void pool(DigestFrame& f, const char* kind, const T (&records)[N], InUse in_use, FieldsOf fields_of) {
  for (size_t i = 1; i < N; ++i)
    if (in_use(records[i])) f[key(kind, static_cast<int>(i))] = fields_of(records[i]).str();
}

template <class T>
Fields flight(const T& t) {
  return Fields().add("owner", t.owner).add("x", t.x).add("y", t.y).add("dx", t.dx).add("dy", t.dy);
}

void projectiles(DigestFrame& f) {
  auto active = [](const auto& r) { return r.active; };
  pool(f, "bolt", world.bolts, active, [](const TBolt& b) { return flight(b).add("stuck", b.stuck); });
  pool(f, "blaster", world.blaster_shots, active, [](const TBlasterShot& b) { return flight(b); });
  pool(f, "bfg", world.bfg_balls, active, [](const TBfgBall& b) { return flight(b).add("age", b.age); });
  pool(f, "rocket", world.rockets, active, [](const TRocket& r) { return flight(r); });
  pool(f, "grenade", world.grenades, active, [](const TGrenade& g) { return flight(g).add("timer", g.timer); });
  pool(f, "explosion", world.explosions, [](const TExplosion& e) { return e.frame != 0; },
       [](const TExplosion& e) {
         return Fields().add("owner", e.owner).add("x", e.x).add("y", e.y).add("frame", e.frame).add("kind", e.kind);
       });
}

// Presence only: a respawn count that runs differently shows when the item
// comes back, and counting every frame would make the digest large.
void items(DigestFrame& f) {
  for (int i = 1; i <= std::min(world.health_item_count, MAX_ITEMS); ++i) {
    const THealthItem& it = world.health_items[i];
    f[key("health_item", i)] = Fields().add("present", it.present).str();
  }
  for (int i = 1; i <= std::min(world.weapon_item_count, MAX_ITEMS); ++i) {
    const TWeaponItem& it = world.weapon_items[i];
    f[key("weapon_item", i)] = Fields().add("weapon", it.weapon).add("present", it.present).str();
  }
  for (int i = 1; i <= std::min(world.armor_item_count, MAX_ITEMS); ++i) {
    const TArmorItem& it = world.armor_items[i];
    f[key("armour_item", i)] = Fields().add("present", it.present).str();
  }
  for (int i = 1; i <= std::min(world.ammo_item_count, MAX_ITEMS); ++i) {
    const TAmmoItem& it = world.ammo_items[i];
    f[key("ammo_item", i)] = Fields().add("present", it.present).str();
  }
  for (int i = 1; i <= MAX_DROPPED_WEAPONS; ++i) {
    const TDroppedWeapon& d = world.dropped_weapons[i];
    if (d.present)
      f[key("dropped", i)] = Fields().add("weapon", d.weapon).add("life", d.life).add("x", d.x).add("y", d.y)
                                 .add("vx", d.vx).add("vy", d.vy).add("falling", d.falling).str();
  }
  const struct {
    const char* name;
    const TPowerUp& u;
  } powerups[] = {{"quad", world.quad}, {"god", world.god}};
  for (const auto& [name, u] : powerups)
    f[name] = Fields().add("present", u.present).add("held", u.held).add("holder", u.holder).str();
}

void teams(DigestFrame& f) {
  for (int t = 1; t <= NUM_TEAMS; ++t) {
    const TTeamFlag& fl = world.team_flags[t];
    f[key("flag", t)] = Fields().add("present", fl.present).add("carrier", int(fl.carrier)).add("x", fl.x)
                            .add("y", fl.y).str();
  }
  for (int i = 1; i <= std::min(world.take_point_count, MAX_TAKE_POINTS); ++i) {
    const TTakePoint& tp = world.take_points[i];
    f[key("take_point", i)] = Fields().add("team", int(tp.team)).add("score_timer", tp.score_timer).str();
  }
  f["team_scores"] = Fields().add("red", world.team_scores[1]).add("blue", world.team_scores[2])
                         .add("green", world.team_scores[3]).str();
}

void sheep(DigestFrame& f) {
  for (int i = 1; i <= MAX_SHEEP; ++i) {
    const TSheep& s = reach::sheep(i);
    if (s.active)
      f[key("sheep", i)] = Fields().add("kind", s.kind).add("x", s.x).add("y", s.y).add("vx", s.vx)
                               .add("vy", s.vy).add("attack_timer", s.attack_timer).str();
  }
  for (int i = 1; i <= MAX_BONUSES; ++i) {
    const TBonus& b = reach::bonus(i);
    if (b.active)
      f[key("bonus", i)] =
          Fields().add("kind", b.kind).add("x", b.x).add("y", b.y).add("life", b.life).str();
  }
  std::string levels;
  for (int u = 1; u <= 10; ++u) levels += (u > 1 ? "," : "") + std::to_string(world.upgrade_levels[u]);
  f["upgrades"] = Fields().text("levels", levels).add("jango", world.jango_timer)
                      .add("undead", world.undead_timer).str();
}

// "a=1 b=2" into its fields in order.
std::vector<std::pair<std::string, std::string>> split_fields(const std::string& s) {
  std::vector<std::pair<std::string, std::string>> out;
  std::istringstream in(s);
  std::string tok;
  while (in >> tok) {
    size_t eq = tok.find('=');
    out.emplace_back(tok.substr(0, eq), eq == std::string::npos ? "" : tok.substr(eq + 1));
  }
  return out;
}

}  // namespace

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
  text_ += "frame " + std::to_string(++frames_) + "\n";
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
  DigestFrame now;
  std::istringstream in(text);
  std::string line;
  int n = 0;
  bool open = false;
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
      if (open) out.push_back(now);
      if (v != std::to_string(out.size() + 1)) return fail("frame " + v + " out of order");
      open = true;
      continue;
    }
    if (!open) return fail("a record before the first frame");
    if (v == "-") {
      if (!now.erase(k)) return fail(k + " gone but never there");
    } else {
      now[k] = v;
    }
  }
  if (open) out.push_back(now);
  return true;
}

std::string first_difference(const DigestFrame& expected, const DigestFrame& got) {
  DigestFrame all = expected;
  all.insert(got.begin(), got.end());
  for (const auto& [k, unused] : all) {
    auto e = expected.find(k), g = got.find(k);
    if (e == expected.end()) return k + ": not expected, got " + g->second;
    if (g == got.end()) return k + ": expected " + e->second + ", but it is not there";
    if (e->second == g->second) continue;
    const auto ef = split_fields(e->second), gf = split_fields(g->second);
    for (size_t i = 0; i < std::max(ef.size(), gf.size()); ++i) {
      if (i < ef.size() && i < gf.size() && ef[i] == gf[i]) continue;
      const std::string field = i < ef.size() ? ef[i].first : gf[i].first;
      return k + " " + field + ": expected " + (i < ef.size() ? ef[i].second : "nothing") + ", got " +
             (i < gf.size() ? gf[i].second : "nothing");
    }
    return k + ": expected " + e->second + ", got " + g->second;
  }
  return {};
}
