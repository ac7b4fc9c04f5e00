// Filter sources, compiled at run time as the base's filter files are: the input up to its
// first NUL is the source, the rest a text filtered through what compiles, whole, by its
// length and in place. A filter without an association table also goes through its
// compiled image, which must filter every text as the source did, and through the
// document layer's text filter, which must filter as the engine does.
#include "filter_common.h"
#include "fuzz_support.h"

#include "base/strings/strlib.h"
#include "filterimage_support.h"
#include "search/filters/rkfilter.h"
#include "search/filters/xkfilter.h"
#include "tools/vqindex/filterwriter.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

void quiet(const char*, int32_t length, int32_t code)
{
    vqfuzz::gSink += length + code;
}

std::string filtered(CharFilter* filter, const std::string& text, int32_t length)
{
    JQ_String out{};
    JQ_InitString(&out, 4, "");
    const int32_t n = EXK_FilterText(&out, text.c_str(), length, filter);
    if (n < 0 || static_cast<uint32_t>(n) != out.fLength || out.fText[n] != 0)
        __builtin_trap();
    std::string s(out.fText, static_cast<size_t>(n));
    JQ_FreeString(&out);
    return s;
}

} // namespace

VQ_FUZZ_HARNESS(filtersource)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size > 65536)
        return 0;
    const auto* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t sourceSize = nul ? static_cast<size_t>(nul - data) : size;
    std::string text = nul ? std::string(reinterpret_cast<const char*>(nul + 1), size - sourceSize - 1)
                           : std::string("Le d\xE9j\xE0 vu &eacute; \x81\x40 \x8C\x9C\xFF");
    text.resize(std::min<size_t>(text.size(), 512));
    JQF_FileSpec spec{};
    if (!vqfuzz::fileSpecOf(vqfuzz::writeScratchFile("source.flt", data, sourceSize), &spec))
        return 0;
    vqfuzz::guarded([&] {
        CharFilter* filter = CompileFilter(&spec);
        if (!filter)
            return;
        filter->warn = quiet;
        const std::string whole = filtered(filter, text, 0);
        const std::string counted = filtered(filter, text, static_cast<int32_t>(text.size()));
        // A counted text ends at its first NUL as a whole one does.
        if (whole != counted)
            __builtin_trap();
        std::string inPlace = text.substr(0, std::strlen(text.c_str()));
        filterBufferInPlace(inPlace.data(), filter);
        for (size_t i = 0; i + 1 < text.size(); ++i)
            vqfuzz::gSink +=
                filterLookupCode(static_cast<uint8_t>(text[i + 1]), static_cast<uint8_t>(text[i]), filter);
        if (!filter->entities) {
            const std::string bytes = vqindex::compiledFilterBytes(vqtest::filterImageOf(filter));
            CharFilter* loaded = buildFilterFromImage(bytes.data(), static_cast<int32_t>(bytes.size()));
            if (!loaded)
                __builtin_trap();
            loaded->warn = quiet;
            if (filtered(loaded, text, 0) != whole)
                __builtin_trap();
            releaseFilter(loaded);
            vqfuzz::crossCheckTextFilter(filter, text.substr(0, std::strlen(text.c_str())));
        }
        releaseFilter(filter);
    });
    JQF_FreeFileSpec(&spec);
    return 0;
}
