/*
 * Defines the one global WorldState, starting from its member defaults.
 */
#include "world/state.h"

WorldState world;
