#include "net/zinterface.h"

#include <zlib.h>

bool compress_buffer(const uint8_t* input, size_t input_length, uint8_t* output, size_t capacity,
                     size_t* output_length) {
  uLongf n = capacity;
  if (compress2(output, &n, input, input_length, 9) != Z_OK) return false;
  *output_length = n;
  return true;
}

bool decompress_buffer(const uint8_t* input, size_t input_length, uint8_t* output, size_t capacity,
                       size_t* output_length) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = const_cast<Bytef*>(input);
  z.avail_in = static_cast<uInt>(input_length);
  z.next_out = output;
  z.avail_out = static_cast<uInt>(capacity);
  int rc = inflate(&z, Z_FINISH);
  size_t produced = capacity - z.avail_out;
  inflateEnd(&z);
  // Only a whole stream that ended inside the buffer counts; anything else
  // (damaged, cut short, too large) is refused.
  if (rc != Z_STREAM_END) return false;
  *output_length = produced;
  return true;
}
