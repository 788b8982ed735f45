#pragma once
// A modal Yes/No box owned by the game window, drawn over the game. While it
// is open the main loop keeps delivering socket data and timer ticks but runs
// no frame. At most one box is open: a box asked for while one is open is
// not shown and answers No.
#include <functional>
#include <string>

// Asks the user; caption and text in Windows-1251. True for Yes. Closing the
// window answers No (the window then closes).
bool ask_yes_no(const std::string& caption, const std::string& text);
bool message_box_open();
// Runs as a box opens and takes the focus from the game window.
void set_message_box_opened(std::function<void()> fn);
// Headless: answers every box (tests); without one every answer is No.
void set_headless_answer(std::function<bool(const std::string& caption, const std::string& text)> fn);
