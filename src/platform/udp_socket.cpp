/*
 * A non-blocking IPv4 datagram socket and two helpers for host names. open must succeed before
 * send_to and receive do anything; both refuse while fd_ is negative. send_to takes dotted
 * addresses only, so a name has to go through resolve_ipv4 first, and that lookup can block.
 */
#include "platform/udp_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace {
// Reads errno, so it must run before any other call can change it; that is why open reports first
// and closes the descriptor after.
bool fail(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + std::strerror(errno);
  return false;
}
}  // namespace

bool UdpSocket::open(const std::string& bind_address, uint16_t port, std::string* error) {
  // The old socket goes first, so a failed open leaves the object closed.
  close();
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(port);
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  if (!bind_address.empty() && inet_pton(AF_INET, bind_address.c_str(), &local.sin_addr) != 1) {
    // Not through fail(): inet_pton does not set errno for a malformed address.
    if (error) *error = "not an IPv4 address: " + bind_address;
    return false;
  }
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return fail(error, "socket");
  int on = 1;
  // Without this option the system refuses to send to a broadcast address.
  if (setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
    fail(error, "SO_BROADCAST");
    ::close(fd);
    return false;
  }
  if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    fail(error, "bind " + (bind_address.empty() ? std::string("*") : bind_address) + ":" + std::to_string(port));
    ::close(fd);
    return false;
  }
  // Stored only once every step has succeeded.
  fd_ = fd;
  return true;
}

void UdpSocket::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool UdpSocket::send_to(const std::string& host, uint16_t port, const uint8_t* data, size_t size) {
  if (fd_ < 0) return false;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  if (inet_pton(AF_INET, host.c_str(), &to.sin_addr) != 1) return false;
  ssize_t n;
  do {
    n = ::sendto(fd_, data, size, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  } while (n < 0 && errno == EINTR);
  // A full send buffer also gives false, as the socket does not wait.
  return n == static_cast<ssize_t>(size);
}

// Returns -1 when nothing is waiting as well as on error; 0 is a real, empty datagram. The result
// can exceed capacity: 1500 bytes read into a 1000-byte buffer return 1500 with only 1000 stored,
// so compare before using it.
long UdpSocket::receive(uint8_t* buffer, size_t capacity, std::string* host, uint16_t* port) {
  if (fd_ < 0) return -1;
  sockaddr_in from{};
  socklen_t from_len = sizeof from;
  ssize_t n;
  do {
    // MSG_TRUNC: the result is the datagram's real size even when it did not fit.
    n = ::recvfrom(fd_, buffer, capacity, MSG_TRUNC, reinterpret_cast<sockaddr*>(&from), &from_len);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return -1;
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
  if (host) *host = text;
  if (port) *port = ntohs(from.sin_port);
  return static_cast<long>(n);
}

bool is_dotted_ipv4(const std::string& host) {
  in_addr a{};
  return inet_pton(AF_INET, host.c_str(), &a) == 1;
}

// An empty result means no address was found. Of several addresses the first is taken; the hints
// limit the list to IPv4, which makes the cast to sockaddr_in valid.
std::string resolve_ipv4(const std::string& host) {
  if (host.empty()) return {};
  if (is_dotted_ipv4(host)) return host;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* list = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0 || !list) return {};
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(list->ai_addr)->sin_addr, text, sizeof text);
  freeaddrinfo(list);
  return text;
}
