/*
 * Builds the list of broadcast addresses from the local one and sends each the same query, adding
 * up the send results.
 */
#include "net/lan_search.h"

#include "net/bnet.h"
#include "net/messages.h"
#include "net/senders.h"

std::vector<std::string> lan_search_addresses(const std::string& local_ip) {
  const size_t first = local_ip.find('.');
  const size_t second = first == std::string::npos ? first : local_ip.find('.', first + 1);
  if (second == std::string::npos) return {};
  // The second dot is kept: a.b.c.d gives "a.b.", so the list runs from a.b.0.255 to a.b.254.255.
  const std::string prefix = local_ip.substr(0, second + 1);
  std::vector<std::string> out;
  out.reserve(255);
  for (int k = 0; k <= 254; ++k) out.push_back(prefix + std::to_string(k) + ".255");
  return out;
}

int lan_search() {
  int sent = 0;
  for (const std::string& a : lan_search_addresses(get_local_ip()))
    sent += send_text_packet(a, "find", msg_server_query);
  return sent;
}
