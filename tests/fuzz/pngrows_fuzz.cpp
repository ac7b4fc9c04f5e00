// PNG rows as stored, through the decoder driver from memory in pieces: whole rows a piece,
// as the bitmap reader takes them, they are the rows (and the end) of one read into a
// buffer for the whole picture; and a picture the input gives (its size, depth and rows),
// written by the sample's PNG writer: its rows come back as written, each at the start of
// its slot of a multiple of four bytes.
#include "decoder_common.h"
#include "tools/encoders/encoders.h"

#include <cstring>

namespace {

// The bytes of a row of the stream's header (its first chunk), 0 when it has none.
uint64_t rowBytesOf(const uint8_t* png, size_t size, uint32_t* height)
{
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 29 || std::memcmp(png, kSignature, 8) != 0 || std::memcmp(png + 12, "IHDR", 4) != 0)
        return 0;
    auto be32 = [](const uint8_t* p) {
        return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
    };
    static const uint8_t kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
    const uint8_t colourType = png[25];
    if (colourType > 6)
        return 0;
    *height = be32(png + 20);
    return (uint64_t{be32(png + 16)} * png[24] * kChannels[colourType] + 7) / 8;
}

void checkPiecesOfRows(const uint8_t* data, size_t size)
{
    vqfuzz::Bytes in(data, size);
    const uint32_t rowsAPiece = 1 + in.u8() % 4;
    const int32_t expected = static_cast<int32_t>(in.u32() % (1u << 20));
    uint32_t height = 0;
    const uint64_t rowBytes = rowBytesOf(in.rest(), in.restSize(), &height);
    const uint64_t stride = (rowBytes + 3) & ~uint64_t{3};
    if (rowBytes == 0 || height == 0 || stride * height > (1u << 22))
        return;
    const vqfuzz::Decoded pieces = vqfuzz::decodeStream(CODEC_PNG, in.rest(), in.restSize(),
                                                        static_cast<int32_t>(stride * rowsAPiece), expected);
    const vqfuzz::Decoded whole = vqfuzz::decodeStream(CODEC_PNG, in.rest(), in.restSize(),
                                                       static_cast<int32_t>(stride * height), expected);
    if (pieces.code != whole.code || (whole.code == CODEC_DONE && vqfuzz::expectedOf(whole, expected) !=
                                                                      vqfuzz::expectedOf(pieces, expected)))
        __builtin_trap();
}

void checkWrittenRows(const uint8_t* data, size_t size)
{
    vqfuzz::Bytes in(data, size);
    const uint32_t width = 1 + in.u8() % 64;
    const uint32_t height = 1 + in.u8() % 32;
    const int depth = 1 << (in.u8() % 4);
    const int32_t pieceRows = 1 + in.u8() % 4;
    const size_t rowBytes = (width * static_cast<uint32_t>(depth) + 7) / 8;
    std::vector<uint8_t> rows(in.rest(), in.rest() + std::min(in.restSize(), rowBytes * height));
    rows.resize(rowBytes * height, 0);
    // The bits past a row's last pixel are no part of the picture: the writer keeps none.
    if (const uint32_t used = width * static_cast<uint32_t>(depth) % 8)
        for (size_t y = 0; y < height; ++y)
            rows[y * rowBytes + rowBytes - 1] &= static_cast<uint8_t>(0xFF << (8 - used));
    const std::vector<uint8_t> png = vqenc::encodePngRows(rows.data(), width, height, depth, rowBytes);
    if (png.empty())
        return;
    const size_t stride = (rowBytes + 3) & ~size_t{3};
    const vqfuzz::Decoded back =
        vqfuzz::decodeStream(CODEC_PNG, png.data(), png.size(), static_cast<int32_t>(stride) * pieceRows,
                             static_cast<int32_t>(stride * height));
    if (back.code != CODEC_DONE || back.out.size() < stride * height)
        __builtin_trap();
    for (size_t y = 0; y < height; ++y)
        if (std::memcmp(back.out.data() + y * stride, rows.data() + y * rowBytes, rowBytes) != 0)
            __builtin_trap();
}

} // namespace

VQ_FUZZ_HARNESS(pngrows)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    vqfuzz::decodeInPieces(CODEC_PNG, data, size);
    checkPiecesOfRows(data, size);
    checkWrittenRows(data, size);
    return 0;
}
