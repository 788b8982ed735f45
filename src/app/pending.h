#pragma once
// Routines that one subsystem calls and another has not built yet. Each has a
// weak empty definition in pending.cpp; the owner's real definition replaces
// it at link time, and the owner then moves the declaration into its own header.
#include <string>
