// The dictionary-entry parser over an entry file: the first byte chooses the parser's
// flags (case of names, blanks), the rest is the entry. The entry's first bytes, read as a
// tag's attributes, give the names and values the line editor's language reads in them
// with the pattern of one "name = value" (over a text too short for its matcher's bound).
#include "fuzz_support.h"

#include "base/containers/cdict.h"
#include "base/files/bstream.h"
#include "base/text/bregexp.h"
#include "panes/home/mlParse.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace {

class AttributeReader : public AMlParser
{
public:
    using AMlParser::AMlParser;
    size_t count() const { return fAttributes ? static_cast<size_t>(fAttributes->fCount) : 0; }
};

void checkAttributes(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), std::min<size_t>(size, 200));
    text.resize(std::strlen(text.c_str()));
    ARegExp pattern("\\([_A-Za-z][_A-Za-z0-9 ]*\\)[ \t]*=[ \t]*['\"]*\\([^'\"\t]*\\)['\"]*");
    std::map<std::string, std::string> want; // the first of a name holds
    int32_t start = 0;
    int32_t end = 0;
    for (const char* at = text.c_str(); *at && pattern.match(at, &start, &end) && end > 0; at += end)
        want.emplace(ARegExp::group(1).text(), ARegExp::group(2).text());
    AttributeReader reader(0x43); // names told apart by case, as the map tells them
    reader.parseAttributes(text.c_str());
    if (reader.count() != want.size())
        __builtin_trap();
    for (const auto& [name, value] : want)
        if (value != reader.getAttribute(name.c_str(), "\x01").text())
            __builtin_trap();
}

} // namespace

VQ_FUZZ_HARNESS(dicoentry)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    vqfuzz::Bytes in(data, size);
    checkAttributes(data + (size ? 1 : 0), size ? size - 1 : 0);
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
