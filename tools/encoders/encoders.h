// Writers of the compressed formats the reader only reads: the tests and the builder of
// the sample encyclopedia make their data with them. Each is the exact inverse of the
// reader's decoder of the same method.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vqenc {

// Method 1: LZW with codes growing from 9 to 15 bits (256 end, 257 one bit wider,
// 258 reset), the dictionary reset whenever it is full.
std::vector<uint8_t> encodeLzw(const uint8_t* data, size_t size);

// Method 3: LZSS over a 2048-byte window (literal: 1 and 8 bits; match: 0, 11-bit window
// position, 3-bit length less 2; position 0 ends the stream).
std::vector<uint8_t> encodeLzss(const uint8_t* data, size_t size);

// Methods 2 and 4: the adaptive order-2 context model with escapes and exclusions over a
// 16-bit arithmetic coder. With flushWhenPoor, the model is flushed whenever the output
// of the last 256 input bytes exceeded 90 % of them, as the original encoder did.
std::vector<uint8_t> encodeArith(const uint8_t* data, size_t size, bool flushWhenPoor = true);

// Method 5: rows of one sample of depth bits a pixel, rowLength bytes apart, as one PNG
// datastream at the strongest compression and the filter that gives the shortest stream:
// grey, or with a palette (0xRRGGBB each) a palette PNG that stands on its own; empty when
// libpng refuses the image.
std::vector<uint8_t> encodePngRows(const uint8_t* rows, uint32_t width, uint32_t height, int depth,
                                   size_t rowLength, const std::vector<uint32_t>* palette = nullptr);

} // namespace vqenc
