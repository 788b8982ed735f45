#pragma once
// "graph.dat": the collection of every named picture of the game.
//
// Layout (all numbers little-endian):
//   magic "YVGD", u16 version (1), u16 picture count
//   per picture: u8 name length, name bytes (Windows-1251),
//                u16 width, u16 height, u16 pattern width, u16 pattern height,
//                u32 compressed size, zlib data of width*height RGB565 pixels (u16 LE, row-major)
// Patterns are laid left to right, top to bottom: pattern i sits at
// ((i % (width / pattern_w)) * pattern_w, (i / (width / pattern_w)) * pattern_h).
// Colour 0 is transparent.
// Example, one picture "w1" of 4 x 2 pixels cut into 2 x 2 patterns:
//   59 56 47 44  01 00  01 00  02 77 31  04 00 02 00 02 00 02 00  <u32 n>  <n bytes of zlib>
// Refused as damaged: another magic or version, a size of 0 or above 8192, a
// pattern larger than its picture, zlib data that does not inflate to exactly
// width * height pixels, a file cut short or bytes after the last picture.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct GraphPicture {
  std::string name;
  int width = 0, height = 0;
  int pattern_w = 0, pattern_h = 0;
  std::vector<uint16_t> pixels;  // width * height, row-major RGB565
  int pattern_count() const {
    return (pattern_w > 0 && pattern_h > 0) ? (width / pattern_w) * (height / pattern_h) : 0;
  }
};

// Writes the collection; false with a message in *error on failure.
bool write_graph_dat(const std::string& path, const std::vector<GraphPicture>& pictures, std::string* error);
// Far above the game's own collection (under 1 MB); a larger file is refused unread.
constexpr size_t MAX_GRAPH_DAT_BYTES = 64 << 20;

// Reads and validates the whole collection; a damaged file leaves `pictures`
// untouched and returns false with a message naming what is wrong.
bool read_graph_dat(const std::string& path, std::vector<GraphPicture>& pictures, std::string* error);
// The same from bytes in memory (for tests and fuzzing).
bool parse_graph_dat(const uint8_t* data, size_t size, std::vector<GraphPicture>& pictures, std::string* error);
