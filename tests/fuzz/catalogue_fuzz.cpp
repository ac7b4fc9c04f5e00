// Document catalogues: the bytes are a catalogue file, opened for reading; every entry it
// announces (a bounded number) is decoded, first in order, then a few out of order. Runs of
// entries read at once, and their lengths alone, must give what the entries give one by
// one, up to the first that cannot be read.
#include "fuzz_support.h"

#include "base/files/jqfile.h"
#include "search/engine/cat.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

struct Entry
{
    bool read = false;
    int32_t start = 0;
    int32_t length = 0;
};

// How many entries from k on read one by one; those past the known ones (a catalogue
// longer than the harness reads) are not asked for.
int32_t readableRun(const std::vector<Entry>& entries, int32_t k, int32_t count)
{
    int32_t n = 0;
    while (n < count && entries[static_cast<size_t>(k + n)].read)
        ++n;
    return n;
}

void checkRuns(Catalogue* cat, const std::vector<Entry>& entries, bool allKnown)
{
    const auto known = static_cast<int32_t>(entries.size()) - (allKnown ? 1 : 0);
    const std::pair<int32_t, int32_t> runs[] = {
        {0, known}, {1, known - 1}, {known / 3, 17}, {known - 1, 5}, {known / 2, 1}, {0, 1},
    };
    for (auto [k, count] : runs) {
        if (k < 0 || count <= 0)
            continue;
        // The one-by-one reading is known up to `known`, and past it when it is the end.
        count = allKnown ? std::min(count, known + 1 - k) : std::min(count, known - k);
        if (count <= 0)
            continue;
        const int32_t expected = readableRun(entries, k, count);
        std::vector<int32_t> starts(static_cast<size_t>(count)), lengths(static_cast<size_t>(count));
        if (catGetEntries(cat, k, count, starts.data(), lengths.data()) != expected)
            __builtin_trap();
        for (int32_t i = 0; i < expected; ++i)
            if (starts[static_cast<size_t>(i)] != entries[static_cast<size_t>(k + i)].start ||
                lengths[static_cast<size_t>(i)] != entries[static_cast<size_t>(k + i)].length)
                __builtin_trap();
        std::vector<int32_t> alone(static_cast<size_t>(count));
        if (catGetLengths(cat, k, count, alone.data()) != expected)
            __builtin_trap();
        for (int32_t i = 0; i < expected; ++i)
            if (alone[static_cast<size_t>(i)] != entries[static_cast<size_t>(k + i)].length)
                __builtin_trap();
    }
}

} // namespace

VQ_FUZZ_HARNESS(catalogue)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size > 65536)
        return 0;
    std::string path = vqfuzz::writeScratchFile("docs.cat", data, size);
    JQF_FileSpec spec{};
    if (!vqfuzz::fileSpecOf(path, &spec))
        return 0;
    vqfuzz::guarded([&] {
        Catalogue cat{};
        if (catOpenRead(&cat, &spec, "rb") != 0)
            return;
        int32_t count = static_cast<int32_t>(std::min<uint32_t>(cat.docCount, 4096));
        int32_t start = 0, length = 0;
        for (int32_t k = 0; k < count; ++k)
            if (catGetEntry(&cat, k, &start, &length) != 0)
                break;
        for (int32_t k : {count - 1, 0, count / 2, count, static_cast<int32_t>(cat.docCount)})
            catGetEntry(&cat, k, &start, &length);
        // Every known entry read alone, then the end of the catalogue (read by none).
        const bool allKnown = static_cast<uint32_t>(count) == cat.docCount;
        std::vector<Entry> entries(static_cast<size_t>(count) + (allKnown ? 1 : 0));
        for (int32_t k = 0; k < static_cast<int32_t>(entries.size()); ++k) {
            Entry& e = entries[static_cast<size_t>(k)];
            e.read = catGetEntry(&cat, k, &e.start, &e.length) == 0;
        }
        if (allKnown && entries.back().read)
            __builtin_trap();
        checkRuns(&cat, entries, allKnown);
        catClose(&cat);
    });
    JQF_FreeFileSpec(&spec);
    return 0;
}
