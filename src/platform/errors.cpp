#include "platform/errors.h"

#include <cstdio>
#include <exception>
#include <set>

#include "platform/main_loop.h"

namespace {
constexpr int64_t kNoticeMs = 5000;  // how long a notice stays on show

struct Errors {
  std::set<std::string> seen;
  std::string notice;
  int64_t notice_at = 0;
};
Errors& errors() {
  static Errors e;
  return e;
}
const std::string kNone;
}  // namespace

void report_error(const std::string& message) {
  Errors& e = errors();
  // The log line once; the notice every time, so a player who tries again sees why again.
  if (e.seen.insert(message).second) {
    std::fprintf(stderr, "error: %s\n", message.c_str());
    std::fflush(stderr);
  }
  e.notice = message;
  e.notice_at = main_loop.now_ms();
}

bool run_guarded(const char* what, const std::function<void()>& fn) {
  try {
    fn();
    return true;
  } catch (const std::exception& ex) {
    report_error(std::string(what) + ": " + ex.what());
  } catch (...) {
    report_error(std::string(what) + ": unknown error");
  }
  return false;
}

const std::string& error_notice() {
  const Errors& e = errors();
  if (e.notice.empty() || main_loop.now_ms() - e.notice_at >= kNoticeMs) return kNone;
  return e.notice;
}

void draw_error_notice(Surface& dst) {
  const std::string& text = error_notice();
  if (text.empty()) return;
  // A canvas of its own, so the game's font and colours stay as the game set them.
  Canvas& c = dst.canvas();
  Canvas saved = c;
  c.font = Font{"Verdana", 8, true, rgb(255, 255, 255)};
  c.brush_clear = false;
  c.brush_color = rgb(128, 0, 0);
  c.pen_color = rgb(255, 255, 255);
  int h = c.text_height(text) + 6;
  c.rectangle(0, dst.height() - h, dst.width(), dst.height());
  c.brush_clear = true;
  c.text_out(4, dst.height() - h + 3, text);
  c = saved;
}

bool error_reported(std::string_view fragment) {
  for (const std::string& m : errors().seen)
    if (m.find(fragment) != std::string::npos) return true;
  return false;
}

void reset_errors() { errors() = Errors{}; }
