/*
 * Defines the network globals and moves a transport handle's main-loop registrations between
 * owners, so that just one removes them.
 */
#include "net/bnet.h"
#include "net/hooks.h"
#include "net/lobby_state.h"
#include "net/netduel_state.h"
#include "net/netmatch_state.h"
#include "net/transport_state.h"
#include "platform/main_loop.h"

TransportState transport;
NetMatchState netmatch;
LobbyState lobby;
NetDuelState netduel;
NetHooks net_hooks;

TransportHandle::TransportHandle() = default;

TransportHandle::TransportHandle(TransportHandle&& other) noexcept
    : udp(std::move(other.udp)), watch(other.watch), timer(other.timer) {
  // Zero means none, so the source's destructor won't unregister what moved.
  other.watch = other.timer = 0;
}

TransportHandle& TransportHandle::operator=(TransportHandle&& other) noexcept {
  if (this != &other) {
    // Holds the old contents until this block ends, then its destructor releases them.
    TransportHandle gone(std::move(*this));
    udp = std::move(other.udp);
    watch = other.watch;
    timer = other.timer;
    other.watch = other.timer = 0;
  }
  return *this;
}

TransportHandle::~TransportHandle() {
  // Members outlive this body, so both registrations end before udp is destroyed.
  if (watch) main_loop.unwatch_fd(watch);
  if (timer) main_loop.remove_periodic(timer);
  // then the transport itself goes: its port is free again
}
