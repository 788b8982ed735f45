/*
 * Turns a list of pictures into one packed file and back. The writer checks and compresses each
 * picture into a memory buffer and only then opens the file. Reading runs through read_graph_dat,
 * which loads the file under a size cap, and parse_graph_dat, which checks each header before it
 * allocates or inflates anything from it. Pixels pass through a byte array in both directions, so
 * the file is the same whatever the byte order of the machine.
 */
#include "platform/graph_dat.h"

#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/byte_reader.h"
#include "platform/files.h"

namespace {
constexpr char kMagic[4] = {'Y', 'V', 'G', 'D'};
constexpr uint16_t kVersion = 1;
// Bounds that no picture of the game comes near; a larger value means damage.
constexpr int kMaxSide = 8192;
// Bounds the area on reading, as two sides within kMaxSide could still ask for 128 MB. 4096 x 4096
// is just allowed and inflates to 32 MB; 8192 x 4096 is refused.
constexpr size_t kMaxPixels = size_t{1} << 24;

// Appends the low 16 bits, low byte first: 0x1234 becomes 34 12. Higher bits are dropped, so
// callers check the range beforehand.
void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}
// Returns false so that a caller can report and leave in one statement; error may be null when no
// message is wanted.
bool fail(std::string* error, const std::string& what) {
  if (error) *error = what;
  return false;
}
}  // namespace

bool write_graph_dat(const std::string& path, const std::vector<GraphPicture>& pictures, std::string* error) {
  // The count is stored in 16 bits; one more picture would wrap it to 0.
  if (pictures.size() > 0xFFFF) return fail(error, path + ": too many pictures");
  std::vector<uint8_t> out(kMagic, kMagic + 4);
  put16(out, kVersion);
  put16(out, static_cast<uint32_t>(pictures.size()));
  std::vector<uint8_t> raw;
  for (const GraphPicture& p : pictures) {
    // The length is stored in a single byte, and the reader refuses an empty name.
    if (p.name.empty() || p.name.size() > 255) return fail(error, path + ": bad picture name");
    if (p.width <= 0 || p.height <= 0 || p.width > kMaxSide || p.height > kMaxSide || p.pattern_w <= 0 ||
        p.pattern_h <= 0 || p.pattern_w > p.width || p.pattern_h > p.height)
      return fail(error, path + ": picture '" + p.name + "' has a bad size");
    if (p.pixels.size() != static_cast<size_t>(p.width) * p.height)
      return fail(error, path + ": picture '" + p.name + "' has the wrong number of pixels");
    out.push_back(static_cast<uint8_t>(p.name.size()));
    out.insert(out.end(), p.name.begin(), p.name.end());
    put16(out, p.width);
    put16(out, p.height);
    put16(out, p.pattern_w);
    put16(out, p.pattern_h);
    raw.clear();
    for (uint16_t px : p.pixels) put16(raw, px);
    // Goes in as the room available, the worst case for this input, and comes back from compress2
    // as the bytes really used. Only those are stored; the rest of packed is filler.
    uLongf packed_size = compressBound(raw.size());
    std::vector<uint8_t> packed(packed_size);
    if (compress2(packed.data(), &packed_size, raw.data(), raw.size(), 9) != Z_OK)
      return fail(error, path + ": compression failed");
    put32(out, static_cast<uint32_t>(packed_size));
    out.insert(out.end(), packed.begin(), packed.begin() + packed_size);
  }
  // Opened only now, so a picture refused above leaves an existing file as it was.
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) return fail(error, "cannot create " + path);
  f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  if (!f.good()) return fail(error, "cannot write " + path);
  return true;
}

bool parse_graph_dat(const uint8_t* data, size_t size, std::vector<GraphPicture>& pictures, std::string* error) {
  ByteReader r(data, size);
  std::string magic = r.bytes(4);
  if (r.failed() || magic != std::string(kMagic, 4)) return fail(error, "not a picture collection (bad magic)");
  uint16_t version = r.u16le();
  if (version != kVersion) return fail(error, "unsupported picture collection version " + std::to_string(version));
  int count = r.u16le();
  // Filled aside and handed over after the last check, so a failure at any picture leaves the
  // caller's list alone.
  std::vector<GraphPicture> out;
  out.reserve(count);
  for (int i = 0; i < count; ++i) {
    GraphPicture p;
    p.name = r.pstring();
    p.width = r.u16le();
    p.height = r.u16le();
    p.pattern_w = r.u16le();
    p.pattern_h = r.u16le();
    uint32_t packed_size = r.u32le();
    // One check covers the six reads above, before any of their values is used.
    if (r.failed()) return fail(error, "picture " + std::to_string(i + 1) + ": truncated header");
    const std::string where = "picture '" + p.name + "'";
    if (p.name.empty()) return fail(error, "picture " + std::to_string(i + 1) + ": empty name");
    if (p.width <= 0 || p.height <= 0 || p.width > kMaxSide || p.height > kMaxSide || p.pattern_w <= 0 ||
        p.pattern_h <= 0 || p.pattern_w > p.width || p.pattern_h > p.height ||
        static_cast<size_t>(p.width) * p.height > kMaxPixels)
      return fail(error, where + ": bad size");
    // Must come before the skip and the inflating, or zlib would be given a length that runs past
    // the end of the buffer.
    if (packed_size > r.remaining()) return fail(error, where + ": truncated pixel data");
    // Taken before the skip, while the reader still stands at the first packed byte.
    const uint8_t* packed = r.here();
    r.skip(packed_size);
    // Tested against the packed size before it is allocated, so a tiny file cannot claim a huge
    // picture: 4096 x 4096 pixels need 33554432 bytes and so at least 32514 packed ones.
    const size_t want = static_cast<size_t>(p.width) * p.height * 2;
    // zlib packs at most about 1032 to 1: more pixels than that is a lie.
    if (want > static_cast<size_t>(packed_size) * 1032 + 64) return fail(error, where + ": damaged pixel data");
    std::vector<uint8_t> raw(want);
    uLongf got = want;
    // got goes in as the room in raw and comes back as the bytes produced. Too much data makes
    // uncompress fail; too little succeeds and is caught by comparing got with want.
    if (uncompress(raw.data(), &got, packed, packed_size) != Z_OK || got != want)
      return fail(error, where + ": damaged pixel data");
    p.pixels.resize(want / 2);
    for (size_t k = 0; k < p.pixels.size(); ++k)
      p.pixels[k] = static_cast<uint16_t>(raw[2 * k] | (raw[2 * k + 1] << 8));
    out.push_back(std::move(p));
  }
  if (!r.at_end()) return fail(error, "unexpected bytes after the last picture");
  pictures = std::move(out);
  return true;
}

// Messages from read_file_capped already begin with the path, while those of the parser know no
// file, so the path is put in front of the latter only.
bool read_graph_dat(const std::string& path, std::vector<GraphPicture>& pictures, std::string* error) {
  std::vector<uint8_t> bytes;
  std::string why;
  if (!read_file_capped(path, MAX_GRAPH_DAT_BYTES, bytes, &why)) return fail(error, why);
  if (!parse_graph_dat(bytes.data(), bytes.size(), pictures, &why)) return fail(error, path + ": " + why);
  return true;
}
