#include "net/duel.h"

#include "level/map_file.h"
#include "level/map_list.h"
#include "net/bnet.h"
#include "net/hooks.h"
#include "net/messages.h"
#include "net/netduel_state.h"
#include "net/senders.h"
#include "net/transport_state.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "world/session.h"
#include "world/state.h"

namespace {

constexpr int ACCEPT = 1, REFUSE = 2;
constexpr uint64_t REQUEST_REPEAT_TICKS = 45;  // about 3 s of transport ticks

// True when the address sent no request lately; the request is then noted
// (in its own place, a free one, or that of the oldest).
bool first_request_lately(const std::string& address) {
  const uint64_t now = transport.bnet ? transport.bnet->tick_count() : 0;
  NetDuelState::DuelAsker* place = nullptr;
  for (NetDuelState::DuelAsker& a : netduel.duel_askers) {
    if (a.address == address) {
      if (now - a.tick < REQUEST_REPEAT_TICKS) return false;
      place = &a;
      break;
    }
    if (!place || (!place->address.empty() && (a.address.empty() || a.tick < place->tick))) place = &a;
  }
  place->address = address;
  place->tick = now;
  return true;
}

// "Ann%05" -> name "Ann", skin 5; without a suffix the name is the whole text
// and the skin is left as it was (-1). False for a suffix whose last two
// characters are not digits.
bool split_name(const std::string& text, std::string& name, int& skin) {
  name = text;
  skin = -1;
  if (text.size() < 3 || text[text.size() - 3] != '%') return true;
  const char hi = text[text.size() - 2], lo = text[text.size() - 1];
  if (hi < '0' || hi > '9' || lo < '0' || lo > '9') return false;
  skin = (hi - '0') * 10 + (lo - '0');
  name = text.substr(0, text.size() - 3);
  return true;
}

std::string bare_map_name(const std::string& received) {
  const size_t cut = received.find_last_of("/\\");
  std::string bare = cut == std::string::npos ? received : received.substr(cut + 1);
  return is_bare_file_name(bare) ? bare : std::string();
}

// The question a request asks; the name text is shown as received.
std::string duel_question(const std::string& name_text, const std::string& address, const std::string& map_file,
                          int game_speed, int frag_limit) {
  return w1251("От игрока ") + name_text + "(" + address + w1251(") карта - ") + map_file +
         w1251("  Скорость игры - ") + w1251(game_speed == 0 ? "Медленная" : "Нормальная") + "  Fraglimit - " +
         std::to_string(frag_limit);
}

}  // namespace

void duel_request_received(const NetMessage& request, const std::string& address) {
  // A flood from one address asks nothing and costs no answer.
  if (!first_request_lately(address)) return;
  const std::string map = bare_map_name(request.map_file);
  const int index = request.frag_limit_index;
  std::string name;
  int skin = -1;
  // What the peer sent is checked before anything is asked or changed.
  const bool valid =
      !address.empty() && !map.empty() && index >= 1 && index <= 6 && split_name(request.text, name, skin);
  // One question at a time: a request that comes while the box is open is refused.
  int answer = valid && session.game_mode == MODE_MENU && !message_box_open() ? ACCEPT : REFUSE;
  if (answer == ACCEPT && !ask_yes_no(w1251("Запрос на дуэль"), duel_question(request.text, address, map,
                                                                              request.game_speed, frag_limits[index])))
    answer = REFUSE;
  // A duel accepted inside the box has started meanwhile.
  if (session.game_mode != MODE_MENU) answer = REFUSE;
  if (answer == ACCEPT) {
    session.map_file_name = map;  // kept even when the duel is refused below
    // The map is checked before anything else changes: a refused duel
    // leaves this machine as it was, with the reason on show.
    MapData level_map;
    const auto checksum = map_file_checksum(map);
    // The user said yes: tell him why nothing starts.
    if (!checksum)
      net_hooks.notice("Cant play: no map " + map);
    else if (*checksum != request.checksum)
      net_hooks.notice("Cant play: map " + map + " differs");
    const bool sheep = session.menu_screen == "sheep";
    if (!checksum || *checksum != request.checksum || !check_start_map(map, sheep, level_map)) answer = REFUSE;
    if (answer == ACCEPT) {
      session.menu_active = false;
      world.players[2].address = address;
      world.players[1].name = *net_hooks.own_nick;
      if (skin >= 0) world.players[2].skin = skin;
      world.players[2].name = name;
      session.game_speed = request.game_speed;
      session.frag_limit_index = index;
      world.local_player = 1;
      net_hooks.start_duel(level_map);
    }
  }
  send_duel_answer(address, answer);
}

void duel_accept_received(const std::string& name_with_skin, const std::string& address) {
  // Only from where our request went; and a late second acceptance does
  // not restart a duel that runs.
  if (address.empty() || address != netduel.duel_invited_address || world.duel_active) return;
  std::string name;
  int skin = -1;
  if (!split_name(name_with_skin, name, skin)) return;
  // Our own map, checked before anything changes; refused, we stay in the menu.
  MapData level_map;
  if (!check_start_map(session.map_file_name, session.menu_screen == "sheep", level_map)) return;
  session.menu_active = false;
  world.players[1].address = address;
  world.players[2].name = *net_hooks.own_nick;
  if (skin >= 0) world.players[1].skin = skin;
  world.players[1].name = name;
  world.local_player = 2;
  net_hooks.start_duel(level_map);
}
