// The picture decoder (LZSS), through the decoder driver from memory in pieces.
#include "decoder_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    vqfuzz::decodeInPieces(CODEC_LZSS, data, size);
    return 0;
}
