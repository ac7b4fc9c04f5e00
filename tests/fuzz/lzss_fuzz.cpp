// The picture decoder (LZSS), through the decoder driver from memory in pieces.
#include "decoder_common.h"

VQ_FUZZ_HARNESS(lzss)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    vqfuzz::decodeInPieces(CODEC_LZSS, data, size);
    return 0;
}
