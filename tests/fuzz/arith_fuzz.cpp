// The order-2 arithmetic decoders (sound and binary models), through the decoder driver
// from memory in pieces; the first byte chooses the model, and the build of the decoder's
// loop (the one for any processor, or the one this processor picks).
#include "base/aarith.h"
#include "decoder_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size == 0)
        return 0;
    arithDecodeWithPlainLoop((data[0] & 2) != 0);
    vqfuzz::decodeInPieces(data[0] & 1 ? CODEC_ARITH_BIN : CODEC_ARITH, data + 1, size - 1);
    return 0;
}
