#pragma once
// The LAN server search: "find" to the directed broadcast address of every
// network a.b.k (k = 0..254) around the local address a.b.c.d. Hosts answer
// with message 7, which the dispatcher adds to netmatch.lan_servers.
#include <string>
#include <vector>

// The 255 recipients for a dotted local address, in sending order; empty
// when the address has no second ".".
std::vector<std::string> lan_search_addresses(const std::string& local_ip);
// Sends the queries (unreliable, at once); the number that went out.
int lan_search();
