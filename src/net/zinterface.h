#pragma once
// zlib buffer-to-buffer wrappers for the transport's compressed payload form
// (a zlib stream, compression level 9).
#include <cstddef>
#include <cstdint>

// Compresses input into output (at most capacity bytes). False when the
// stream does not fit.
bool compress_buffer(const uint8_t* input, size_t input_length, uint8_t* output, size_t capacity,
                     size_t* output_length);
// Inflates one zlib stream into output. False for a damaged or truncated
// stream, or one that inflates to more than capacity bytes.
bool decompress_buffer(const uint8_t* input, size_t input_length, uint8_t* output, size_t capacity,
                       size_t* output_length);
