// One decoding of the driver from memory into pieces: the first input byte gives the
// piece size, the next four the expected output size (bounded), the rest is the stream.
#pragma once

#include "fuzz_support.h"

#include "base/codecs/codec.h"

#include <algorithm>
#include <vector>

namespace vqfuzz {

// What a decoding gave: its last code and the bytes out.
struct Decoded
{
    int32_t code = 0;
    std::vector<char> out;
    bool operator==(const Decoded&) const = default;
};

inline Decoded decodeStream(uint8_t method, const uint8_t* stream, size_t size, int32_t piece,
                            int32_t expected)
{
    std::vector<char> buffer(static_cast<size_t>(piece));
    CodecContext c{};
    codecSetMethod(&c, method);
    int32_t count = piece;
    Decoded result;
    result.code =
        codecDecodeMemory(&c, stream, static_cast<int32_t>(size), buffer.data(), &count, expected, 0);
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

inline Decoded decodeInPieces(uint8_t method, const uint8_t* data, size_t size)
{
    Bytes in(data, size);
    const int32_t piece = 1 + in.u8() * 16;
    const int32_t expected = static_cast<int32_t>(in.u32() % (1u << 20));
    return decodeStream(method, in.rest(), in.restSize(), piece, expected);
}

// What a decoder promises whatever the stream: its end, and the bytes a decoding that ends
// done gives of those expected, do not depend on the size of the buffer it fills, so a
// view that reads a text in small pieces shows what a whole read shows; and a stream its
// writer made reads back byte for byte. (An abandoned decoding gives no count: its buffer
// holds nothing told. The last piece may hold decoded bytes past those expected.)
inline std::vector<char> expectedOf(const Decoded& d, int32_t expected)
{
    return std::vector<char>(d.out.begin(), d.out.begin() + std::min<ptrdiff_t>(d.out.size(), expected));
}

template <class Encode> void checkDecoder(uint8_t method, const uint8_t* data, size_t size, Encode encode)
{
    const Decoded pieces = decodeInPieces(method, data, size);
    Bytes in(data, size);
    in.u8();
    const int32_t expected = static_cast<int32_t>(in.u32() % (1u << 20));
    const Decoded whole = decodeStream(method, in.rest(), in.restSize(), 4096, expected);
    if (whole.code != pieces.code ||
        (whole.code == CODEC_DONE && expectedOf(whole, expected) != expectedOf(pieces, expected)))
        __builtin_trap();
    const std::vector<uint8_t> packed = encode(in.rest(), in.restSize());
    const Decoded back = decodeStream(method, packed.data(), packed.size(), 1 + (size ? data[0] : 0) * 16,
                                      static_cast<int32_t>(in.restSize()));
    if (back.code != CODEC_DONE || expectedOf(back, static_cast<int32_t>(in.restSize())) !=
                                       std::vector<char>(in.rest(), in.rest() + in.restSize()))
        __builtin_trap();
}

} // namespace vqfuzz
