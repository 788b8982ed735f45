#pragma once
// The two fire routines of the duel. The logged shot is the local player's:
// it fires as fire_weapon does (without the sheep rules) and queues a duel
// event that lets the other machine repeat it. The remote shot repeats the
// opponent's shot from that event, putting projectiles into the given slot.

// The local player's shot with his current weapon, queued as event 10 + w.
// The rail stops at the first player it meets (no map bounds); a dead
// shooter fires nothing; the hyperblaster does not raise bolt_top.
void fire_weapon_logged(int p);
// Repeats p's shot of weapon w: projectiles go into `slot`; a is the hit
// count (shotguns) or hit flag (machine gun, chaingun, rail) decided by
// the shooter's machine; no ammunition is taken and no event queued.
void fire_weapon_remote(int p, int slot, int weapon, int a, int b);
