#pragma once
// The machine's own IPv4 address as others on the network see it.
#include <string>
#include <vector>

// The last address of the list that is not a loopback address (127.x.y.z);
// "127.0.0.1" when there is none.
std::string choose_local_address(const std::vector<std::string>& dotted_addresses);
// choose_local_address over the IPv4 addresses of the interfaces that are up,
// in the order the system lists them.
std::string local_ipv4_address();
