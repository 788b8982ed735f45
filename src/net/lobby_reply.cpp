/*
 * Builds the lobby's web requests out of checked and encoded parts and turns its plain-text
 * replies into values. A request takes two steps: lobby_query encodes and joins the fields, then
 * lobby_url puts the result behind a checked server. lobby_url copies path and query as they are,
 * so encoding has to happen before it. The reply parsers report no errors: unexpected text becomes
 * LobbyAnswer::other or players with empty parts.
 */
#include "net/lobby_reply.h"

namespace {
bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

bool host_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

std::string_view trimmed(std::string_view s) {
  const char* blanks = " \t\r\n";
  size_t a = s.find_first_not_of(blanks);
  if (a == std::string_view::npos) return {};
  size_t b = s.find_last_not_of(blanks);
  return s.substr(a, b - a + 1);
}

// The text from pos up to the next "|" or the end; pos moves past the "|".
std::string_view take_field(std::string_view s, size_t& pos) {
  size_t bar = s.find('|', pos);
  size_t end = bar == std::string_view::npos ? s.size() : bar;
  std::string_view f = s.substr(pos, end - pos);
  // After the last field pos equals s.size(), where substr still yields an empty view instead of
  // throwing, so one more call is harmless.
  pos = bar == std::string_view::npos ? s.size() : bar + 1;
  return f;
}

std::string short_field(std::string_view f) { return std::string(f.substr(0, 255)); }
}  // namespace

std::string percent_encode(std::string_view field) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(field.size());
  for (char ch : field) {
    // Without the cast a byte above 7Fh could be negative and c >> 4 would index outside hex.
    // Example: "|" is 7Ch, giving "7" and "C".
    auto c = static_cast<unsigned char>(ch);
    if (unreserved(c)) {
      out += ch;
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

bool valid_lobby_server(std::string_view server) {
  size_t colon = server.find(':');
  // With no colon this takes the whole text. A second colon ends up in the port and fails the
  // digit check there.
  std::string_view host = server.substr(0, colon);
  if (host.empty() || host.size() > 253) return false;
  for (char c : host)
    if (!host_char(c)) return false;
  if (colon == std::string_view::npos) return true;
  std::string_view port = server.substr(colon + 1);
  // Five digits keep v at 99999 or less, so it cannot overflow; 65536 gets through here and is
  // refused by the range check.
  if (port.empty() || port.size() > 5) return false;
  long v = 0;
  for (char c : port) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  return v >= 1 && v <= 65535;
}

std::string lobby_url(std::string_view server, std::string_view path, std::string_view query) {
  if (!valid_lobby_server(server)) return {};
  std::string url = "http://";
  url += server;
  url += path;
  if (!query.empty()) {
    url += '?';
    url += query;
  }
  return url;
}

std::string lobby_query(const std::vector<std::string>& fields) {
  std::string q;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) q += '|';
    q += percent_encode(fields[i]);
  }
  return q;
}

LobbyAnswer lobby_answer(std::string_view reply) {
  std::string_view t = trimmed(reply);
  if (t == "0") return LobbyAnswer::no;
  if (t == "1") return LobbyAnswer::yes;
  return LobbyAnswer::other;
}

std::vector<LobbyPlayer> split_player_list(std::string_view reply, size_t max_entries) {
  std::vector<LobbyPlayer> out;
  // Line ends after the list are no entry.
  size_t last = reply.find_last_not_of(" \t\r\n");
  reply = reply.substr(0, last == std::string_view::npos ? 0 : last + 1);
  size_t pos = 0;
  while (pos < reply.size() && out.size() < max_entries) {
    LobbyPlayer p;
    p.name = short_field(take_field(reply, pos));
    p.address = short_field(trimmed(take_field(reply, pos)));
    out.push_back(std::move(p));
  }
  return out;
}
