#pragma once
// PNG writing for screenshots and the picture contact sheet.
#include <cstdint>
#include <string>

// Writes a w x h RGB565 image (row-major, w pixels per row) as an 8-bit RGB
// PNG; false with a message in *error (may be null) when it cannot.
bool write_png_rgb565(const std::string& path, int w, int h, const uint16_t* pixels, std::string* error);
