/*
 * Packs a host name and a copy of the current backend into a background task, so a later change of
 * backend leaves running lookups alone.
 */
#include "platform/host_lookup.h"

#include "platform/udp_socket.h"

namespace {
LookupBackend g_backend;
}

BackgroundTask<std::string> resolve_in_background(const std::string& host) {
  return BackgroundTask<std::string>(
      [host, backend = g_backend](const std::atomic<bool>&) { return backend ? backend(host) : resolve_ipv4(host); },
      std::string());
}

void lookup_use_backend(LookupBackend backend) { g_backend = std::move(backend); }
