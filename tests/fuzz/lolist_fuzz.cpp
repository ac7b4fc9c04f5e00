// Occurrence lists read from disc: a saved list (header and coded stream or bitmap) or a
// file of document numbers. Whatever loads is walked to its end and
// combined with a range, so that damaged data is met by every reader of a list.
#include "fuzz_support.h"

#include "search/lo.h"

#include <string>

namespace {

constexpr int32_t kDocs = 5000;

void walk(int32_t h)
{
    int32_t count = 0, doc = -1, pos = 0, fourth = 0;
    int32_t code = LoOpen(h);
    if (code == 0)
        code = LoFirst(h, &count, &doc, &pos, &fourth);
    for (int steps = 0; code == 0 && doc != -1 && steps < 20000; ++steps)
        code = LoNext(h, &doc, &pos, &fourth);
    LoClose(h);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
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
        firstPosMode = 0;
        int32_t h = -1;
        char name[262] = {};
        int32_t code = 0;
        if (mode & 1)
            code = LoLoadNumbers(&h, path.c_str(), name);
        else
            code = LoLoad(path.c_str(), &h);
        if (code == 0 && h >= 0) {
            walk(h);
            int32_t range = -1, both = -1, either = -1;
            if (LoMakeRange(&range, nullptr, 3, 4000) == 0) {
                if (LoAnd(h, range, &both, 0) == 0) {
                    walk(both);
                    LoFree(&both);
                }
                if (LoOr(h, range, &either) == 0) {
                    walk(either);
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
