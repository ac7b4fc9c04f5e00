// The words file (".qsv") of a saved search result, read back with the result so that its
// words are marked again: lines of a kind byte and a word. Whatever the file holds, the
// words are kept once each, in order, none longer than a word may be.
#include "fuzz_support.h"

#include "search/queries/oper.h"

#include <cstring>
#include <string>

VQ_FUZZ_HARNESS(savedwords)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size > 16384)
        return 0;
    const std::string path = vqfuzz::writeScratchFile("result.qsv", data, size);
    const std::string name = path.substr(0, path.rfind('.'));
    vqfuzz::guarded([&] {
        readQsv(name.c_str());
        if (enteredCount > enteredCapacity)
            __builtin_trap();
        for (int32_t i = 0; i < enteredCount; ++i) {
            const char* text = EnteredQueueWord[i].text;
            if (!text || std::strlen(text) > 999 ||
                (i > 0 && std::strcmp(EnteredQueueWord[i - 1].text, text) >= 0))
                __builtin_trap();
        }
    });
    FreeEnteredQueue();
    return 0;
}
