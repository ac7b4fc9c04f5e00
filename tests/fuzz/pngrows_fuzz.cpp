// PNG rows as stored, through the decoder driver from memory in pieces.
#include "decoder_common.h"

VQ_FUZZ_HARNESS(pngrows)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    vqfuzz::decodeInPieces(CODEC_PNG, data, size);
    return 0;
}
