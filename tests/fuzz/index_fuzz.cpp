// Index bases of the full-text engine: the first bytes choose what the reader asks of the
// base (occurrences, position levels, document width), the rest is the base file. The
// leaves are walked with their occurrence streams, then keys met on the way and a few
// others are looked up.
#include "fuzz_support.h"

#include "search/abpcore.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Reads a stream to its end, bounded: a damaged count must end it, not the step limit.
void drain(AbpBase* base)
{
    AbpEntry e{};
    for (int steps = 0; steps < 20000 && AbpNext(base, &e, 1) == 0; ++steps) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size > 65536)
        return 0;
    vqfuzz::Bytes in(data, size);
    uint8_t mode = in.u8();
    uint32_t documents = in.u32();
    std::string path = vqfuzz::writeScratchFile("base.abp", in.rest(), in.restSize());
    vqfuzz::guarded([&] {
        AbpBase base{};
        AbpSetDocWidth(&base, documents);
        if (AbpOpen(path.c_str(), &base, mode & 1, (mode >> 1) & 7) != 0)
            return;
        std::vector<std::string> seen;
        AbpEntry e{};
        if (AbpFirstLeaf(&base) == 0) {
            for (int steps = 0; steps < 5000 && AbpNext(&base, &e, 0) == 0; ++steps) {
                if (seen.size() < 8)
                    seen.emplace_back(e.key, strnlen(e.key, sizeof e.key - 1));
                if (mode & 1)
                    drain(&base);
            }
        }
        seen.push_back("a");
        seen.push_back("zzzz");
        seen.push_back("1maison");
        for (const std::string& key : seen) {
            for (int32_t exact : {1, 0}) {
                std::memset(&e, 0, sizeof e);
                std::strncpy(e.key, key.c_str(), sizeof e.key - 1);
                if (AbpFind(&e, &base, exact) == 0 && (mode & 1))
                    drain(&base);
                AbpNextAfterCurrent(&e, &base);
            }
        }
        AbpClose(&base);
    });
    return 0;
}
