#pragma once
// Sets mode_hooks (modes/hooks.h) to the menu's and the program's parts.
void install_mode_hooks();
