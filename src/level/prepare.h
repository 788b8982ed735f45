#pragma once
// Level preparation: turns the entity codes of layer 1 into items, spawn
// points, power-ups, flag bases, take points and hazard cells.

// Works on the loaded map. A map without spawn points is refused (returns
// false, nothing changed); objects beyond a table's room are ignored.
bool prepare_level();
// The decode and clean-up without the painter and the navigation graph
// (prepare_level = this + the two; the benchmark measures this part).
bool prepare_level_tables();
