#pragma once
// A frame-by-frame digest of what the rules decide: every player's record,
// the projectile pools, explosions, items, power-ups, flags, take points,
// team scores, the sheep mode's creatures and how many random draws the
// frame made.
//
// Text, one record per line. "frame N" opens frame N; the lines after it
// are the records that changed since the frame before, each "key fields"
// (fields "name=value", exact: reals in their shortest round-trip form),
// or "key -" for a record that is gone (a projectile that hit). Lines that
// start with '#' are comments. Example:
//   frame 1
//   rng probe=4711
//   p1 name=Ivan alive=1 health=100 armour=0 frags=0 weapon=1 ...
//   p1_move x=120 y=340 vx=0 vy=0
//   frame 2
//   rng probe=8123
//   p1_move x=121.5 y=340 vx=1.5 vy=0
//   rocket1 owner=2 x=300 y=210 dx=1 dy=0
#include <map>
#include <string>
#include <vector>

using DigestFrame = std::map<std::string, std::string>;  // key -> fields

// The world as it stands now; `rng` is the probe draw taken after the frame.
DigestFrame digest_now(int rng, bool sheep);

// Writes frames as deltas.
class DigestWriter {
 public:
  void add(const DigestFrame& f);
  const std::string& text() const { return text_; }

 private:
  DigestFrame last_;
  std::string text_;
  int frames_ = 0;
};

// Reads a digest back into whole frames; false with the reason on a line it
// cannot read.
bool read_digest(const std::string& text, std::vector<DigestFrame>& out, std::string* error);

// The first difference of two frames: "p2 health: expected 80, got 75", or
// empty when they are equal.
std::string first_difference(const DigestFrame& expected, const DigestFrame& got);
