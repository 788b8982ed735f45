#pragma once
// Failures the player must see, and errors that reach the top of a handler:
// each report shows a red notice over the game for a few seconds (every
// time), stderr gets each distinct message once, and the program goes on.
#include <functional>
#include <string>
#include <string_view>

#include "platform/surface.h"

// Shows the message; writes it to stderr the first time it is seen.
void report_error(const std::string& message);
// Runs fn; an exception is reported as "<what>: <message>". False when one was caught.
bool run_guarded(const char* what, const std::function<void()>& fn);
// The latest reported message while it is on show (a few seconds), else "".
const std::string& error_notice();
// Draws the notice, if any, across the bottom of dst.
void draw_error_notice(Surface& dst);
// Some message reported so far holds fragment (tests).
bool error_reported(std::string_view fragment);
// Forgets every message (tests).
void reset_errors();
