// Occurrence lists read from disc: a saved list (header and coded stream or bitmap) or a
// file of document numbers. Whatever loads is walked to its end and
// combined with a range, so that damaged data is met by every reader of a list.
#include "fuzz_support.h"

#include "search/results/lo.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int32_t kDocs = 5000;

using Entries = std::vector<std::array<int32_t, 3>>;

// The list walked to its end one entry at a time, then a run at a time: both give the same
// entries and stop with the same code, whatever the data.
void walkHandles(int32_t h, int32_t capacity)
{
    auto first = [h](Entries& out) {
        int32_t count = 0, doc = -1, pos = 0, fourth = 0;
        int32_t code = LoOpen(h);
        if (code == 0)
            code = LoFirst(h, &count, &doc, &pos, &fourth);
        if (code == 0 && doc != -1)
            out.push_back({doc, pos, fourth});
        return code == 0 && doc != -1 ? 0 : code == 0 ? -1 : code;
    };
    Entries single, runs;
    int32_t code = first(single);
    for (int32_t doc = 0, pos = 0, fourth = 0; code == 0 && single.size() < 20000;) {
        code = LoNext(h, &doc, &pos, &fourth);
        if (code != 0 || doc == -1)
            break;
        single.push_back({doc, pos, fourth});
    }
    LoClose(h);
    int32_t runCode = first(runs);
    std::vector<int32_t> docs(static_cast<size_t>(capacity)), thirds(docs.size()), fourths(docs.size());
    for (int32_t got = capacity; runCode == 0 && got == capacity && runs.size() < 20000;) {
        got = LoNextRun(h, docs.data(), thirds.data(), fourths.data(), capacity, &runCode);
        for (int32_t i = 0; i < got; ++i)
            runs.push_back({docs[static_cast<size_t>(i)], thirds[static_cast<size_t>(i)],
                            fourths[static_cast<size_t>(i)]});
    }
    LoClose(h);
    const size_t n = std::min(single.size(), runs.size());
    if (!std::equal(single.begin(), single.begin() + static_cast<ptrdiff_t>(n), runs.begin()) ||
        (single.size() < 20000 && runs.size() < 20000 && (single.size() != runs.size() || code != runCode)))
        std::abort();
}

} // namespace

VQ_FUZZ_HARNESS(lolist)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size == 0 || size > 0x10000)
        return 0;
    const uint8_t mode = data[0];
    std::string path = vqfuzz::writeScratchFile("list.lo", data + 1, size - 1);
    if (LoInitPkg(nullptr, kDocs) != 0)
        return 0;
    vqfuzz::guarded([&] {
        LoSetCodeWidth(0x7FFFFFFF);
        const uint32_t masks[4] = {0, 0, 0, 0x7FFFFFFF};
        LoSetMasks(masks);
        countsMode = (mode >> 2) & 1;
        firstPosMode = (mode >> 3) & 1;
        const int32_t capacity = 1 + ((mode >> 4) & 7) * 37;
        int32_t h = -1;
        char name[262] = {};
        int32_t code = 0;
        if (mode & 1)
            code = LoLoadNumbers(&h, path.c_str(), name);
        else
            code = LoLoad(path.c_str(), &h);
        if (code == 0 && h >= 0) {
            walkHandles(h, capacity);
            int32_t range = -1, both = -1, either = -1;
            if (LoMakeRange(&range, nullptr, 3, 4000) == 0) {
                if (LoAnd(h, range, &both, 0) == 0) {
                    walkHandles(both, capacity);
                    LoFree(&both);
                }
                if (LoOr(h, range, &either) == 0) {
                    walkHandles(either, capacity);
                    LoFree(&either);
                }
                LoFree(&range);
            }
            LoFree(&h);
        }
    });
    LoEndPkg();
    return 0;
}
