// The picture decoder (LZSS), through the decoder driver from memory in pieces: the same
// bytes whatever the pieces, and the input's bytes written by the encoder read back.
#include "decoder_common.h"
#include "tools/encoders/encoders.h"

VQ_FUZZ_HARNESS(lzss)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    vqfuzz::checkDecoder(CODEC_LZSS, data, size, vqenc::encodeLzss);
    return 0;
}
