/*
 * Turns the bytes of a map file into the shared level in two stages. Parsing decodes and checks
 * everything into a MapData, and only then does store_map copy that into the level, so a refused
 * file costs the running level nothing but its error text. load_level_file and load_level_bytes
 * run both stages at once, while read_map and open_level_map let a caller check a map first and
 * open it later. The header path shares the front reader with the full parse, yet it does write to
 * the level: it records script labels.
 */
#include "level/map_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/byte_reader.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace {
constexpr int DOOR_BYTES = 6, BUTTON_BYTES = 5, PAIR_BYTES = 4;
constexpr int COUNT_BYTES = 5;

// Mount of a button from m = 1 left + 2 above + 4 right + 8 below.
constexpr uint8_t kMountTable[16] = {5, 1, 2, 1, 3, 5, 3, 2, 4, 1, 5, 1, 3, 4, 3, 5};

// Keeps the first failure only, since later ones tend to follow from it. It holds references, so
// the reader and the error string must outlive it.
struct Checker {
  ByteReader& r;
  std::string& error;
  // Returns false so that a check can end with "return c.fail(...)". The offset is where the
  // reader stands now, which is past the byte that was refused.
  bool fail(const std::string& why) {
    if (error.empty()) error = why + " (at byte " + std::to_string(r.pos()) + ")";
    return false;
  }
  bool truncated() { return r.failed() ? fail("the file ends early") : true; }
};

bool is_comment(const std::string& line) { return !line.empty() && line[0] == '/'; }

bool read_front(ByteReader& r, Checker& c, MapHeader& h, int& back_code, int& decoration, bool& respawn,
                bool& scoring) {
  h.category = r.u8();
  r.u8();
  back_code = r.u8();
  decoration = r.u8();
  respawn = r.u8() != 0;
  h.teams_byte = r.u8();
  scoring = r.u8() != 0;
  if (!c.truncated()) return false;
  // The category later indexes map_type_present, which has MAX_MAP_CATEGORY + 1 entries, so a
  // larger value must not get through.
  if (h.category > MAX_MAP_CATEGORY) return c.fail("category " + std::to_string(h.category) + " is not 0..5");
  const int n = r.u8();
  h.script_lines.clear();
  h.script_lines.reserve(n);
  for (int i = 0; i < n; ++i) h.script_lines.push_back(r.pstring());
  h.name = r.pstring();
  h.author = r.pstring();
  h.about = r.pstring();
  return c.truncated();
}

// Length of the kept lines joined by single blanks.
size_t joined_length(const std::vector<std::string>& lines, int& kept) {
  size_t len = 0;
  kept = 0;
  for (const std::string& s : lines) {
    if (is_comment(s)) continue;
    // The lines "ab", "/x", "cd" give 2 + 1 + 2 = 5 with two kept. The result is never less than
    // what store_script writes, which is what makes the size check in parse_map sufficient.
    len += (kept ? 1 : 0) + s.size();
    ++kept;
  }
  return len;
}
}  // namespace

int button_mount(int style, bool left, bool above, bool right, bool below) {
  // Left and below give 1 + 8 = 9, and entry 9 is 1, so the left wall wins over the floor. Left
  // and right alone give 5, whose entry is 5, free.
  const int m = (left ? 1 : 0) + (above ? 2 : 0) + (right ? 4 : 0) + (below ? 8 : 0);
  // Style 3 mounts on the floor or not at all: m reaches 8 only when the cell below is solid.
  if (style == 3) return m >= 8 ? 4 : 5;
  return kMountTable[m];
}

bool parse_map_header(const uint8_t* data, size_t size, MapHeader& out, std::string& error) {
  error.clear();
  ByteReader r(data, size);
  Checker c{r, error};
  int back = 0, deco = 0;
  bool respawn = false, scoring = false;
  return read_front(r, c, out, back, deco, respawn, scoring);
}

