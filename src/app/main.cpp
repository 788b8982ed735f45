// Program entry: opens the window, runs the start-up sequence and the one
// main loop, and shuts down when the window closes.
#include <cstdio>
#include <string>

#include "app/dispatcher.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "net/create_network.h"
#include "platform/display.h"
#include "platform/main_loop.h"

int main() {
  std::string error;
  if (!display_start(&error)) {
    std::fprintf(stderr, "shooter: cannot open the display: %s\n", error.c_str());
    return 1;
  }
  connect_main_window();
  if (!be(&error)) {
    std::fprintf(stderr, "shooter: %s\n", error.c_str());
    FormClose();
    close_network();  // before the main loop its watches live in goes
    display_stop();
    return 1;
  }
  main_loop.run();
  FormClose();
  close_network();  // before the main loop its watches live in goes
  display_stop();
  return 0;
}
