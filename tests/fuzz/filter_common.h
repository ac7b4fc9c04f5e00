// What the compiled-filter harnesses check of every filter without an association table:
// the document layer's text filter filters a text as the engine does, spelt out and in
// place.
#pragma once

#include "base/strings/bstring.h"
#include "base/strings/strlib.h"
#include "base/text/textfilter.h"
#include "search/filters/rkfilter.h"
#include "search/filters/xkfilter.h"

#include <string>

namespace vqfuzz {

// The text holds no NUL.
inline void crossCheckTextFilter(CharFilter* filter, const std::string& text)
{
    JQ_String out{};
    JQ_InitString(&out, 4, "");
    const int32_t n = EXK_FilterText(&out, text.c_str(), 0, filter);
    const std::string engine(out.fText, n > 0 ? static_cast<size_t>(n) : 0);
    JQ_FreeString(&out);
    const ATextFilter textFilter(filter);
    AString spelt;
    textFilter.filterText(spelt, text.c_str(), static_cast<int32_t>(text.size()));
    if (std::string(spelt.text(), spelt.length()) != engine)
        __builtin_trap();
    std::string own = text;
    const int32_t kept = textFilter.filterInPlace(own);
    std::string engineOwn = text;
    const int32_t engineKept = filterBufferInPlace(engineOwn.data(), filter);
    if (kept != engineKept || own != engineOwn.substr(0, static_cast<size_t>(engineKept)))
        __builtin_trap();
}

} // namespace vqfuzz
