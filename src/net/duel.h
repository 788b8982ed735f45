#pragma once
// How a duel comes about: one machine sends a duel request (message 60), the
// other asks its user (only while it shows the menu) and answers with an
// acceptance (61) or a refusal (62). The accepting machine plays slot 1, the
// requester slot 2; both then start the duel (net_hooks.start_duel).
#include <string>

struct NetMessage;

// A request from `address`: dropped when that address sent one within the
// last few seconds; refused at once outside the menu, while a box is open,
// for a map this machine does not have or has with another checksum, and
// for a frag-limit index or skin suffix that is not valid; otherwise the
// user is asked.
void duel_request_received(const NetMessage& request, const std::string& address);
// The acceptance of our last request (the dispatcher takes it only from the
// address it went to): the duel starts here in slot 2.
void duel_accept_received(const std::string& name_with_skin, const std::string& address);
