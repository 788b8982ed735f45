#pragma once
// The sheep mode's two moments outside the running game: the bonus choice
// after a bonus carrier dies, and the result with the arena records when
// player 1 dies.
#include <string>

// Total of the upgrade levels needed to raise an upgrade from level 0..9.
extern const int upgrade_unlock[10];

// Draws the list and applies a clicked line (the frame shows only this
// while a choice is open).
void draw_bonus_choices();
// One clickable line written with its top-left at (x, y); its hover band is
// the 15 px above. True in the frame it is clicked.
bool draw_bonus_line(const std::string& text, int x, int y, int style);
// x <= mouse_x < x + w and y <= mouse_y < y + h.
bool mouse_in_rect_bonus(int x, int y, int w, int h);
// Applies choice 1..11 and closes the choice.
void apply_bonus(int choice);

// The result panel and, on a better score, the record (k 1..3 for the
// arenas "sheep1.yvm".."sheep3.yvm", 0 for any other map) in memory and in
// the settings file, for player 1's score as it stood when he died.
void show_sheep_result(int score);
// Record number of a map file: 1..3 for the arenas, else 0.
int sheep_record_number(const std::string& map_file);
// The verification code shown and stored with a result: decimal digits, at
// least five, the same for the same map, nick and score.
std::string sheep_record_code(const std::string& map_file, const std::string& nick, int score);
