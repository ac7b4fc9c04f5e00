// The order-2 arithmetic decoders (sound and binary models), through the decoder driver
// from memory in pieces; the first byte chooses the model. Each input is decoded by both
// builds of the decoder's loop (the one for any processor, and the one this processor
// picks), which must give the same bytes and the same end; whatever the pieces, the same
// bytes come out; and the rest of the input, written by the sound model's encoder, reads
// back byte for byte.
#include "base/codecs/aarith.h"
#include "decoder_common.h"
#include "tools/encoders/encoders.h"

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
    if (method == CODEC_ARITH)
        vqfuzz::checkDecoder(method, data + 1, size - 1, [](const uint8_t* bytes, size_t count) {
            return vqenc::encodeArith(bytes, count);
        });
    return 0;
}
