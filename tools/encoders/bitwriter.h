// Bits written most significant first, bytes in stream order: the bit order of every
// compressed stream the reader decodes.
#pragma once

#include <cstdint>
#include <vector>

namespace vqenc {

class BitWriter
{
public:
    void putBit(int bit)
    {
        if (bit)
            fRack |= fMask;
        fMask >>= 1;
        if (fMask == 0) {
            fBytes.push_back(fRack);
            fRack = 0;
            fMask = 0x80;
        }
        ++fBitCount;
    }
    // The n low bits of value, the highest first.
    void putBits(uint32_t value, int n)
    {
        for (int i = n - 1; i >= 0; --i)
            putBit((value >> i) & 1);
    }
    // Completes the last byte with zero bits.
    std::vector<uint8_t> finish()
    {
        if (fMask != 0x80) {
            fBytes.push_back(fRack);
            fRack = 0;
            fMask = 0x80;
        }
        return fBytes;
    }
    uint64_t bitCount() const { return fBitCount; }

private:
    std::vector<uint8_t> fBytes;
    uint8_t fRack = 0;
    uint8_t fMask = 0x80;
    uint64_t fBitCount = 0;
};

} // namespace vqenc
