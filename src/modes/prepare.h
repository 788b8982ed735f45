#pragma once
// Level preparation: turns the entity codes of layer 1 into items, spawn
// points, power-ups, flag bases, take points and hazard cells.

// Works on the loaded map; objects beyond a table's room are ignored. A map
// without spawn points is prepared all the same (spawn_count 0; a respawn
// there reads the cleared spawn record 1).
void prepare_level();
// The decode and clean-up without the painter and the navigation graph
// (prepare_level = this + the two; the benchmark measures this part).
void prepare_level_tables();