// Fields of out are filled as the checks proceed, so after a failure it may hold a mixture. The
// limits enforced here are the ones store_map and store_script rely on, as they copy without
// checking again.
bool parse_map(const uint8_t* data, size_t size, MapData& out, std::string& error) {
  error.clear();
  ByteReader r(data, size);
  Checker c{r, error};
  MapHeader h;
  int back = 0;
  if (!read_front(r, c, h, back, out.decoration, out.respawn, out.team_scoring)) return false;
  out.category = h.category;
  out.teams_byte = h.teams_byte;
  // Codes 0..200 become 201; 201..255 are kept as they are.
  out.default_back_code = back <= 200 ? FIRST_BACK_TEXTURE : back;
  out.script_lines = std::move(h.script_lines);
  out.name = std::move(h.name);
  out.author = std::move(h.author);
  out.about = std::move(h.about);
  int kept = 0;
  const size_t text_len = joined_length(out.script_lines, kept);
  if (kept > MAX_SCRIPT_LINES) return c.fail("the script keeps " + std::to_string(kept) + " lines, at most 101 fit");
  if (text_len > static_cast<size_t>(MAX_SCRIPT_TEXT))
    return c.fail("the script text is " + std::to_string(text_len) + " characters, at most 10000 fit");

  r.skip(2);
  out.w = r.u8();
  out.h = r.u8();
  if (!c.truncated()) return false;
  if (out.w > MAX_MAP_W || out.h > MAX_MAP_H)
    return c.fail("map size " + std::to_string(out.w + 1) + " x " + std::to_string(out.h + 1) +
                  " cells is beyond 201 x 111");
  // w and h are last indexes, hence the + 1: the largest map has 201 * 111 = 22311 cells per
  // layer.
  const size_t cells = static_cast<size_t>(out.w + 1) * (out.h + 1);
  // Must come before the layers are copied, because assign reads straight from the buffer through
  // here().
  if (r.remaining() < 2 * cells) {
    r.skip(r.remaining() + 1);
    return c.fail("the file ends inside the cell layers");
  }
  out.layer1.assign(r.here(), r.here() + cells);
  r.skip(cells);
  out.layer2.assign(r.here(), r.here() + cells);
  r.skip(cells);

  const int count_bytes = r.u8();
  // Declarators in one declaration are evaluated left to right, so these reads follow the file
  // order.
  const int doors = r.u8(), buttons = r.u8(), teleports = r.u8(), pads = r.u8(), points = r.u8();
  // The five counts are already consumed; a count byte of 7 skips two more.
  if (count_bytes > COUNT_BYTES) r.skip(count_bytes - COUNT_BYTES);
  if (!c.truncated()) return false;
  // These limits match the fixed tables of the level. Way points need no check, since a one-byte
  // count cannot exceed MAX_WAY_POINTS.
  if (doors > MAX_DOORS) return c.fail(std::to_string(doors) + " doors, at most 50 fit");
  if (buttons > MAX_BUTTONS) return c.fail(std::to_string(buttons) + " buttons, at most 50 fit");
  if (teleports > MAX_TELEPORTS) return c.fail(std::to_string(teleports) + " teleporters, at most 50 fit");
  if (pads > MAX_JUMP_PADS) return c.fail(std::to_string(pads) + " jump pads, at most 50 fit");
  // Two doors, one button and three teleporters need 12 + 5 + 12 = 29 bytes.
  const size_t objects =
      static_cast<size_t>(doors) * DOOR_BYTES + buttons * BUTTON_BYTES + (teleports + pads + points) * PAIR_BYTES;
  if (r.remaining() < objects) {
    r.skip(r.remaining() + 1);
    return c.fail("the file ends inside the object lists");
  }

  out.doors.assign(doors, TDoor{});
  for (int i = 0; i < doors; ++i) {
    TDoor& d = out.doors[i];
    d.x = r.u8();
    d.y = r.u8();
    d.length = r.u8();
    d.hold = r.u8();
    r.u8();
    d.flags = r.u8();
    // The file bits are inverted, a set bit switching the behaviour off: flags 0 gives both, flags
    // 1 gives auto_open only.
    d.auto_close = (d.flags & 1) == 0;
    d.auto_open = (d.flags & 2) == 0;
  }
  out.buttons.assign(buttons, TButton{});
  for (int i = 0; i < buttons; ++i) {
    TButton& b = out.buttons[i];
    b.x = r.u8();
    b.y = r.u8();
    b.flags = r.u8();
    b.style = r.u8();
    b.door = r.u8();
    b.closes = (b.flags & 1) == 0;
    b.opens = (b.flags & 2) == 0;
  }
  out.teleports.assign(teleports, TTeleport{});
  for (int i = 0; i < teleports; ++i) {
    TTeleport& t = out.teleports[i];
    t.x = r.u8();
    t.y = r.u8();
    t.dest_x = r.u8();
    t.dest_y = r.u8();
  }
  out.jump_pads.assign(pads, TJumpPad{});
  for (int i = 0; i < pads; ++i) {
    TJumpPad& j = out.jump_pads[i];
    j.x = r.u8();
    j.y = r.u8();
    j.angle = r.u8();
    j.strength = r.u8();
  }
  out.way_points.assign(points, TWayPoint{});
  for (TWayPoint& w : out.way_points) {
    w.x = r.u16be();
    w.y = r.u16be();
  }
  return c.truncated();
}

