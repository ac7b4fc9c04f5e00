// The text decoder (LZW), through the decoder driver from memory in pieces.
#include "decoder_common.h"

VQ_FUZZ_HARNESS(lzw)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    vqfuzz::decodeInPieces(CODEC_LZW, data, size);
    return 0;
}
