/*
 * Builds the UDP transport in a local handle, hooks it to the dispatcher and the main loop, and
 * publishes it in the transport state only once it is bound, so a throw leaves no transport
 * behind.
 */
#include "net/create_network.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "net/bnet.h"
#include "net/dispatcher.h"
#include "net/transport_state.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/main_loop.h"

void close_network() {
  transport.bnet = nullptr;
  transport.made = TransportHandle{};  // its port is free again
}

void create_network() {
  close_network();
  TransportHandle made;
  made.udp = std::make_unique<TBlackUDP>();
  TBlackUDP* bnet = made.udp.get();
  // With ticks of 67 ms, an unanswered reliable datagram is resent about every 0.67 s and given up
  // after ten time-outs, about 6.7 s.
  bnet->resend_interval = 10;
  bnet->try_limit = 10;
  attach_dispatcher(*bnet);
  // The local address to bind is a setting; empty binds every address.
  IniFile ini(paths.exe_dir + "yvsetup.ini");
  ini.load();
  transport.bind_address = ini.read_string("setup", "bind_address", transport.bind_address);
  std::string error;
  if (!bnet->open(transport.bind_address, NET_PORT, &error))
    throw std::runtime_error("UDP port " + std::to_string(NET_PORT) + ": " + error);
  bnet->set_active(true);
  made.watch = main_loop.watch_fd(bnet->fd(), [bnet] { bnet->on_readable(); });
  made.timer = main_loop.add_periodic(67, [bnet] { bnet->on_resend_timer(); });
  transport.made = std::move(made);
  transport.bnet = bnet;
}
