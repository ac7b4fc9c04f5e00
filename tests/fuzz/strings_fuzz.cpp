// String lists: the bytes are the body of one list in a sound resource library, read
// through its count and offsets as the program reads its messages.
#include "fuzz_support.h"

#include "framework/files/fresourc.h"
#include "platform/kernel/resfile.h"

#include <cstring>
#include <string>

namespace {

void putU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A library holding the body as string list 7.
std::string libraryOf(const uint8_t* body, size_t size)
{
    const uint32_t dataAt = kVqResHeaderSize + kVqResEntrySize;
    std::string out(kVqResMagic, 4);
    putU32(out, kVqResVersion);
    putU32(out, 1);
    putU32(out, dataAt + static_cast<uint32_t>(size));
    for (uint32_t v : {258u, 0u, 7u, 0u, dataAt, static_cast<uint32_t>(size)})
        putU32(out, v);
    out.append(reinterpret_cast<const char*>(body), size);
    return out;
}

} // namespace

VQ_FUZZ_HARNESS(strings)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size > 0xFFFF)
        return 0;
    std::string library = libraryOf(data, size);
    std::string path = vqfuzz::writeScratchFile(
        "strings.dll", reinterpret_cast<const uint8_t*>(library.data()), library.size());
    vqfuzz::guarded([&] {
        AStringList list(AResourceName(7, APath(path.c_str())));
        int32_t count = list.getCount();
        for (int32_t i = 0; i < count; ++i)
            list.getString(i);
    });
    return 0;
}
