// The text decoder (LZW), through the decoder driver from memory in pieces: the same
// bytes whatever the pieces, and the input's bytes written by the encoder read back.
#include "decoder_common.h"
#include "tools/encoders/encoders.h"

VQ_FUZZ_HARNESS(lzw)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    vqfuzz::checkDecoder(CODEC_LZW, data, size, vqenc::encodeLzw);
    return 0;
}
