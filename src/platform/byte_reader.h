/*
 * Walks a byte range from front to back, decoding integers and strings. Each read that moves the
 * position goes through need() first, which either grants the bytes or marks the reader failed for
 * good and moves it to the end. The bytes are borrowed, so the buffer must outlive the reader,
 * while the strings handed out are copies.
 */
#pragma once
// Bounded reader for outside input (maps, replays, datagrams, settings).
// After the first overrun every read returns zero and failed() stays true,
// so a parser may read a whole record and check once.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  explicit ByteReader(const std::vector<uint8_t>& v) : ByteReader(v.data(), v.size()) {}
  explicit ByteReader(std::string_view s) : ByteReader(reinterpret_cast<const uint8_t*>(s.data()), s.size()) {}

  bool failed() const { return failed_; }
  size_t pos() const { return pos_; }
  size_t size() const { return size_; }
  size_t remaining() const { return failed_ ? 0 : size_ - pos_; }
  bool at_end() const { return pos_ >= size_; }

  uint8_t u8() {
    if (!need(1)) return 0;
    return data_[pos_++];
  }
  uint16_t u16le() {
    if (!need(2)) return 0;
    uint16_t v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  uint16_t u16be() {
    if (!need(2)) return 0;
    uint16_t v = static_cast<uint16_t>((data_[pos_] << 8) | data_[pos_ + 1]);
    pos_ += 2;
    return v;
  }
  uint32_t u32le() {
    if (!need(4)) return 0;
    uint32_t v = static_cast<uint32_t>(data_[pos_]) | (static_cast<uint32_t>(data_[pos_ + 1]) << 8) |
                 (static_cast<uint32_t>(data_[pos_ + 2]) << 16) | (static_cast<uint32_t>(data_[pos_ + 3]) << 24);
    pos_ += 4;
    return v;
  }
  // Length byte, then that many bytes.
  std::string pstring() {
    // With a length byte of 5 and only 3 bytes after it, the result is empty, not those 3 bytes,
    // and the reader has failed.
    size_t n = u8();
    return bytes(n);
  }
  std::string bytes(size_t n) {
    if (!need(n)) return {};
    std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return s;
  }
  void skip(size_t n) {
    if (need(n)) pos_ += n;
  }
  const uint8_t* here() const { return data_ + pos_; }

 private:
  bool need(size_t n) {
    // pos_ never exceeds size_, so this subtraction cannot wrap; the sum pos_ + n could, for a
    // huge n.
    if (failed_ || n > size_ - pos_) {
      failed_ = true;
      pos_ = size_;
      return false;
    }
    return true;
  }
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool failed_ = false;
};
