// The snapshot and replay steps of a frame allocate nothing once warm.
// Counted through the global operator new of this test program (not under
// AddressSanitizer, which owns operator new there).
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "modes_fixture.h"
#include "net/snapshot.h"
#include "world/session.h"
#include "world/state.h"

#if !defined(__SANITIZE_ADDRESS__)
namespace {
bool counting = false;
int allocations = 0;
}  // namespace

void* operator new(std::size_t n) {
  if (counting) ++allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST_F(ModesTest, SnapshotAndReplayStepsAllocateNothingOnceWarm) {
  begin_single(7);
  ASSERT_TRUE(game.replay_recording);
  for (int p = 1; p <= 8; ++p) {
    world.players[p].alive = true;
    world.players[p].health = 100;
    world.players[p].x = 100 + 20 * p;
  }
  std::string frame;
  auto record = [&] {
    collect_world_view();
    pack_world_snapshot(1, false, game.own_snapshot);
    pack_world_snapshot(1, true, frame);
    write_replay_frame(frame);
  };
  for (int i = 0; i < 3; ++i) record();  // names written, buffers grown
  counting = true;
  for (int i = 0; i < 50; ++i) record();
  counting = false;
  EXPECT_EQ(allocations, 0);
  game_command("save replay stop", "");

  session.game_mode = MODE_MENU;
  game_command("load replay go", "");
  ASSERT_TRUE(game.replay_playing);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(read_replay_frame(game.own_snapshot), ReplayRead::frame);
  allocations = 0;
  counting = true;
  for (int i = 0; i < 50; ++i) {
    ASSERT_EQ(read_replay_frame(game.own_snapshot), ReplayRead::frame);
    ASSERT_TRUE(unpack_world_snapshot(game.own_snapshot, 0, game.replay_playing));
  }
  counting = false;
  EXPECT_EQ(allocations, 0);
}

}  // namespace
#endif
