#pragma once
// The message log (20 fixed rows, 300 drawn frames each), floating texts and
// the kill-message templates of "words.txt".
#include <cstdint>
#include <string>

#include "render/state.h"
#include "world/deaths.h"

// Far above the most "words.txt" can hold (21 groups of 10 lines).
constexpr size_t MAX_WORDS_FILE_BYTES = 1 << 20;

// Reads the program folder's "words.txt"; throws std::runtime_error when it
// cannot be read or is larger than the cap (then the templates stay as they were).
void load_words();
// The same from a given file.
void load_words_from(const std::string& path);
// The templates of a "words.txt" text: line 1 is a heading; each group is a
// run of lines closed by a line starting with "/" or by the end.
void parse_words(const std::string& text, TWordGroup (&groups)[WORD_GROUPS]);

// Fills "%1".."%4" (first occurrence each, in order) and posts the line.
void show_word_message(const std::string& templ, const std::string& p1, const std::string& p2, const std::string& p3,
                       const std::string& p4);
// Posts a line into the lowest free row; dropped when all 20 are busy.
void add_message(const std::string& line);
// Empties every row: a new game starts with nothing left from the last one.
void clear_messages();
// A floating text at screen (x, y) for `lifetime` drawn frames, in `message_color`.
void add_floating_text(int x, int y, int lifetime, const std::string& text);
// The colour ($00BBGGRR) given to floating texts added from now on.
void set_message_color(int color);
