// The replay reader on arbitrary bytes: the header check, then the record
// stream read frame by frame and applied as playback does. It must end (at
// most one frame per byte), close the file, stop playback and raise Esc,
// whatever the bytes are.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "modes/replay.h"
#include "modes/state.h"
#include "net/snapshot.h"
#include "platform/input.h"
#include "world/state.h"

namespace {
void check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  ReplayHeader h;
  std::string why;
  if (parse_replay_header(bytes, h, &why)) {
    check(h.player >= 1 && h.player <= 8 && h.last_player >= 1 && h.last_player <= 8);
    check(h.map_file.find('/') == std::string::npos);
  } else {
    check(!why.empty());
  }

  // The body, from the first byte on (the header's bytes are records too).
  if (size == 0) return 0;
  std::FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!f) return 0;
  game.replay_file = f;
  game.replay_playing = true;
  input.keys[VK_ESCAPE] = false;
  std::string frame;
  size_t frames = 0;
  while (read_replay_frame(frame) == ReplayRead::frame) {
    check(++frames <= size);
    check(frame.size() <= 254);
    unpack_world_snapshot(frame, 0, game.replay_playing);
  }
  check(game.replay_file == nullptr && !game.replay_playing && input.keys[VK_ESCAPE]);
  return 0;
}
