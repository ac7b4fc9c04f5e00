#include "base/codecs/aarith.h"
#include "tools/encoders/bitwriter.h"
#include "tools/encoders/encoders.h"

#include <memory>
#include <stdexcept>

namespace vqenc {

namespace {

// The 16-bit arithmetic coder whose decoder is the reader's: the interval narrows by the
// symbol's counts, settled leading bits go out, and near-converging intervals are
// widened with their bits held back until the next settled bit.
class ArithCoder
{
public:
    explicit ArithCoder(BitWriter& out) : fOut(out) {}

    void encode(int32_t lowCount, int32_t highCount, int32_t scale)
    {
        int32_t range = static_cast<int32_t>(fHigh) - fLow + 1;
        fHigh = static_cast<uint16_t>(fLow + (range * highCount) / scale - 1);
        fLow = static_cast<uint16_t>(fLow + (range * lowCount) / scale);
        for (;;) {
            if ((fHigh & 0x8000) == (fLow & 0x8000)) {
                putWithPending((fHigh & 0x8000) != 0);
            } else if ((fLow & 0x4000) && !(fHigh & 0x4000)) {
                ++fPending;
                fLow &= 0x3FFF;
                fHigh |= 0x4000;
            } else {
                return;
            }
            fLow = static_cast<uint16_t>(fLow << 1);
            fHigh = static_cast<uint16_t>((fHigh << 1) | 1);
        }
    }

    // Two bits that pick a value inside the last interval, then the 16 zero bits the
    // reader takes while it settles the last symbol.
    void finish()
    {
        ++fPending;
        putWithPending((fLow & 0x4000) != 0);
        fOut.putBits(0, 16);
    }

private:
    void putWithPending(bool bit)
    {
        fOut.putBit(bit);
        for (; fPending > 0; --fPending)
            fOut.putBit(!bit);
    }

    BitWriter& fOut;
    uint16_t fLow = 0;
    uint16_t fHigh = 0xFFFF;
    int32_t fPending = 0;
};

struct ModelOwner
{
    ArithModel model{};
    ~ModelOwner() { arithModelFree(&model); }
};

// Codes one symbol, escaping down the orders until one holds it.
void codeSymbol(ArithModel& m, ArithCoder& coder, int32_t symbol)
{
    for (;;) {
        int32_t scale = arithTotal(&m);
        int32_t index = arithIndexOf(&m, symbol);
        coder.encode(m.fTotals[index], m.fTotals[index - 1], scale);
        if (index != 1)
            return;
        if (m.fOrder == -2)
            throw std::logic_error("arithmetic model: no order holds the symbol");
        --m.fOrder;
    }
}

} // namespace

std::vector<uint8_t> encodeArith(const uint8_t* data, size_t size, bool flushWhenPoor)
{
    auto owner = std::make_unique<ModelOwner>();
    ArithModel& m = owner->model;
    if (arithModelInit(&m) != 0)
        throw std::bad_alloc();
    BitWriter out;
    ArithCoder coder(out);
    uint64_t windowStart = 0;
    for (size_t i = 0; i < size; ++i) {
        if (flushWhenPoor && i > 0 && i % 256 == 0) {
            // More than 90 % of the last 256 bytes' bits: the model no longer fits the data.
            if ((out.bitCount() - windowStart) * 10 > 256 * 8 * 9) {
                codeSymbol(m, coder, ARITH_FLUSH);
                arithFlushModel(&m);
                arithUpdate(&m, ARITH_FLUSH);
            }
            windowStart = out.bitCount();
        }
        codeSymbol(m, coder, data[i]);
        if (arithUpdate(&m, data[i]) != 0)
            throw std::bad_alloc();
    }
    codeSymbol(m, coder, ARITH_DONE);
    coder.finish();
    return out.finish();
}

} // namespace vqenc
