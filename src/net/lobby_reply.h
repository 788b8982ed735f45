#pragma once
// The lobby web server's requests and replies (both plain text).
//
// Requests: GET http://<server>/server/<script>, port 80 unless the server
// setting names one ("host:port"). The fields of a query are separated by
// "|"; each field is percent-encoded (every byte but A-Z a-z 0-9 - . _ ~), so
// a "|", "&", "#", "/" or blank typed into a login cannot shift the fields or
// change the request:
//   login.php?ann|pa%7Css|10.0.0.7      regis.php?ann|secret      players.php
// Replies: "1" yes, "0" no (blanks and line ends around them are ignored);
// the player list: names and addresses alternating, each followed by "|":
//   "Ann|10.0.0.7|Bob|10.0.0.8|"
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Every byte but the unreserved ones as %XX (upper-case hex).
std::string percent_encode(std::string_view field);
// "host" or "host:port" with a host of letters, digits, "." and "-" and a
// port 1..65535; anything else (a scheme, a path, "@", blanks) is refused.
bool valid_lobby_server(std::string_view server);
// "http://" + server + path, and "?" + query when the query is not empty;
// empty when the server setting is not valid.
std::string lobby_url(std::string_view server, std::string_view path, std::string_view query);
// The encoded fields joined by "|".
std::string lobby_query(const std::vector<std::string>& fields);

enum class LobbyAnswer { no, yes, other };
// "0" no, "1" yes, anything else other.
LobbyAnswer lobby_answer(std::string_view reply);

struct LobbyPlayer {
  std::string name, address;  // each cut to 255 bytes
};
// The pairs of a player list in order, at most max_entries of them. A last
// address may end at the end of the text instead of a "|"; a name with no
// address after it gets an empty one. Blanks and line ends around an address
// and after the list are dropped.
std::vector<LobbyPlayer> split_player_list(std::string_view reply, size_t max_entries);
