/*
 * Holds the single menu state that the menu screens share.
 */
#include "menu/state.h"

MenuState menu;
