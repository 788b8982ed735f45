/*
 * Builds a whole PNG in memory and writes it in one go. write_png_rgb565 widens the pixels to RGB
 * rows, compresses them with zlib and wraps header, data and end marker with put_chunk. The file
 * is opened only after that, so a bad size or a failed compression leaves an existing file
 * untouched.
 */
#include "platform/png.h"

#include <zlib.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Most significant byte first, as PNG wants it: 640 becomes 0, 0, 2, 128.
void put_u32be(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

// One chunk: length, type, data, CRC over type and data.
void put_chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
  put_u32be(out, static_cast<uint32_t>(data.size()));
  // An index, not a pointer: the inserts below may move the buffer.
  size_t type_at = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0L, out.data() + type_at, static_cast<uInt>(4 + data.size()));
  put_u32be(out, static_cast<uint32_t>(crc));
}

void set_error(std::string* error, const std::string& msg) {
  if (error) *error = msg;
}

}  // namespace

bool write_png_rgb565(const std::string& path, int w, int h, const uint16_t* pixels, std::string* error) {
  if (w <= 0 || h <= 0 || !pixels || w > 1 << 16 || h > 1 << 16) {
    set_error(error, path + ": bad image size");
    return false;
  }
  // Raw scanlines: filter byte 0, then RGB with the 5 and 6 bits widened by
  // repeating their top bits, so white stays 255.
  const size_t row_bytes = 1 + static_cast<size_t>(w) * 3;
  std::vector<uint8_t> raw(row_bytes * h);
  for (int y = 0; y < h; ++y) {
    uint8_t* o = raw.data() + row_bytes * y;
    *o++ = 0;
    for (int x = 0; x < w; ++x) {
      uint16_t p = pixels[static_cast<size_t>(y) * w + x];
      // For example 5-bit 16 widens to 128 | 4 = 132, and 31 to 248 | 7 = 255.
      int r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
      *o++ = static_cast<uint8_t>((r << 3) | (r >> 2));
      *o++ = static_cast<uint8_t>((g << 2) | (g >> 4));
      *o++ = static_cast<uint8_t>((b << 3) | (b >> 2));
    }
  }
  // The worst-case size, so the output always has room. packed_size goes into compress2 as the
  // capacity and comes back as the real length, to which packed is then cut.
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) {
    set_error(error, path + ": compression failed");
    return false;
  }
  packed.resize(packed_size);

  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  put_u32be(ihdr, static_cast<uint32_t>(w));
  put_u32be(ihdr, static_cast<uint32_t>(h));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter choice, no interlace
  put_chunk(file, "IHDR", ihdr);
  put_chunk(file, "IDAT", packed);
  put_chunk(file, "IEND", {});

  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!f) {
    set_error(error, path + ": cannot open for writing");
    return false;
  }
  // The flush brings out errors such as a full disk while they can still be reported; the result
  // of the closing fclose is dropped.
  if (std::fwrite(file.data(), 1, file.size(), f.get()) != file.size() || std::fflush(f.get()) != 0) {
    set_error(error, path + ": write failed");
    return false;
  }
  return true;
}
