// The headings of a keyed base as its lists read them through the heading cache: the first
// two bytes give the catalogue's size, then the catalogue, then the data file. Whatever the
// files hold, the cache gives every range the catalogue gives entry by entry, and the bytes
// the data file holds there, read in order, backwards and by jumps.
#include "fuzz_support.h"

#include "base/files/jqfile.h"
#include "document/docbase/jqheadings.h"
#include "search/engine/cat.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

VQ_FUZZ_HARNESS(headings)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size > 65536)
        return 0;
    vqfuzz::Bytes in(data, size);
    const size_t catalogueSize = std::min<size_t>(in.u16(), in.restSize());
    const uint8_t* catalogueBytes = in.rest();
    const std::string dataBytes(reinterpret_cast<const char*>(in.rest() + catalogueSize),
                                in.restSize() - catalogueSize);
    JQF_FileSpec catalogueSpec{}, dataSpec{};
    if (!vqfuzz::fileSpecOf(vqfuzz::writeScratchFile("hdg.cat", catalogueBytes, catalogueSize),
                            &catalogueSpec))
        return 0;
    if (!vqfuzz::fileSpecOf(vqfuzz::writeScratchFile("hdg.dat",
                                                     reinterpret_cast<const uint8_t*>(dataBytes.data()),
                                                     dataBytes.size()),
                            &dataSpec)) {
        JQF_FreeFileSpec(&catalogueSpec);
        return 0;
    }
    vqfuzz::guarded([&] {
        Catalogue cat{};
        if (catOpenRead(&cat, &catalogueSpec, "rb") != 0)
            return;
        JQF_File* file = JQF_Open(&dataSpec, "rb");
        if (file) {
            JQHeadingCache cache(&cat, file);
            const auto count = static_cast<int32_t>(std::min<uint32_t>(cat.docCount, 2048));
            std::vector<int32_t> order;
            for (int32_t n = 0; n <= count; ++n)
                order.push_back(n);
            for (int32_t n = count; n >= 0; n -= 3)
                order.push_back(n);
            for (int32_t n : {-1, count / 2, 0, static_cast<int32_t>(cat.docCount), count - 1})
                order.push_back(n);
            for (int32_t n : order) {
                int32_t start = 0, length = 0, kept = 0, keptLength = 0;
                const int32_t code = catGetEntry(&cat, n, &start, &length);
                if (cache.range(n, &kept, &keptLength) != code ||
                    (code == 0 && (kept != start || keptLength != length)))
                    __builtin_trap();
                if (code != 0 || length > (1 << 16))
                    continue;
                const char* bytes = cache.bytes(start, length);
                const bool held =
                    start >= 0 && length >= 0 &&
                    static_cast<size_t>(start) + static_cast<size_t>(length) <= dataBytes.size();
                if ((bytes != nullptr) != held ||
                    (bytes && std::memcmp(bytes, dataBytes.data() + start, static_cast<size_t>(length)) != 0))
                    __builtin_trap();
            }
            JQF_ReleaseFile(file);
        }
        catClose(&cat);
    });
    JQF_FreeFileSpec(&catalogueSpec);
    JQF_FreeFileSpec(&dataSpec);
    return 0;
}
