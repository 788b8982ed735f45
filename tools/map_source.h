/*
 * Turns map text into a MapData and turns a MapData into the bytes of the map file. The compiler
 * first reads the whole source, gathering settings, legends, layer rows and object lines, and only
 * then builds the layers, because objects are checked against finished cells. A running line
 * number, shared by the checking steps, goes into the error text, and the first failure ends the
 * work. As a last step the result is encoded and parsed again, so a map is accepted only if the
 * loader's parser takes it too.
 */
#pragma once
// The map compiler's source language and the encoder of the map layout
// (level/map_file.h). Used by tools/mapc.cpp and by the level tests.
//
// A source is UTF-8 text, one statement per line:
//   # comment                      (outside the layer blocks)
//   category deathmatch|team|takepoints|ctf|scenario|other|0..5
//   decoration 0..3   back 0..255 (<= 200: 201)   respawn 0|1   teams 1..3   team_scoring 0|1
//   name TEXT   author TEXT   about TEXT
//   script TEXT                    (one script line, kept as written)
//   legend1 C CODE   legend2 C CODE  (C a character, CODE 0..255)
//   layer1 / layer2                (rows of characters up to a line "end";
//                                   every row as long as the first)
//   door X Y LENGTH HOLD FLAGS     (cells; the door cells must be walls)
//   button X Y FLAGS STYLE DOOR
//   teleport X Y DEST_X DEST_Y
//   jumppad X Y ANGLE STRENGTH
//   waypoint X Y                   (pixels)
// Layer 1 legend by default: . empty, = floor, # wall, | door cell (wall),
// % wall of the third kind, 0 BFG, 2..9 weapon 2..9, a..f ammunition slot 1..6,
// h health 5, H health 10, M health 12, r R Y armour class 1 2 3, S spawn,
// Q quad, G god, x y z flag bases red blue green, T take point, ^ hazard.
// Layer 2 by default: . no texture, 1..8 textures 201..208.
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "level/map_file.h"
#include "platform/text.h"

// Counts, sizes and most values are cut to one byte with no check here, so the caller must hand
// over a map already within range: 256 doors would be written as a count of 0. Both layers must
// hold (w + 1) * (h + 1) cells, since their length is not written separately.
inline std::vector<uint8_t> encode_map(const MapData& m) {
  std::vector<uint8_t> b;
  // Strings are stored as one length byte followed by the characters, which is why anything past
  // 255 bytes is dropped.
  auto str = [&b](const std::string& s) {
    const size_t n = s.size() > 255 ? 255 : s.size();
    b.push_back(static_cast<uint8_t>(n));
    b.insert(b.end(), s.begin(), s.begin() + n);
  };
  b.push_back(static_cast<uint8_t>(m.category));
  b.push_back(0);
  b.push_back(static_cast<uint8_t>(m.default_back_code));
  b.push_back(static_cast<uint8_t>(m.decoration));
  b.push_back(m.respawn ? 1 : 0);
  b.push_back(static_cast<uint8_t>(m.teams_byte));
  b.push_back(m.team_scoring ? 1 : 0);
  b.push_back(static_cast<uint8_t>(m.script_lines.size()));
  for (const std::string& s : m.script_lines) str(s);
  str(m.name);
  str(m.author);
  str(m.about);
  b.push_back(0);
  b.push_back(0);
  // w and h are the highest cell indexes, not the sizes: a map 200 cells wide writes 199.
  b.push_back(static_cast<uint8_t>(m.w));
  b.push_back(static_cast<uint8_t>(m.h));
  b.insert(b.end(), m.layer1.begin(), m.layer1.end());
  b.insert(b.end(), m.layer2.begin(), m.layer2.end());
  b.push_back(5);  // count bytes that follow
  // The order of these counts must match the order of the record loops below, as the records carry
  // no tag of their own.
  for (size_t n : {m.doors.size(), m.buttons.size(), m.teleports.size(), m.jump_pads.size(), m.way_points.size()})
    b.push_back(static_cast<uint8_t>(n));
  // A door takes six bytes, with a constant 0 between hold and flags.
  for (const TDoor& d : m.doors) b.insert(b.end(), {d.x, d.y, d.length, d.hold, 0, d.flags});
  for (const TButton& t : m.buttons) b.insert(b.end(), {t.x, t.y, t.flags, t.style, t.door});
  for (const TTeleport& t : m.teleports)
    for (int v : {t.x, t.y, t.dest_x, t.dest_y}) b.push_back(static_cast<uint8_t>(v));
  for (const TJumpPad& j : m.jump_pads)
    for (int v : {j.x, j.y, j.angle, j.strength}) b.push_back(static_cast<uint8_t>(v));
  for (const TWayPoint& w : m.way_points)
    for (int v : {w.x, w.y}) {
      // Way points are in pixels and can pass 255, so each coordinate takes two bytes, high byte
      // first: 300 is written as 1, 44.
      b.push_back(static_cast<uint8_t>((v >> 8) & 255));
      b.push_back(static_cast<uint8_t>(v & 255));
    }
  return b;
}

