/*
 * Gives the shared level state its one definition and storage.
 */
#include "level/state.h"

LevelState level;
