// One decoding of the driver from memory into pieces: the first input byte gives the
// piece size, the next four the expected output size (bounded), the rest is the stream.
#pragma once

#include "fuzz_support.h"

#include "base/codecs/codec.h"

#include <vector>

namespace vqfuzz {

// What a decoding gave: its last code and the bytes out.
struct Decoded
{
    int32_t code = 0;
    std::vector<char> out;
    bool operator==(const Decoded&) const = default;
};

inline Decoded decodeInPieces(uint8_t method, const uint8_t* data, size_t size)
{
    Bytes in(data, size);
    int32_t piece = 1 + in.u8() * 16;
    int32_t expected = static_cast<int32_t>(in.u32() % (1u << 20));
    std::vector<char> buffer(static_cast<size_t>(piece));
    CodecContext c{};
    codecSetMethod(&c, method);
    int32_t count = piece;
    Decoded result;
    result.code = codecDecodeMemory(&c, in.rest(), static_cast<int32_t>(in.restSize()), buffer.data(), &count,
                                    expected, 0);
    result.out.insert(result.out.end(), buffer.data(), buffer.data() + count);
    // More pieces than output bytes would mean the driver runs without progress.
    for (int32_t pieces = 0; result.code == CODEC_MORE; ++pieces) {
        if (pieces > expected + 1)
            __builtin_trap();
        count = piece;
        result.code = codecContinueMemory(&c, buffer.data(), &count);
        result.out.insert(result.out.end(), buffer.data(), buffer.data() + count);
    }
    return result;
}

} // namespace vqfuzz
