#include "bots/state.h"

BotsState bots;
