// Article texts with include tags, as the document base gives them: the first byte chooses
// whether a list of the includes is given in advance, whether reads are bracketed and
// whether the document an include names lies in a data file cut short; the rest, cut at
// each NUL, is the main text, the list when given, then the texts and the document an
// include may name. Whatever the input, the presented text is as long as the reader says,
// every read agrees with it, and places of the main text map into it in order.
#include "fuzz_support.h"

#include "base/files/bstream.h"
#include "document/model/greader_include.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class PartsSource : public AIncludeSource
{
public:
    PartsSource(std::vector<std::string> texts, std::string file, bool cut)
        : fTexts(std::move(texts)), fFile(std::move(file)), fCut(cut)
    {
    }

    AString includedText(const AString& name) override
    {
        if (fTexts.empty())
            return AString(name);
        return AString(fTexts[std::strtoul(name.text(), nullptr, 10) % fTexts.size()].c_str());
    }

    // The named document is a file of its own; its range is one the base could give, or,
    // in a data file cut short, one that ends past the file's end.
    ADataFileSpec includedFile(const AString& name) override
    {
        const std::string path = vqfuzz::writeScratchFile(
            "include.dat", reinterpret_cast<const uint8_t*>(fFile.data()), fFile.size());
        const auto size = static_cast<int32_t>(fFile.size());
        const unsigned long number = std::strtoul(name.text(), nullptr, 10);
        const int32_t begin = size ? static_cast<int32_t>(number % size) : 0;
        const int32_t end = fCut ? size + 1 + static_cast<int32_t>(number % 64) : begin < size ? size : 0;
        AFileSpec file(APath(path.c_str()), 1, nullptr, 0);
        return ADataFileSpec(file, ARange{begin, end}, 0, ATextFilter());
    }

private:
    std::vector<std::string> fTexts;
    std::string fFile;
    bool fCut;
};

std::string stdStringOf(const AString& text)
{
    return std::string(text.text(), text.length());
}

// A document of a cut data file reads short, as far as the file goes: its reads are only
// made, for the sanitizers to watch.
void readCut(AInclusionReader* reader, const std::string& main, vqfuzz::Bytes& bytes)
{
    const int32_t length = reader->fLength;
    const std::string whole = stdStringOf(reader->getText(0, length));
    if (length < 0 || static_cast<int32_t>(whole.size()) > length)
        std::abort();
    for (int32_t i = -1; i <= length && i < 600; ++i)
        vqfuzz::gSink += reader->getChar(i);
    for (int n = 0; n < 8; ++n) {
        const int32_t at = static_cast<int32_t>(bytes.u16() % (length + 3)) - 1;
        const int32_t count = bytes.u16() % (length + 2);
        if (static_cast<int32_t>(reader->getText(at, count).length()) > count)
            std::abort();
    }
    for (int32_t q = 0; q <= static_cast<int32_t>(main.size()); ++q)
        vqfuzz::gSink += reader->mapPosition(q);
}

void check(AInclusionReader* reader, const std::string& main, vqfuzz::Bytes& bytes)
{
    const int32_t length = reader->fLength;
    const std::string whole = stdStringOf(reader->getText(0, length));
    if (length < 0 || static_cast<int32_t>(whole.size()) != length)
        std::abort();
    for (int32_t i = -1; i <= length && i < 600; ++i) {
        const int32_t c = reader->getChar(i);
        if (i < 0 || i == length ? c != 0 : static_cast<char>(c) != whole[static_cast<size_t>(i)])
            std::abort();
    }
    // Reads of any range give what the whole has there, and nothing outside it.
    for (int n = 0; n < 8; ++n) {
        const int32_t at = static_cast<int32_t>(bytes.u16() % (length + 3)) - 1;
        const int32_t count = bytes.u16() % (length + 2);
        const std::string part = stdStringOf(reader->getText(at, count));
        const std::string expected = at < 0 || at >= length
                                         ? std::string()
                                         : whole.substr(static_cast<size_t>(at), static_cast<size_t>(count));
        if (part != expected)
            std::abort();
    }
    // Places of the main text map into the presented text, in their order.
    int32_t last = 0;
    for (int32_t q = 0; q <= static_cast<int32_t>(main.size()); ++q) {
        const int32_t p = reader->mapPosition(q);
        if (p < last || p > length)
            std::abort();
        last = p;
    }
}

} // namespace

VQ_FUZZ_HARNESS(include)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size > 0x8000)
        return 0;
    vqfuzz::Bytes bytes(data, size);
    const uint8_t choice = bytes.u8();
    std::vector<std::string> parts = vqfuzz::splitAtNul(data, size, 1);
    const std::string main = parts[0];
    parts.erase(parts.begin());
    std::string list;
    if ((choice & 1) && !parts.empty()) {
        list = parts[0];
        parts.erase(parts.begin());
    }
    std::string file = parts.empty() ? std::string("le document") : parts.back();
    PartsSource source(parts, file, (choice & 4) != 0);
    if (choice & 1)
        source.setIncludes(list.c_str());
    // Where the reads begin: the choice of ranges comes from the input's own bytes.
    vqfuzz::Bytes picks(data, size);
    vqfuzz::guarded([&] {
        auto* reader = new ATextInclusionReader(
            new AStringReader(main.c_str(), static_cast<int32_t>(main.size())), &source);
        ARefCounted::addRef(reader);
        if (choice & 2)
            reader->beginRead();
        if (choice & 4)
            readCut(reader, main, picks);
        else
            check(reader, main, picks);
        if (choice & 2)
            reader->endRead();
        ARefCounted::release(reader);
    });
    return 0;
}
