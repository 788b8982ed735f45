#pragma once
// Typed characters: into the focused menu field and the open chat line.

// The form's typed-character event.
void FormKeyPress(char ch);
// The chat line's repeat window, counted down once per game frame: when it
// runs out the last character may be typed again.
void chat_repeat_step();
