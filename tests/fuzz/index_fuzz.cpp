// Index bases of the full-text engine: the first bytes choose what the reader asks of the
// base (occurrences, position levels, document width), the rest is the base file. The
// leaves are walked with their occurrence streams, then keys met on the way and a few
// others are looked up; with mode bit 4, each key found is also read a document's run at a
// time, which must give what the occurrences read one by one give.
#include "fuzz_support.h"

#include "search/engine/abpcore.h"

#include <cstdlib>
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

struct Run
{
    int32_t doc, count, first;
};

// The current key's occurrences one by one, grouped by document; false past the bound.
bool runsOneByOne(AbpBase* base, std::vector<Run>* runs, int32_t* status)
{
    AbpEntry e{};
    for (int steps = 0; steps < 40000; ++steps) {
        const int32_t last = base->lastDoc;
        const bool first = base->needsPositioning != 0;
        if ((*status = AbpNext(base, &e, 1)) != 0)
            return true;
        if (!runs->empty() && !first && base->lastDoc == last)
            ++runs->back().count;
        else
            runs->push_back({e.value, 1, e.count});
    }
    return false;
}

// The key found read again in runs, `capacity` at a time, against the read one by one.
void compareRuns(AbpBase* base, AbpEntry* e, int32_t capacity)
{
    std::vector<Run> want, got;
    int32_t wantStatus = 0, status = 0;
    if (!base->hasPositions || !runsOneByOne(base, &want, &wantStatus) || AbpFind(e, base, 1) != 0)
        return;
    const auto room = static_cast<size_t>(capacity);
    std::vector<int32_t> d(room), n(room), f(room);
    while (status == 0) {
        const int32_t runs = AbpNextCounts(base, d.data(), n.data(), f.data(), capacity, nullptr, &status);
        for (int32_t k = 0; k < runs; ++k) {
            if (!got.empty() && got.back().doc == d[size_t(k)])
                got.back().count += n[size_t(k)];
            else
                got.push_back({d[size_t(k)], n[size_t(k)], f[size_t(k)]});
        }
    }
    bool same = status == wantStatus && got.size() == want.size();
    for (size_t k = 0; same && k < got.size(); ++k)
        same = got[k].doc == want[k].doc && got[k].count == want[k].count && got[k].first == want[k].first;
    if (!same)
        std::abort();
}

} // namespace

VQ_FUZZ_HARNESS(index)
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
                if (AbpFind(&e, &base, exact) == 0 && (mode & 1)) {
                    if (mode & 0x10)
                        compareRuns(&base, &e, mode & 0x20 ? 512 : 1 + (mode >> 6));
                    else
                        drain(&base);
                }
                AbpNextAfterCurrent(&e, &base);
            }
        }
        AbpClose(&base);
    });
    return 0;
}
