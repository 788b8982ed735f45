#pragma once
// Typed characters: into the focused menu field and the open chat line.

// The form's typed-character event.
void FormKeyPress(char ch);
