// PNG rows as stored, through the decoder driver from memory in pieces; and a picture the
// input gives (its size, depth and rows), written by the sample's PNG writer: its rows come
// back as written, each at the start of its slot of a multiple of four bytes.
#include "decoder_common.h"
#include "tools/encoders/encoders.h"

#include <cstring>

namespace {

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
    checkWrittenRows(data, size);
    return 0;
}
