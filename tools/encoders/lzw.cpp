#include "tools/encoders/bitwriter.h"
#include "tools/encoders/encoders.h"

#include <unordered_map>

namespace vqenc {

namespace {
const uint32_t kEnd = 256, kWiden = 257, kReset = 258, kFirst = 259, kLimit = 32768;
}

std::vector<uint8_t> encodeLzw(const uint8_t* data, size_t size)
{
    BitWriter out;
    std::unordered_map<uint32_t, uint32_t> dict; // (prefix code << 8 | byte) -> code
    uint32_t next = kFirst;
    int bits = 9;
    auto emit = [&](uint32_t code) {
        // The reader learns of every wider code from a widening code sent just before.
        while (code >= (1u << bits)) {
            out.putBits(kWiden, bits);
            ++bits;
        }
        out.putBits(code, bits);
    };
    if (size == 0) {
        emit(kEnd);
        return out.finish();
    }
    uint32_t w = data[0];
    for (size_t i = 1; i < size; ++i) {
        uint8_t c = data[i];
        auto it = dict.find(w << 8 | c);
        if (it != dict.end()) {
            w = it->second;
            continue;
        }
        emit(w);
        dict.emplace(w << 8 | c, next++);
        if (next == kLimit) {
            // Full: the reader's entry for this code comes with the next code it reads,
            // which is the reset; both sides then start over.
            emit(kReset);
            dict.clear();
            next = kFirst;
            bits = 9;
        }
        w = c;
    }
    emit(w);
    emit(kEnd);
    return out.finish();
}

} // namespace vqenc