namespace mapsrc {

inline std::map<char, int> default_legend1() {
  std::map<char, int> l = {{'.', 0},  {' ', 0},  {'=', 1},  {'#', 2},  {'|', 2},  {'%', 3},  {'0', 11},
                           {'h', 30}, {'H', 31}, {'M', 32}, {'r', 33}, {'R', 34}, {'Y', 35}, {'S', 40},
                           {'Q', 41}, {'G', 42}, {'z', 43}, {'x', 44}, {'T', 45}, {'y', 46}, {'^', 53}};
  // The digit itself is added to 10, so '2' gives 12 and '9' gives 19; '0' has its own entry
  // above, and '1' has none.
  for (char c = '2'; c <= '9'; ++c) l[c] = 10 + (c - '0');
  for (char c = 'a'; c <= 'f'; ++c) l[c] = 20 + (c - 'a');
  return l;
}

inline std::map<char, int> default_legend2() {
  std::map<char, int> l = {{'.', 0}, {' ', 0}};
  // '1' gives 201 and '8' gives 208.
  for (char c = '1'; c <= '8'; ++c) l[c] = 200 + (c - '0');
  return l;
}

// Compiles a source into a map. On failure `error` is "line N: reason".
inline bool compile_map_source(const std::string& text, MapData& out, std::string& error) {
  // The caller's map is wiped first and filled along the way, so after a failure it holds a
  // partial result and should not be used.
  out = MapData{};
  std::map<char, int> legend1 = default_legend1(), legend2 = default_legend2();
  std::vector<std::string> rows1, rows2;
  int rows1_line = 0, rows2_line = 0;
  // An object statement kept for later: its numbers in source order, and the line to name if a
  // check fails once the layers are known.
  struct ObjLine {
    int line;
    std::vector<int> v;
  };
  std::vector<ObjLine> doors, buttons, teleports, pads, points;
  std::vector<std::string> lines;
  {
    std::string cur;
    std::istringstream in(text);
    while (std::getline(in, cur)) {
      if (!cur.empty() && cur.back() == '\r') cur.pop_back();
      lines.push_back(cur);
    }
  }
  // The line that fail() reports. Each stage sets it before checking; 0 stands for a problem that
  // belongs to no single line.
  int n = 0;
  // Returns false so that a check can store the message and leave in one statement.
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(n) + ": " + why;
    return false;
  };
  // Reads numbers until the stream stops, then requires both the exact count and the end of the
  // text. With one number wanted, "5 6" fails on the count and "5x" fails because reading stops
  // before the end.
  auto ints = [&](std::istringstream& s, size_t want, std::vector<int>& v) {
    long x;
    while (s >> x) {
      if (x < 0 || x > 65535) return false;
      v.push_back(static_cast<int>(x));
    }
    return v.size() == want && (s.eof());
  };
  bool have_category = false, have_name = false;
  size_t kept_lines = 0, script_text = 0;  // as the loader joins them
  for (size_t i = 0; i < lines.size(); ++i) {
    n = static_cast<int>(i) + 1;
    const std::string& line = lines[i];
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    std::string key, rest;
    {
      size_t sp = line.find(' ', start);
      key = line.substr(start, sp == std::string::npos ? std::string::npos : sp - start);
      // Only the one space after the key is dropped. Further or trailing spaces stay in the value,
      // which matters for texts and for legends that define the space character.
      rest = sp == std::string::npos ? "" : line.substr(sp + 1);
    }
    std::istringstream args(rest);
    // The target is written only after the count and range have passed, so a refused value leaves
    // it unchanged.
    auto one_int = [&](int lo, int hi, int& dst) {
      std::vector<int> v;
      if (!ints(args, 1, v) || v[0] < lo || v[0] > hi)
        return fail(key + " needs one number " + std::to_string(lo) + ".." + std::to_string(hi));
      dst = v[0];
      return true;
    };
    auto text_value = [&](std::string& dst) {
      // The length is measured after conversion, because the limit is on the stored bytes: a
      // Cyrillic letter takes two bytes in UTF-8 but one in Windows-1251.
      dst = w1251(rest);
      if (dst.size() > 255) return fail(key + " is longer than 255 characters");
      return true;
    };
    if (key == "category") {
      // The position in this list is the stored code, so "ctf" and "3" both give 3.
      static const char* names[] = {"deathmatch", "team", "takepoints", "ctf", "scenario", "other"};
      bool found = false;
      for (int c = 0; c <= 5; ++c)
        if (rest == names[c] || rest == std::to_string(c)) out.category = c, found = true;
      if (!found) return fail("unknown category \"" + rest + "\"");
      have_category = true;
    } else if (key == "decoration") {
      if (!one_int(0, 255, out.decoration)) return false;
    } else if (key == "back") {
      int v = 0;
      if (!one_int(0, 255, v)) return false;
      out.default_back_code = v <= 200 ? 201 : v;  // as the loader reads it
    } else if (key == "respawn" || key == "team_scoring") {
      int v = 0;
      if (!one_int(0, 1, v)) return false;
      (key == "respawn" ? out.respawn : out.team_scoring) = v != 0;
    } else if (key == "teams") {
      int v = 0;
      if (!one_int(1, 3, v)) return false;
      // Stored one lower than written: teams 3 becomes 2.
      out.teams_byte = v - 1;
    } else if (key == "name") {
      if (!text_value(out.name)) return false;
      // An empty name counts as no name, and a later name statement replaces an earlier one.
      have_name = !out.name.empty();
    } else if (key == "author") {
      if (!text_value(out.author)) return false;
    } else if (key == "about") {
      if (!text_value(out.about)) return false;
    } else if (key == "script") {
      std::string s;
      if (!text_value(s)) return false;
      if (out.script_lines.size() == 255) return fail("more than 255 script lines");
      // Lines starting with '/' are stored but left out of both script limits; empty lines do
      // count.
      if (s.empty() || s[0] != '/') {
        // Adds one separator before each kept line except the first: "ab" and "cd" count as 2 + 1
        // + 2 = 5.
        script_text += (kept_lines ? 1 : 0) + s.size();
        if (++kept_lines > 101) return fail("more than 101 script lines besides comments");
        if (script_text > 10000) return fail("the script text passes 10000 characters");
      }
      out.script_lines.push_back(s);
    } else if (key == "legend1" || key == "legend2") {
      // The character is taken by position, so a space can be given a code. It must be a single
      // byte, as the next byte has to be a space.
      if (rest.size() < 3 || rest[1] != ' ') return fail(key + " needs a character and a code");
      std::istringstream code(rest.substr(2));
      std::vector<int> v;
      if (!ints(code, 1, v) || v[0] > 255) return fail(key + " code must be 0..255");
      (key == "legend1" ? legend1 : legend2)[rest[0]] = v[0];
    } else if (key == "layer1" || key == "layer2") {
      auto& rows = key == "layer1" ? rows1 : rows2;
      (key == "layer1" ? rows1_line : rows2_line) = n;
      if (!rows.empty()) return fail(key + " given twice");
      // Moves the outer loop's own index, so rows are never read as statements: '#' here is a cell
      // and an empty line is a row. At "end" the outer loop goes on with the line after it. If the
      // text runs out first, the error names the line that opened the block.
      for (++i; i < lines.size(); ++i) {
        std::string row = lines[i];
        if (!row.empty() && row.back() == '\r') row.pop_back();
        if (row == "end") break;
        rows.push_back(row);
      }
      if (i == lines.size()) return fail(key + " has no \"end\"");
    } else if (key == "door" || key == "button" || key == "teleport" || key == "jumppad" || key == "waypoint") {
      const size_t want = key == "door" ? 5 : key == "button" ? 5 : key == "waypoint" ? 2 : 4;
      ObjLine o{n, {}};
      if (!ints(args, want, o.v)) return fail(key + " needs " + std::to_string(want) + " numbers");
      // These values are stored in one byte each; way points keep the wider 0..65535 range that
      // ints allows.
      if (key != "waypoint")
        for (int v : o.v)
          if (v > 255) return fail(key + " values must be 0..255");
      (key == "door"       ? doors
       : key == "button"   ? buttons
       : key == "teleport" ? teleports
       : key == "jumppad"  ? pads
                           : points)
          .push_back(o);
    } else {
      return fail("unknown statement \"" + key + "\"");
    }
  }
  n = 0;
  if (!have_category) return fail("no category");
  if (!have_name) return fail("no name (maps without a title are not listed)");
  if (rows1.empty()) return fail("no layer1");
  // Layers: the rows are the map's rows, the first row's length its width.
  n = rows1_line;
  // The first row sets the width that every row of both layers must match.
  const size_t width = rows1[0].size();
  if (width == 0) return fail("layer1 rows are empty");
  if (width > 200 || rows1.size() > 105)
    return fail("map is " + std::to_string(width) + " x " + std::to_string(rows1.size()) + " cells, at most 200 x 105");
  out.w = static_cast<int>(width) - 1;
  out.h = static_cast<int>(rows1.size()) - 1;
  const size_t cells = width * rows1.size();
  out.layer1.assign(cells, 0);
  out.layer2.assign(cells, 0);
  auto fill = [&](const std::vector<std::string>& rows, int first_line, const std::map<char, int>& legend,
                  std::vector<uint8_t>& layer, const char* what) {
    if (rows.size() != rows1.size()) {
      n = first_line;
      return fail(std::string(what) + " has " + std::to_string(rows.size()) + " rows, layer1 " +
                  std::to_string(rows1.size()));
    }
    for (size_t y = 0; y < rows.size(); ++y) {
      n = first_line + 1 + static_cast<int>(y);
      if (rows[y].size() != width)
        return fail(std::string(what) + " row is " + std::to_string(rows[y].size()) + " characters, the first row " +
                    std::to_string(width));
      for (size_t x = 0; x < width; ++x) {
        auto it = legend.find(rows[y][x]);
        if (it == legend.end()) return fail(std::string("no legend for '") + rows[y][x] + "' in " + what);
        // Cells are stored column by column: in a map 10 rows high, x 3, y 4 lands at 3 * 10 + 4 =
        // 34.
        layer[x * rows1.size() + y] = static_cast<uint8_t>(it->second);
      }
    }
    return true;
  };
  if (!fill(rows1, rows1_line, legend1, out.layer1, "layer1")) return false;
  // Layer 2 may be left out; its cells then stay 0.
  if (!rows2.empty() && !fill(rows2, rows2_line, legend2, out.layer2, "layer2")) return false;
  bool spawn = false;
  // Looks at codes rather than characters, so a spawn defined through legend1 counts as well.
  for (uint8_t c : out.layer1) spawn |= c == 40;
  if (!spawn) {
    n = rows1_line;
    return fail("layer1 has no spawn point");
  }

