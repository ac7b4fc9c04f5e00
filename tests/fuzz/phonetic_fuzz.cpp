// Words typed for the phonetic search: each part of the input up to a NUL is one word, read
// through the transcriber. Whatever the word, the transcriptions are texts without control
// bytes, a second reading gives the same set, and the handle keeps each distinct
// transcription once.
#include "fuzz_support.h"

#include "search/phonetics/phonetic.h"
#include "search/phonetics/phonetizer.h"

#include <cstdlib>
#include <set>
#include <string>

namespace {

std::set<std::string> transcriptions(const std::string& word)
{
    PhonStringList* list = nullptr;
    const int32_t code = phonetize(word.c_str(), &list);
    if ((code == 0) != (list != nullptr) || (word.empty() && code == 0))
        std::abort();
    std::set<std::string> out;
    for (int32_t i = 0; list && i < list->count; ++i) {
        const char* t = list->items[i];
        if (!t)
            std::abort();
        for (const char* p = t; *p; ++p)
            if (static_cast<unsigned char>(*p) < 0x20)
                std::abort();
        out.insert(t);
    }
    freeStringList(list);
    return out;
}

} // namespace

VQ_FUZZ_HARNESS(phonetic)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size > 512)
        return 0;
    APhonetizer phonetizer;
    for (const std::string& word : vqfuzz::splitAtNul(data, size, 0)) {
        // Words longer than a typed one only take time.
        if (word.size() > 40)
            continue;
        vqfuzz::guarded([&] {
            const std::set<std::string> first = transcriptions(word);
            if (transcriptions(word) != first)
                std::abort();
            if (phonetizer.transcribe(word.c_str()) != first.size() || phonetizer.count() != first.size())
                std::abort();
            for (const std::string& t : first)
                if (!phonetizer.results().contains(AString(t.c_str())))
                    std::abort();
        });
    }
    return 0;
}
