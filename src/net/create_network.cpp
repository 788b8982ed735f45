#include "net/create_network.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "net/bnet.h"
#include "net/dispatcher.h"
#include "net/state.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/main_loop.h"

namespace {
std::unique_ptr<TBlackUDP> g_bnet;
int g_watch = 0, g_timer = 0;
}  // namespace


void close_network() {
  if (g_watch) main_loop.unwatch_fd(g_watch);
  if (g_timer) main_loop.remove_periodic(g_timer);
  g_watch = g_timer = 0;
  net.bnet = nullptr;
  g_bnet.reset();  // its port is free again
}

void create_network() {
  close_network();
  auto bnet = std::make_unique<TBlackUDP>();
  bnet->resend_interval = 10;
  bnet->try_limit = 10;
  attach_dispatcher(*bnet);
  // The local address to bind is a setting; empty binds every address.
  IniFile ini(paths.exe_dir + "yvsetup.ini");
  ini.load();
  net.bind_address = ini.read_string("setup", "bind_address", net.bind_address);
  std::string error;
  if (!bnet->open(net.bind_address, NET_PORT, &error))
    throw std::runtime_error("UDP port " + std::to_string(NET_PORT) + ": " + error);
  bnet->set_active(true);
  g_bnet = std::move(bnet);
  net.bnet = g_bnet.get();
  g_watch = main_loop.watch_fd(g_bnet->fd(), [] { g_bnet->on_readable(); });
  g_timer = main_loop.add_periodic(67, [] { g_bnet->on_resend_timer(); });
}
