#pragma once
// The world snapshot: the world view, power-up and flag holders, take points,
// team scores, doors, buttons, projectiles, rail beams, the recipient's
// effects and one block per active player, packed into one short string
// (network message 1 and the frame record of replay files).
//
// Fields in stream order (bits/uint/int/real/bool as in net/bit_stream.h).
// Item, door, button, take-point and flag counts are not sent: both ends use
// their own level, so they must have the same map loaded.
//   1-4 presence per weapon, ammunition, health, armour item    bool each
//   5   quad present, god present (powerup_count flags)         bool each
//   6-7 dropped weapons: count bits 7; x uint 11, y uint 11, weapon uint 4
//   8   quad holder                                             bits 5
//   9   carrier of each team flag whose base is on the level    bits 5
//   10  owning team per take point                              bits 2
//   11  team scores 1..3 + 20, only on a team map               uint 10
//   12  first bit of every door, then second bit of every door  bool each
//   13  pressed per button                                      bool each
//   14  BFG balls: count bits 6; x, y uint 11, angle int 11, 8 lightning bools
//   15  blaster shots: count bits 6; x, y uint 11, angle int 11
//   16  grenades: count bits 6; x, y uint 11, vx, vy real, spin int 11
//   17  rockets: count bits 6; x, y uint 11, angle int 11
//   18  bolts: count bits 7; x, y uint 11, angle int 11
//   19  rails: count bits 6; owner bits 5, fresh bool, x1 y1 x2 y2 uint 11
//   20  recipient's effects: count bits 7; x, y uint 11, kind bits 5
//   21  active slots among 1..8                                 bits 4
//   22  per active slot, ascending: slot bits 5; movement part (unless the
//       slot is the recipient and the snapshot is not full): x, y uint 11,
//       vx, vy real, aim int 11, facing+1 bits 2, state bits 3, anim bits 7,
//       has_weapon 10 bools; then cooldown bits 7, team bits 2, skin bits 6,
//       weapon bits 4, health bits 8, armour bits 8, held weapon's ammo
//       bits 8, frags+20 uint 10, 16 sound-event flags as heard by the recipient.
// Example: an empty level with no players is fields 6, 8, 14-21 all zero:
// 7+5+6+6+6+6+7+6+7+4 = 60 bits -> 8 bytes 00 00 00 00 00 00 00 00.
#include <string>

// The writer never produces more than this, so a replay frame's length byte
// never reads as the name-record marker 255.
constexpr int MAX_SNAPSHOT_BYTES = 254;

// Packs the world for `recipient` (0: local_player): his effect list and
// sound-event flags, and every player's movement but his own unless `full`.
// Values are clamped to their fields. When the world does not fit, the
// projectiles farthest from the recipient are left out first. Reads the view
// filled by collect_world_view; changes nothing. `out` keeps its capacity.
void pack_world_snapshot(int recipient, bool full, std::string& out);
std::string pack_world_snapshot(int recipient, bool full);

// Applies a snapshot that arrived `lag` frames ago (lag 0: unchanged, with
// its one-shot effects and sounds; lag > 0: moving things extrapolated,
// one-shot parts dropped). A `replay` frame also moves local_player and
// brings every player it lists into play. The whole snapshot is checked
// first; a malformed one (short, too long, counts beyond their lists, bad
// slots or weapon numbers) changes nothing and returns false.
bool unpack_world_snapshot(const std::string& snapshot, int lag, bool replay);
