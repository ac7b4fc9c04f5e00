// The order-2 arithmetic decoders (sound and binary models), through the decoder driver
// from memory in pieces; the first byte chooses the model. Each input is decoded by both
// builds of the decoder's loop (the one for any processor, and the one this processor
// picks), which must give the same bytes and the same end.
#include "base/codecs/aarith.h"
#include "decoder_common.h"

VQ_FUZZ_HARNESS(arith)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size == 0)
        return 0;
    uint8_t method = data[0] & 1 ? CODEC_ARITH_BIN : CODEC_ARITH;
    arithDecodeWithPlainLoop(true);
    vqfuzz::Decoded plain = vqfuzz::decodeInPieces(method, data + 1, size - 1);
    arithDecodeWithPlainLoop(false);
    vqfuzz::Decoded chosen = vqfuzz::decodeInPieces(method, data + 1, size - 1);
    if (!(plain == chosen))
        __builtin_trap();
    return 0;
}
