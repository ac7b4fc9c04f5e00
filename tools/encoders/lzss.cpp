#include "tools/encoders/bitwriter.h"
#include "tools/encoders/encoders.h"

#include <vector>

namespace vqenc {

namespace {
const size_t kWindow = 2048, kMaxMatch = 9, kMinMatch = 2;
const int kChainLimit = 256;
} // namespace

std::vector<uint8_t> encodeLzss(const uint8_t* data, size_t size)
{
    BitWriter out;
    // Chains of earlier input positions by their first two bytes. Every earlier byte
    // within the window is what the reader's window holds at that distance, and a match
    // may run into the bytes it writes itself, as the reader copies byte by byte.
    std::vector<int64_t> head(65536, -1);
    std::vector<int64_t> prev(size, -1);
    auto key = [&](size_t i) { return (static_cast<size_t>(data[i]) << 8) | data[i + 1]; };
    auto insert = [&](size_t i) {
        if (i + 1 < size) {
            prev[i] = head[key(i)];
            head[key(i)] = static_cast<int64_t>(i);
        }
    };
    size_t i = 0;
    while (i < size) {
        size_t bestLen = 0, bestPos = 0;
        if (i + kMinMatch <= size) {
            int steps = 0;
            for (int64_t q = head[key(i)];
                 q >= 0 && i - static_cast<size_t>(q) <= kWindow && steps < kChainLimit;
                 q = prev[static_cast<size_t>(q)], ++steps) {
                // The window index of input byte q; index 0 marks the end and cannot be used.
                size_t pos = (1 + static_cast<size_t>(q)) & (kWindow - 1);
                if (pos == 0)
                    continue;
                size_t len = 0;
                while (len < kMaxMatch && i + len < size &&
                       data[static_cast<size_t>(q) + len] == data[i + len])
                    ++len;
                if (len > bestLen) {
                    bestLen = len;
                    bestPos = pos;
                    if (len == kMaxMatch)
                        break;
                }
            }
        }
        if (bestLen >= kMinMatch) {
            out.putBit(0);
            out.putBits(static_cast<uint32_t>(bestPos), 11);
            out.putBits(static_cast<uint32_t>(bestLen - kMinMatch), 3);
            for (size_t k = 0; k < bestLen; ++k)
                insert(i + k);
            i += bestLen;
        } else {
            out.putBit(1);
            out.putBits(data[i], 8);
            insert(i);
            ++i;
        }
    }
    out.putBit(0);
    out.putBits(0, 11);
    // One more byte: the reader answers "end" to a field that starts in the last byte it
    // has taken, so the last field of data must not start there.
    out.putBits(0, 8);
    return out.finish();
}

} // namespace vqenc
