#pragma once
// Status bars, the scoreboard and the flags at their bases. Drawing only: no
// player field is changed (a negative health shows as 0).

void draw_hud();                    // the bar of view_player
void draw_hud_two_players();        // players 1 and 2 at the bottom of one screen
void draw_hud_two_players_split();  // the same between the split-screen halves
void draw_scoreboard();             // frag table and, on team maps, team scores
void draw_flags();                  // flags standing at their bases, current view

// The scoreboard's rows: active players 1..8 by frags, ties in slot order;
// returns the count. Teams 1..3 with a score other than 0, by score.
int scoreboard_players(int (&rows)[8]);
int scoreboard_teams(int (&rows)[3]);

// Digits of v (clamped to 0..999) in three columns 20 px apart: hundreds and
// tens only when they or a digit before them are above 0.
void draw_digit_field(int a, int b, int c, int y, int v);
