// The dictionary-entry parser over an entry file: the first byte chooses the parser's
// flags (case of names, blanks), the rest is the entry.
#include "fuzz_support.h"

#include "base/files/bstream.h"
#include "panes/home/mlParse.h"

#include <cstring>

VQ_FUZZ_HARNESS(dicoentry)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    vqfuzz::Bytes in(data, size);
    const uint32_t flags = 0x41 | (in.u8() & 0x26);
    std::string path = vqfuzz::writeScratchFile("synapse.xml", in.rest(), in.restSize());

    vqfuzz::guarded([&] {
        SgmlEntity entities[kDicoEntityCount];
        makeDicoEntities(entities);
        ADicoMlParser parser(flags);
        parser.setEntities(entities, kDicoEntityCount);
        AFile file(AFileSpec(APath(path.c_str()), 1, &kDefaultCache, 0), "rb");
        parser.parse(&file);
        // The body and the title are display markup: every code byte of the entry came
        // escaped, so no "{" of the entry opens a region.
        const char* body = parser.getResult().text();
        for (const char* p = std::strchr(body, '{'); p; p = std::strchr(p + 1, '{'))
            if (p == body || p[-1] != '\\')
                __builtin_trap();
    });
    return 0;
}
