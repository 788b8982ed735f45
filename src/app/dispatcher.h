#pragma once
// The frame dispatcher, window activation and raw keyboard and mouse capture.
#include <cstdint>

#include "platform/input.h"  // MOD_* shift bits, BUTTON_* mouse buttons

// The frame routines the dispatcher runs; tests put their own in.
struct ModeFrames {
  void (*duel)();
  void (*single)();
  void (*net_match)();
  void (*two_split)();
  void (*two_shared)();
  void (*sheep)();
  void (*menu)();
};
extern ModeFrames mode_frames;
ModeFrames default_mode_frames();

void TimerTimer();     // frame timer event
void Timer1Timer();    // background timer event (application inactive)
void for_alt_tab();    // application activated
void for_dealt_tab();  // application deactivated
void FormDeactivate();
// `repeat` marks a key's auto-repeat: it never toggles F12 or full screen again.
void FormKeyDown(int key, uint8_t shift, bool repeat = false);
void FormKeyUp(int key);
void DXDraw1KeyDown(int key);
void DXDraw1KeyUp(int key);
void DXDraw1MouseDown(int button, uint8_t shift, int x, int y);
void DXDraw1MouseMove(uint8_t shift, int x, int y);
void DXDraw1MouseUp(int button, uint8_t shift, int x, int y);
