#pragma once
// The network match's state (one global instance, `netmatch`): start-up
// defaults, what the dispatcher stores and the match frame applies, a join
// under way and the LAN server search.
#include <cstdint>
#include <memory>
#include <string>

template <class Result>
class BackgroundTask;

struct NetMatchState {
  // -- start-up defaults; the match start and frames use these
  bool net_started = false;  // the dispatcher runs the match frame only while set
  bool net_active = false;   // network sending enabled
  int net_profile = 0;
  uint8_t send_interval = 0;
  int snapshot_age = 0;
  int client_input_age[9] = {};  // 1..8: frames since the client's state arrived; -1 none
  // -- the client's one-shot input, folded into its next input packet
  bool latch_next_weapon = false;
  // -- what the dispatcher stores and the match frame applies
  std::string client_packed_state[9];  // 2..8: last client state of that slot (age: client_input_age)
  std::string client_snapshots[9];     // 2..8: this frame's snapshot for that client
  std::string received_snapshot;       // client: the host's last snapshot (age: snapshot_age)
  bool born_pending = false;           // client: the "born" command is due
  bool latch_input8 = false;           // client: respawn request folded into the next state
  // -- a join waiting for the host's first snapshot (game mode 1, net_started false)
  int join_wait_frames = 0;       // frames waited so far
  int join_named_frame = -1;      // when the host first named a slot without seating us; -1 not yet
  int join_slot = 0;              // the slot the host's join event gave; 0 none yet
  unsigned join_named_slots = 0;  // bit k: the host named slot k
  // The lookup of a host name typed as the server address, while it runs; player 1 has no address meanwhile.
  std::shared_ptr<BackgroundTask<std::string>> join_lookup;
  // -- LAN server search: answers found (1..lan_server_count); never emptied
  struct TServerInfo {
    std::string host_name, map_file, map_name, tag, address;
    uint8_t players = 0;
  };
  static constexpr int MAX_LAN_SERVERS = 100;
  TServerInfo lan_servers[MAX_LAN_SERVERS + 1];
  int lan_server_count = 0;
  std::string pipe_fields[21];  // 1..20: fields of the last split_pipe_fields
};

extern NetMatchState netmatch;
