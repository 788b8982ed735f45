#pragma once
// A non-blocking IPv4 UDP socket: bound to one port on one local address (or
// on all of them), broadcast allowed, read by the main loop whenever its file
// descriptor becomes readable. Addresses travel as dotted text.
#include <cstddef>
#include <cstdint>
#include <string>

class UdpSocket {
 public:
  UdpSocket() = default;
  ~UdpSocket() { close(); }
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;

  // bind_address: dotted text, or empty for every local address. On failure
  // the socket stays closed and *error (when given) says why.
  bool open(const std::string& bind_address, uint16_t port, std::string* error);
  void close();
  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }  // for the main loop's readability watch

  // One datagram to a dotted address. False when the text is no dotted IPv4
  // address or the system refuses the datagram.
  bool send_to(const std::string& host, uint16_t port, const uint8_t* data, size_t size);

  // Reads one waiting datagram into buffer. Returns its whole size, which is
  // larger than capacity for a datagram that did not fit (its tail is lost:
  // the caller drops it), or -1 when nothing waits.
  long receive(uint8_t* buffer, size_t capacity, std::string* host, uint16_t* port);

 private:
  int fd_ = -1;
};

// True for dotted IPv4 text such as "10.0.0.7".
bool is_dotted_ipv4(const std::string& host);
// The dotted address of a dotted text or a host name; empty when it does not
// resolve to an IPv4 address. A blocking lookup: the frame never calls it,
// the background worker does (platform/host_lookup.h).
std::string resolve_ipv4(const std::string& host);
