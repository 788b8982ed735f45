#include "platform/local_address.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

std::string choose_local_address(const std::vector<std::string>& dotted_addresses) {
  std::string result = "127.0.0.1";
  for (const std::string& a : dotted_addresses)
    if (a.rfind("127.", 0) != 0 && !a.empty()) result = a;
  return result;
}

std::string local_ipv4_address() {
  std::vector<std::string> found;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) == 0) {
    for (ifaddrs* i = list; i; i = i->ifa_next) {
      // getifaddrs may list an interface with a null address.
      if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
      if (!(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
      char text[INET_ADDRSTRLEN] = {};
      inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr, text, sizeof text);
      found.push_back(text);
    }
    freeifaddrs(list);
  }
  return choose_local_address(found);
}
