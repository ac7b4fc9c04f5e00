// String lists: the bytes are the body of one list in a sound resource library, read
// through its count and offsets as the program reads its messages. The same bytes cut at
// their zeros are also the texts of a list laid out as the resource compiler lays one out
// (a count, an offset per text, the texts each ended by a zero): they read back as written.
#include "fuzz_support.h"

#include "framework/files/fresourc.h"
#include "platform/kernel/resfile.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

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

// A list body as the resource compiler writes it.
std::string listBody(const std::vector<std::string>& texts)
{
    std::string out;
    auto put16 = [&](size_t v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>((v >> 8) & 0xFF));
    };
    put16(texts.size());
    size_t offset = 2 + 2 * texts.size();
    for (const std::string& t : texts) {
        put16(offset);
        offset += t.size() + 1;
    }
    for (const std::string& t : texts)
        out.append(t).push_back('\0');
    return out;
}

AStringList* openList(const std::string& body, const char* name)
{
    const std::string library = libraryOf(reinterpret_cast<const uint8_t*>(body.data()), body.size());
    const std::string path =
        vqfuzz::writeScratchFile(name, reinterpret_cast<const uint8_t*>(library.data()), library.size());
    return new AStringList(AResourceName(7, APath(path.c_str())));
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
    std::vector<std::string> texts = vqfuzz::splitAtNul(data, size, 0);
    if (texts.size() > 200)
        texts.resize(200);
    const std::string body = listBody(texts);
    if (body.size() > 32767)
        return 0;
    std::unique_ptr<AStringList> written(openList(body, "written.dll"));
    if (written->getCount() != static_cast<int32_t>(texts.size()))
        __builtin_trap(); // another number of texts than written
    for (size_t i = 0; i < texts.size(); ++i) {
        const AString text = written->getString(static_cast<int32_t>(i));
        if (std::string(text.text(), text.length()) != texts[i])
            __builtin_trap(); // a text read back as another
    }
    return 0;
}
