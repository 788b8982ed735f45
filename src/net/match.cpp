#include "net/match.h"

#include <algorithm>

#include "net/bnet.h"
#include "net/messages.h"
#include "net/netmatch_state.h"
#include "net/senders.h"
#include "net/transport_state.h"
#include "world/session.h"
#include "world/state.h"

namespace {

bool has_queued_to(const std::string& address) {
  for (int i = 0; i < transport.bnet->queue_length(); ++i)
    if (transport.bnet->slot(i).host == address) return true;
  return false;
}

}  // namespace

bool join_waiting() { return session.game_mode == MODE_NET_MATCH && !netmatch.net_started; }

void join_event_heard(int sub_code, int slot) {
  if (!join_waiting() || slot < 1 || slot > MAX_ACTIVE_PLAYERS) return;
  if (sub_code == ge_join) netmatch.join_slot = slot;
  if (sub_code != ge_name) return;
  netmatch.join_named_slots |= 1u << slot;
  if (netmatch.join_named_frame < 0) netmatch.join_named_frame = netmatch.join_wait_frames;
}

void answer_refused_join(const std::string& address) {
  // Once per unanswered refusal: a machine repeating its join cannot make
  // the host queue more for it.
  if (!transport.bnet || address.empty() || has_queued_to(address)) return;
  for (int k = 1; k <= MAX_ACTIVE_PLAYERS; ++k)
    if (world.slot_active[k]) send_name_event_to(address, k, world.players[k].name);
}

// A send interval of 0 would never come round: it counts as every frame.
bool net_send_frame() {
  const int interval = std::max<int>(netmatch.send_interval, 1);
  return world.frame_count % interval == 0;
}
