// Document catalogues: the bytes are a catalogue file, opened for reading; every entry it
// announces (a bounded number) is decoded, first in order, then a few out of order.
#include "fuzz_support.h"

#include "base/files/jqfile.h"
#include "search/engine/cat.h"

#include <algorithm>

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
        catClose(&cat);
    });
    JQF_FreeFileSpec(&spec);
    return 0;
}
