// The message-template reader on any bytes: it never reads or writes outside
// its table, keeps every count within 0..10, and a filled-in template posted
// to the log is never longer than a short string.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "render/messages.h"
#include "render/state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  static TWordGroup groups[WORD_GROUPS];
  parse_words(text, groups);
  for (const TWordGroup& g : groups) {
    if (g.count < 0 || g.count > WORD_GROUP_LINES) std::abort();
    for (int i = 1; i <= g.count; ++i) {
      render.console_timers[1] = 0;  // row 1 free again
      show_word_message(g.lines[i], text.substr(0, 300), "%1%2", "", "");
      if (render.console_lines[1].size() > 255) std::abort();
    }
  }
  return 0;
}