  // The bounds are inclusive because w and h are last indexes. Negative values need no test, as
  // ints has already refused them.
  auto inside = [&](int x, int y) { return x <= out.w && y <= out.h; };
  auto count_ok = [&](const std::vector<ObjLine>& v, size_t max, const char* what) {
    if (v.size() <= max) return true;
    // Names the first object over the limit, such as the line of the 51st door.
    n = v[max].line;
    return fail(std::string("more than ") + std::to_string(max) + " " + what);
  };
  if (!count_ok(doors, 50, "doors") || !count_ok(buttons, 50, "buttons") || !count_ok(teleports, 50, "teleporters") ||
      !count_ok(pads, 50, "jump pads") || !count_ok(points, 255, "way points"))
    return false;
  for (const ObjLine& o : doors) {
    n = o.line;
    TDoor d;
    d.x = static_cast<uint8_t>(o.v[0]);
    d.y = static_cast<uint8_t>(o.v[1]);
    d.length = static_cast<uint8_t>(o.v[2]);
    d.hold = static_cast<uint8_t>(o.v[3]);
    d.flags = static_cast<uint8_t>(o.v[4]);
    // A door runs downwards from y, so its last cell is y + length - 1: y 100 with length 5 ends
    // at row 104, the last one in a map of 105 rows. A length of 0 is refused first, as it would
    // have no cells.
    if (d.length == 0 || !inside(d.x, d.y + d.length - 1)) return fail("door outside the map");
    // Only code 2 passes, which '#' and '|' give by default; '%' gives 3 and is refused.
    for (int k = 0; k < d.length; ++k)
      if (out.cell1(d.x, d.y + k) != 2)
        return fail("door cell " + std::to_string(d.x) + "," + std::to_string(d.y + k) + " is not a wall");
    out.doors.push_back(d);
  }
  for (const ObjLine& o : buttons) {
    n = o.line;
    TButton b;
    b.x = static_cast<uint8_t>(o.v[0]);
    b.y = static_cast<uint8_t>(o.v[1]);
    b.flags = static_cast<uint8_t>(o.v[2]);
    b.style = static_cast<uint8_t>(o.v[3]);
    b.door = static_cast<uint8_t>(o.v[4]);
    if (!inside(b.x, b.y)) return fail("button outside the map");
    // Doors are numbered from 1 in source order. The count is taken from all collected doors, so a
    // button may stand above its door in the source.
    if (b.door < 1 || b.door > doors.size()) return fail("button works a door the map lacks");
    out.buttons.push_back(b);
  }
  for (const ObjLine& o : teleports) {
    n = o.line;
    TTeleport t;
    t.x = o.v[0], t.y = o.v[1], t.dest_x = o.v[2], t.dest_y = o.v[3];
    if (!inside(t.x, t.y) || !inside(t.dest_x, t.dest_y)) return fail("teleporter outside the map");
    out.teleports.push_back(t);
  }
  for (const ObjLine& o : pads) {
    n = o.line;
    TJumpPad j;
    j.x = o.v[0], j.y = o.v[1], j.angle = o.v[2], j.strength = o.v[3];
    if (!inside(j.x, j.y)) return fail("jump pad outside the map");
    out.jump_pads.push_back(j);
  }
  for (const ObjLine& o : points) out.way_points.push_back(TWayPoint{o.v[0], o.v[1]});

  // The loader's own checks have the last word (script limits and all).
  n = 0;
  // These bytes serve only this check and are dropped; the caller encodes the map again to write
  // it.
  const std::vector<uint8_t> bytes = encode_map(out);
  MapData check;
  std::string why;
  if (!parse_map(bytes.data(), bytes.size(), check, why)) return fail(why);
  return true;
}

}  // namespace mapsrc
