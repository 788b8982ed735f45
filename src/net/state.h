#pragma once
// Network state (one global instance, `net`). Blocks by concern.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TBlackUDP;
struct LobbyInFlight;
template <class Result>
class BackgroundTask;

struct NetState {
  // -- network match (start-up defaults; the match start and frames use these)
  bool net_started = false;  // the dispatcher runs the match frame only while set
  bool net_active = false;   // network sending enabled
  int net_profile = 0;
  uint8_t send_interval = 0;
  int snapshot_age = 0;
  int client_input_age[9] = {};  // 1..8: frames since the client's state arrived; -1 none
  std::string lobby_status;
  // -- the client's one-shot input, folded into its next input packet
  bool latch_next_weapon = false;
  // -- transport and message senders
  TBlackUDP* bnet = nullptr;       // the one transport, made at start-up
  std::string bind_address;        // local address the socket binds; empty: all of them
  uint8_t send_buffer[260] = {};   // the message under construction
  std::string duel_invited_address;  // where the last duel request went
  // -- duel requests taken lately (address, transport tick): one address is answered once in a while
  struct DuelAsker {
    std::string address;
    uint64_t tick = 0;
  };
  static constexpr int MAX_DUEL_ASKERS = 64;
  DuelAsker duel_askers[MAX_DUEL_ASKERS];
  std::string net_nick;            // own lobby nick
  // -- network match: what the dispatcher stores and the match frame applies
  std::string client_packed_state[9];  // 2..8: last client state of that slot (age: client_input_age)
  std::string client_snapshots[9];     // 2..8: this frame's snapshot for that client
  std::string received_snapshot;       // client: the host's last snapshot (age: snapshot_age)
  bool born_pending = false;           // client: the "born" command is due
  bool latch_input8 = false;           // client: respawn request folded into the next state
  // -- a join waiting for the host's first snapshot (game mode 1, net_started false)
  int join_wait_frames = 0;      // frames waited so far
  int join_named_frame = -1;     // when the host first named a slot without seating us; -1 not yet
  int join_slot = 0;             // the slot the host's join event gave; 0 none yet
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
  // -- lobby chat lines received (the lobby screens draw them); oldest dropped past the cap
  static constexpr size_t MAX_LOBBY_CHAT_LINES = 500;
  std::vector<std::string> lobby_chat;
  // -- internet lobby: keep-alive, the last good login, the live list (1..live_count)
  static constexpr int MAX_LIVE = 1000;
  int lobby_ticks = 0;              // re-login above LOBBY_RELOGIN_TICKS
  std::string lobby_password;       // kept in memory only, for the re-login; never written or shown
  std::string live_names[MAX_LIVE + 1];
  std::string live_ips[MAX_LIVE + 1];
  int live_ages[MAX_LIVE + 1] = {};  // lobby ticks since last confirmed
  int live_count = 0;
  bool show_players_in_chat = false;  // the list being read also goes into the chat log
  int lobby_player_page = 0;
  std::shared_ptr<LobbyInFlight> lobby_in_flight;  // the web request or lookup under way, if any
  // -- duel: the outgoing event queue (1..duel_event_count) that travels in the duel state
  struct TDuelEvent {
    int32_t code = 0, index = 0, a = 0, b = 0;
  };
  static constexpr int MAX_DUEL_EVENTS = 1000;
  TDuelEvent duel_events[MAX_DUEL_EVENTS + 1];
  int duel_event_count = 0;
  bool duel_fire_request = false;  // fire held in the current send period
};

extern NetState net;
