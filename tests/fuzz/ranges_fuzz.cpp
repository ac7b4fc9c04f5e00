// Key bases read as ranges, as date criteria read the encyclopedia's date index: the first
// bytes choose how the range is read (by keys' positions, one way or the other, or by the
// documents of every key), its low and high keys and the base's document width; the rest
// is the base file. Whatever the file holds, the range is made or refused, what is saved
// reads back as documents in order, and nothing of the range is left in the work folder.
#include "fuzz_support.h"

#include "search/engine/abpcore.h"
#include "search/engine/engine.h"
#include "search/results/lo.h"

#include <cstdlib>
#include <cstring>
#include <string>

VQ_FUZZ_HARNESS(ranges)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size > 65536)
        return 0;
    vqfuzz::Bytes in(data, size);
    const uint8_t mode = in.u8();
    char low[9] = {}, high[9] = {};
    for (int i = 0; i < 8; ++i)
        low[i] = static_cast<char>(in.u8());
    for (int i = 0; i < 8; ++i)
        high[i] = static_cast<char>(in.u8());
    const uint32_t documents = in.u32();
    const std::string base = vqfuzz::writeScratchFile("ranges.abp", in.rest(), in.restSize());
    std::string workWindows;
    const std::string work = vqfuzz::scratchSubfolder("ranges", &workWindows);
    const std::string result = workWindows + "\\R";

    MirIndex index{};
    std::snprintf(index.path, sizeof index.path, "%s", base.c_str());
    index.occurrencesWanted = 1;
    AbpSetDocWidth(&index.base, documents);
    MirIndexRef list[2] = {{0, 0, 0, static_cast<int16_t>(mode % 3)}, {0xFF, 0, 0, 0}};
    MirIndexRef* lists[2] = {list, nullptr};
    int8_t pairs[3] = {0, 0, -1};
    if (QStackInit(&index, 1, pairs, lists, nullptr, 1 << 16) != 0)
        std::abort();
    bool opened = false;
    vqfuzz::guarded([&] {
        if (OpenIndexBase(&index) != 0)
            return;
        opened = true;
        int32_t out = 0;
        if (MakeHlo(1, result.c_str(), low, high, &out) == 0) {
            int32_t handle = -1;
            if (LoadResult(result.c_str(), &handle) == 0) {
                int32_t count = 0, doc = -1, third = 0, fourth = 0, last = -1;
                LoOpen(handle);
                for (int32_t c = LoFirst(handle, &count, &doc, &third, &fourth); c == 0 && doc != -1;
                     c = LoNext(handle, &doc, &third, &fourth)) {
                    if (doc <= last)
                        std::abort();
                    last = doc;
                }
                LoFree(&handle);
            }
            DeleteResult(result.c_str());
        }
    });
    if (opened)
        CloseIndexBase(&index);
    QStackEnd();
    if (!vqfuzz::folderEmpty(work))
        std::abort();
    return 0;
}
