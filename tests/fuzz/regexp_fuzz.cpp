// Regular expressions: a pattern (up to the first zero byte) checked as outside patterns
// are, then, when sound, compiled and run over the rest with its groups read back.
#include "fuzz_support.h"

#include "base/text/bregexp.h"
#include "base/text/regexp.h"

#include <cstring>
#include <string>

VQ_FUZZ_HARNESS(regexp)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    // The matcher backtracks: inputs stay small, as patterns and lines are.
    if (size > 512)
        return 0;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    size_t split = bytes.find('\0');
    std::string pattern = bytes.substr(0, split);
    std::string text = split == std::string::npos ? std::string() : bytes.substr(split + 1);
    if (checkRegExp(pattern.c_str()) != 0)
        return 0;
    vqfuzz::guarded([&] {
        RegExp* e = compileRegExp(pattern.c_str());
        if (!e)
            return;
        int32_t start = 0, end = 0;
        for (int32_t offset = 0; execRegExp(text.c_str(), offset, e, &start, &end);) {
            for (int32_t n = 0; n <= 9; ++n)
                regExpGroup(n, &start, &end);
            offset = end > offset ? end : offset + 1;
        }
        freeRegExp(e);
        // The object form: replacement of every match, with groups expanded.
        ARegExp object(pattern.c_str());
        object.replaceAll(text.c_str(), "[\\1]");
        object.replaceAllFormatted(text.c_str(), "<$1$$$9>");
    });
    return 0;
}
