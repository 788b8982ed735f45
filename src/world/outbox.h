#pragma once
// What the rules tell the layers above them, beside the sound-event flags and
// effect lists (world/events.h): sounds at a point, kills to show and to
// report, the weapon bar, the end of a sheep round, and the duel events. The
// rules append during a world step; the mode frame empties the outbox right
// after that step (drain_world_outbox, modes/frame_steps.h), and the drawing
// pass after its own world routine, in the order the rules raised them.
#include <cstdint>

constexpr int MAX_OUTBOX_SOUNDS = 64;
constexpr int MAX_OUTBOX_KILLS = 64;

// How a sound of the rules is heard.
enum WorldSoundKind : uint8_t {
  SOUND_AT_POINT,  // volume and pan from the point relative to the listener
  SOUND_PAN_ONLY,  // full volume, pan from the point
  SOUND_BESIDE,    // as from right beside the listener
};

struct TWorldSound {
  const char* name = "";
  WorldSoundKind kind = SOUND_AT_POINT;
  double x = 0, y = 0;
  double listener_x = 0, listener_y = 0;  // the view player when it was raised
};

// A kill to show (gibs are already in the pool): the message line chosen
// (0 none), and whether the network match host reports it to the clients.
struct TKillShow {
  int x = 0, y = 0, victim = 0, killer = 0, weapon = 0;
  int line = 0;
  bool report = false;
};

// Duel events: what one duel machine's rule steps decided about its own
// player (a pick-up, a shot, a hit, a death, a respawn, a door or button),
// queued here and carried out on both machines (net/duel_events.h). The queue
// travels inside the duel state (net/client_state.h); the raising machine
// carries its events out when it sends them, the other machine when they
// arrive.
//
// Event record: code, index (item, projectile slot, door or button; 0 when the
// code has none), a and b (by code, below; 0 otherwise).
//   code  raised when (raising machine)              index  a, b
//    0    own player takes weapon item i              i
//    1    takes armour item i                         i
//    2    takes health item i                         i
//    3    takes the quad                              0
//    4    takes ammunition box i                      i
//    5    own player died                             0
//    6    own dead player asks to respawn             0
//   10+w  own player fired weapon w                   slot of the new object
//                                                     (weapons 0, 1, 6, 7, 8), else 0
//                                                     a: pellets that hit (2, 3),
//                                                     hit flag (4, 5, 9)
//   20    own BFG ball hit the opponent               ball slot  a: direct, b: lightning
//   21    own blaster shot hit the opponent           shot slot
//   22    own grenade hit the opponent                grenade slot
//   23    own rocket hit the opponent                 rocket slot
//   24    own hyperblaster bolt hit the opponent      bolt slot
//   30    own player opens door d                     d
//   31    a living player stands at button n          n
// Codes 5, 10..24 are "other machine only": the raising machine did their
// work in the rule step that raised them.
enum DuelEventCode {
  DUEL_WEAPON = 0,
  DUEL_ARMOUR = 1,
  DUEL_HEALTH = 2,
  DUEL_QUAD = 3,
  DUEL_AMMO = 4,
  DUEL_DEATH = 5,
  DUEL_RESPAWN = 6,
  DUEL_FIRE = 10,  // 10..19: weapon 0..9
  DUEL_BFG_HIT = 20,
  DUEL_BLASTER_HIT = 21,
  DUEL_GRENADE_HIT = 22,
  DUEL_ROCKET_HIT = 23,
  DUEL_BOLT_HIT = 24,
  DUEL_DOOR = 30,
  DUEL_BUTTON = 31,
};

// The remote copy of the opponent's object number i lives in this slot.
constexpr int duel_copy_slot(int i) { return 100 - i; }

struct TDuelEvent {
  int32_t code = 0, index = 0, a = 0, b = 0;
};
constexpr int MAX_DUEL_EVENTS = 1000;

struct TWorldOutbox {
  TWorldSound sounds[MAX_OUTBOX_SOUNDS];
  int sound_count = 0;
  TKillShow kills[MAX_OUTBOX_KILLS];
  int kill_count = 0;
  bool weapon_bar = false;  // a weapon change: the bar shows again
  // The hero died in the sheep mode: the result with his score, then the menu.
  bool sheep_round_over = false;
  int sheep_score = 0;
  // -- duel: the outgoing event queue (1..duel_event_count), emptied by the duel frame's send
  TDuelEvent duel_events[MAX_DUEL_EVENTS + 1];
  int duel_event_count = 0;
  bool duel_fire_request = false;  // fire held in the current send period
};

// A sound of the rules: at (x, y) as heard by the view player now.
void raise_sound(const char* name, double x, double y, WorldSoundKind kind = SOUND_AT_POINT);

// Appends one duel event; a full queue (1000) drops it.
void queue_duel_event(int code, int index, int a, int b);
// True when an event of that code (and index) is queued.
bool duel_event_queued(int code);
bool duel_event_index_queued(int code, int index);
