// The window icon's pictures as pixels, made at build time from the PNG
// files by iconpixels.
#pragma once

#include <array>

namespace vostrel {

struct TIconPixels {
    int width, height;
    const unsigned *pixels; // 0xAARRGGBB, not premultiplied, row by row
};

// The sizes a frame or task bar shows: 16, 24, 32, 48 and 64 pixels.
extern const std::array<TIconPixels, 5> kIconPixels;

} // namespace vostrel
