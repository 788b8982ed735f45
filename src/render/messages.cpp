/*
 * Reads the word file into groups of message templates, fills templates with values, and keeps the
 * console lines and floating texts in fixed tables. In both tables a timer of 0 marks a free slot;
 * a new text takes the first free one and is dropped when there is none.
 */
#include "render/messages.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"
#include "world/state.h"

// A line starting with '/' closes a group. After the heading, the lines a, b, /, c give group 0
// two lines and group 1 one. Lines are stored from index 1, and empty lines count.
void parse_words(const std::string& text, TWordGroup (&groups)[WORD_GROUPS]) {
  // Cleared first, so a second load keeps nothing from the earlier text.
  for (auto& g : groups) g = TWordGroup{};
  // Split into lines; a final line break does not start another line.
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    // Files with CR LF line ends give the same lines as files with LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    pos = end + 1;
  }
  size_t i = 1;  // line 0 is the heading
  for (int g = 0; i < lines.size(); ++g) {
    int n = 0;
    while (i < lines.size()) {
      const std::string& line = lines[i++];
      if (!line.empty() && line[0] == '/') break;
      ++n;
      // The table holds 21 groups of 10 lines; what lies beyond is read and left out.
      if (g < WORD_GROUPS && n <= WORD_GROUP_LINES) groups[g].lines[n] = line;
    }
    if (g < WORD_GROUPS) groups[g].count = n < WORD_GROUP_LINES ? n : WORD_GROUP_LINES;
  }
}

void load_words_from(const std::string& path) {
  std::string text, error;
  // Throws before parsing, so a failed read leaves the current kill_words as they were.
  if (!read_file_capped(path, MAX_WORDS_FILE_BYTES, text, &error)) throw std::runtime_error(error);
  parse_words(text, world.kill_words);
}

// No separator is added, so exe_dir has to end with one.
void load_words() { load_words_from(paths.exe_dir + "words.txt"); }

void show_word_message(const std::string& templ, const std::string& p1, const std::string& p2, const std::string& p3,
                       const std::string& p4) {
  std::string s = templ;
  const std::string* values[4] = {&p1, &p2, &p3, &p4};
  for (int k = 0; k < 4; ++k) {
    const char marker[3] = {'%', static_cast<char>('1' + k), 0};
    size_t at = s.find(marker);
    // Replaces the first occurrence of each marker; a value whose marker is absent from the
    // template is not shown.
    if (at != std::string::npos) s.replace(at, 2, *values[k]);
  }
  add_message(short_string(s));
}

void add_message(const std::string& line) {
  for (int i = 1; i <= CONSOLE_LINES; ++i) {
    if (render.console_timers[i] == 0) {
      render.console_lines[i] = short_string(line);
      render.console_timers[i] = CONSOLE_LINE_FRAMES;
      return;
    }
  }
}

// Setting the timers to 0 is what frees the slots for add_message.
void clear_messages() {
  for (int i = 1; i <= CONSOLE_LINES; ++i) {
    render.console_lines[i].clear();
    render.console_timers[i] = 0;
  }
}

void add_floating_text(int x, int y, int lifetime, const std::string& text) {
  // A text that would never count down would hold its slot for good.
  if (lifetime <= 0) return;
  for (int i = 1; i <= MAX_FLOAT_TEXTS; ++i) {
    TFloatText& t = render.float_texts[i];
    if (t.timer == 0) {
      t.x = x;
      t.y = y;
      t.timer = lifetime;
      // The colour is copied at this moment, so set_message_color must be called before the text
      // is added and does not recolour texts already showing.
      t.colour = render.message_color;
      t.text = short_string(text);
      return;
    }
  }
}

void set_message_color(int color) { render.message_color = color; }
