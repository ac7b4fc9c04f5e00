// Compiled filter files: the bytes are the image as read from disk; a filter that loads
// then filters a text taken from its own tail, in place and code by code, and through the
// document layer's text filter as the engine does.
#include "filter_common.h"
#include "fuzz_support.h"

#include "search/filters/rkfilter.h"

#include <algorithm>
#include <string>

VQ_FUZZ_HARNESS(filter)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size > 400000)
        return 0;
    vqfuzz::guarded([&] {
        CharFilter* filter = buildFilterFromImage(data, static_cast<int32_t>(size));
        if (!filter)
            return;
        std::string text(reinterpret_cast<const char*>(data) + size / 2, size - size / 2);
        text.resize(std::min<size_t>(text.size(), 256));
        for (char& c : text)
            if (!c)
                c = 'a';
        for (size_t i = 0; i + 1 < text.size(); ++i)
            filterLookupCode(static_cast<uint8_t>(text[i + 1]), static_cast<uint8_t>(text[i]), filter);
        vqfuzz::crossCheckTextFilter(filter, text);
        filterBufferInPlace(text.data(), filter);
        releaseFilter(filter);
    });
    return 0;
}