namespace {
// The label of every ":<one or two digits>" that starts the text or follows
// a blank, at the position after its digits. The table is not cleared: a
// label the new text does not define keeps its earlier position.
void record_labels(const char* t, int len) {
  for (int i = 1; i <= len; ++i) {
    if (t[i] != ':' || (i > 1 && t[i - 1] != ' ')) continue;
    int n = 0, digits = 0;
    // At most two digits are taken, so n stays within 0..99 and fits the label table. In ":12 x"
    // at position 1, label 12 gets position 4, the blank after the digits.
    while (digits < 2 && i + digits + 1 <= len && t[i + digits + 1] >= '0' && t[i + digits + 1] <= '9') {
      n = n * 10 + (t[i + digits + 1] - '0');
      ++digits;
    }
    // Label 0 is never recorded, so ":0" leaves its entry alone.
    if (digits > 0 && n > 0) level.script_labels[n] = i + digits + 1;
  }
}

// Lines and text are both numbered from 1. "ab" and "cd" fill positions 1-2 and 4-5 with a blank
// at 3, making script_len 5. The labels come last because they are found by scanning the finished
// text.
void store_script(const std::vector<std::string>& lines) {
  level.script_line_count = 0;
  for (std::string& s : level.script_lines) s.clear();
  std::memset(level.script_text, ' ', sizeof level.script_text);
  int len = 0;
  for (const std::string& s : lines) {
    if (is_comment(s)) continue;
    level.script_lines[++level.script_line_count] = s;
    if (len > 0) level.script_text[++len] = ' ';
    std::memcpy(level.script_text + len + 1, s.data(), s.size());
    len += static_cast<int>(s.size());
  }
  level.script_len = len;
  level.script_pos = 0;
  record_labels(level.script_text, len);
}

void store_map(const MapData& m, const std::string& file_name) {
  for (TScriptTimer& t : level.script_timers) t = TScriptTimer{};
  level.script_timers[1].running = true;
  level.loaded_map_file = file_name;

  level.decoration_style = m.decoration == 100 ? 1 : m.decoration;
  level.default_back_code = m.default_back_code;
  level.map_respawn_flag = m.respawn;
  // The file stores teams minus one: byte 0 means one team and gives team_count 0, byte 1 gives
  // two teams and a team game.
  const int teams = m.teams_byte + 1;
  level.team_count = teams == 1 ? 0 : teams;
  level.team_game = teams > 1;
  level.team_scoring = m.team_scoring;
  store_script(m.script_lines);
  level.map_info[1] = m.name;
  level.map_info[2] = m.author;
  level.map_info[3] = m.about;

  level.map_w = m.w;
  level.map_h = m.h;
  // The whole grid outside the map is wall, so the border stays around it.
  level.map_cells.fill(CELL_WALL);
  level.back_cells.fill(0);
  for (int cx = 0; cx <= m.w; ++cx)
    for (int cy = 0; cy <= m.h; ++cy) {
      // Column by column: with m.h = 2, cell (1, 1) is at 1 * 3 + 1 = 4.
      const size_t i = static_cast<size_t>(cx) * (m.h + 1) + cy;
      level.map_cells.set(cx, cy, m.layer1[i]);
      level.back_cells.set(cx, cy, m.layer2[i]);
    }

  // Every slot is reset, so entries beyond the new counts keep nothing of the previous map.
  for (TDoor& d : level.doors) d = TDoor{};
  for (TButton& b : level.buttons) b = TButton{};
  for (TTeleport& t : level.teleports) t = TTeleport{};
  for (TJumpPad& j : level.jump_pads) j = TJumpPad{};
  for (TWayPoint& w : level.way_points) w = TWayPoint{};
  level.door_count = static_cast<int>(m.doors.size());
  level.button_count = static_cast<int>(m.buttons.size());
  level.teleport_count = static_cast<int>(m.teleports.size());
  level.jump_pad_count = static_cast<int>(m.jump_pads.size());
  level.way_point_count = static_cast<int>(m.way_points.size());
  for (int i = 0; i < level.door_count; ++i) level.doors[i + 1] = m.doors[i];
  // Reads the level's grid, so the cells must be stored first. A button in column 0 finds the wall
  // border on its left. Code 3 does not count as solid here, and open_level_map converts it only
  // after the mounts are computed.
  auto solid = [](int cx, int cy) {
    const int32_t v = cell_open(cx, cy);
    return v == CELL_FLOOR || v == CELL_WALL;
  };
  for (int i = 0; i < level.button_count; ++i) {
    TButton b = m.buttons[i];
    b.mount = static_cast<uint8_t>(
        button_mount(b.style, solid(b.x - 1, b.y), solid(b.x, b.y - 1), solid(b.x + 1, b.y), solid(b.x, b.y + 1)));
    level.buttons[i + 1] = b;
  }
  for (int i = 0; i < level.teleport_count; ++i) level.teleports[i + 1] = m.teleports[i];
  for (int i = 0; i < level.jump_pad_count; ++i) level.jump_pads[i + 1] = m.jump_pads[i];
  for (int i = 0; i < level.way_point_count; ++i) level.way_points[i + 1] = m.way_points[i];
}

// "map x.yvm: not found" from the reader's "<path>: not found".
std::string file_error(const std::string& name, const std::string& path, const std::string& why) {
  return "map " + name + ": " + error_reason(why, path);
}

// A path ending in "/" gives an empty name, which load_level_file refuses.
std::string base_name(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

const std::string& last_map_error() { return level.last_map_error; }

bool load_level_bytes(const uint8_t* data, size_t size, const std::string& file_name) {
  MapData m;
  std::string error;
  if (!parse_map(data, size, m, error)) {
    level.last_map_error = "map " + file_name + ": " + error;
    return false;
  }
  store_map(m, file_name);
  level.last_map_error.clear();
  return true;
}

bool read_whole_file(const std::string& path, std::vector<uint8_t>& out, std::string* error) {
  return read_file_capped(path, MAX_MAP_FILE_BYTES, out, error);
}

bool load_level_file(const std::string& path) {
  const std::string name = base_name(path);
  std::vector<uint8_t> bytes;
  std::string why;
  if (name.empty() || !read_whole_file(path, bytes, &why)) {
    level.last_map_error = name.empty() ? "map (no name): cannot be read" : file_error(name, path, why);
    return false;
  }
  return load_level_bytes(bytes.data(), bytes.size(), name);
}

// data_folder is joined as it stands, so unless empty it must end with its own separator.
std::string maps_folder(bool sheep) { return level.data_folder + (sheep ? "maps/sheeps/" : "maps/"); }

bool is_bare_file_name(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos && name != "." &&
         name != "..";
}

bool read_map(const std::string& name, bool sheep, MapData& out, std::string& error) {
  // A bare file name inside the maps folder: peers and scripts name maps too.
  if (!is_bare_file_name(name)) {
    error = "map " + name + ": not a map file name";
    return false;
  }
  std::vector<uint8_t> bytes;
  std::string why;
  const std::string path = maps_folder(sheep) + name;
  if (!read_whole_file(path, bytes, &why)) {
    error = file_error(name, path, why);
    return false;
  }
  if (!parse_map(bytes.data(), bytes.size(), out, why)) {
    error = "map " + name + ": " + why;
    return false;
  }
  return true;
}

// Code 3 cells become ordinary walls, and block3_cells remembers which they were. The conversion
// has to follow store_map, which refills the grid.
void open_level_map(const MapData& m, const std::string& name) {
  store_map(m, name);
  level.last_map_error.clear();
  // Over the whole map: a code 3 left in place would be open to movement
  // and solid to lines of fire.
  level.block3_cells.fill(0);
  for (int cx = 0; cx <= level.map_w; ++cx)
    for (int cy = 0; cy <= level.map_h; ++cy)
      if (level.map_cells.get(cx, cy, 0) == CELL_WALL3) {
        level.map_cells.set(cx, cy, CELL_WALL);
        level.block3_cells.set(cx, cy, 1);
      }
}

bool read_map_header(const std::string& path, MapHeader& out) {
  std::vector<uint8_t> bytes;
  std::string error;
  out = MapHeader{};
  if (!read_whole_file(path, bytes) || !parse_map_header(bytes.data(), bytes.size(), out, error)) {
    // A failed parse may have filled some fields already, so they are cleared again.
    out = MapHeader{};
    return false;
  }
  // As a load does, the header records the labels of its script, comment
  // lines included, within the text's room.
  std::string text = " ";  // position 0 holds no text
  // Because comment lines are joined in too, label positions can differ from those store_script
  // records for the same script.
  for (const std::string& s : out.script_lines) {
    if (text.size() > 1) text += ' ';
    text += s;
  }
  record_labels(text.data(), static_cast<int>(std::min<size_t>(text.size() - 1, MAX_SCRIPT_TEXT)));
  return true;
}

// Loads nothing into the level; on success the caller holds the parsed map, ready for
// open_level_map.
bool check_start_map(const std::string& map_file, bool sheep, MapData& out) {
  std::string error;
  if (read_map(map_file, sheep, out, error)) return true;
  report_error(error);
  return false;
}
