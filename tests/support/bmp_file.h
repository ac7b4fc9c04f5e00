// The bytes of a 24-bit BMP file, each pixel the colour (0xRRGGBB) a function gives it:
// fixtures of the picture readers made at test time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vqtest {

inline std::string bmp24(int32_t width, int32_t height,
                         const std::function<uint32_t(int32_t, int32_t)>& colour)
{
    const int32_t row = (width * 3 + 3) & ~3;
    const int32_t size = 54 + row * height;
    std::string bytes(static_cast<size_t>(size), '\0');
    auto put = [&](int32_t at, uint32_t value, int n) {
        for (int i = 0; i < n; ++i)
            bytes[static_cast<size_t>(at + i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, static_cast<uint32_t>(size), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<uint32_t>(width), 4);
    put(22, static_cast<uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    // Rows bottom up, each pixel blue, green, red: the value's own byte order.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            put(54 + y * row + x * 3, colour(x, y), 3);
    return bytes;
}

} // namespace vqtest
