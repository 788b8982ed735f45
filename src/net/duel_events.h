#pragma once
// Duel events: what one duel machine's rule steps decided about its own
// player (a pick-up, a shot, a hit, a death, a respawn, a door or button),
// queued here and carried out on both machines. The queue travels inside the
// duel state (net/client_state.h); the raising machine carries its events out
// when it sends them, the other machine when they arrive.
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

// Appends one event; a full queue (1000) drops it.
void queue_duel_event(int code, int index, int a, int b);
// True when an event of that code (and index) is queued.
bool duel_event_queued(int code);
bool duel_event_index_queued(int code, int index);
// Carries out one event raised by player p (1 or 2). Values from the other
// machine are checked before they index anything: a bad one does nothing.
void apply_duel_event(int p, int code, int index, int a, int b);
