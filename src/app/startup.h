#pragma once
// Bringing the program up and down.
#include <string>

// The start-up sequence. A failing step is reported and the rest still runs;
// only a picture collection that cannot be loaded is fatal (nothing could be
// drawn): then false with the reason in *fatal.
bool be(std::string* fatal);
// Shutdown; safe to call more than once.
void FormClose();
// The message panel's click: back to the menu.
void codepanelClick();
// The program's folder with a trailing "/".
std::string get_exe_dir();
